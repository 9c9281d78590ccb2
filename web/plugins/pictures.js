// Renders the pictures that the pages show from vector scenes drawn for them
// (src/pictures/*.svg) at build time: rsvg-convert draws each at its pixel
// size, then pngquant reduces it to a palette PNG, which keeps the files small
// enough to embed. The scenes hold no text, so no font is needed to draw them.
//
// Needs rsvg-convert (Debian's librsvg2-bin) and pngquant. A picture whose
// scene leaves parts uncovered keeps them transparent (the palette gets a
// transparency table); a scene that covers every pixel gives an opaque PNG.
//
// Another picture is one more line in PICTURES: its scene, where it goes in
// the build, and its size in pixels. A picture that a page script carries
// inside itself (the bounce game's character, which its sandboxed frame cannot
// fetch) is a line in PIECE_PICTURES instead: the module
// `virtual:picture-pieces/<name>` then exports it as PIECES, its Base64 text
// cut into pieces of PIECE_LENGTH characters (the last one shorter).
import { execFile } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const scene = (name) => fileURLToPath(new URL(`../src/pictures/${name}`, import.meta.url));

export const PICTURES = [
  { svg: scene('lumitaro-cometfish.svg'), fileName: 'learn/lumitaro-cometfish.png', width: 680, height: 360 },
  { svg: scene('lumitaro-beegarden.svg'), fileName: 'learn/lumitaro-beegarden.png', width: 680, height: 360 },
  { svg: scene('lumitaro-clockriddle.svg'), fileName: 'learn/lumitaro-clockriddle.png', width: 680, height: 360 },
  { svg: scene('lumitaro-colortrain.svg'), fileName: 'learn/lumitaro-colortrain.png', width: 1000, height: 562 },
];

export const PIECE_PICTURES = [{ name: 'bounce-monster', svg: scene('bounce-monster.svg'), width: 64, height: 64 }];

export const PIECE_MODULE_PREFIX = 'virtual:picture-pieces/';

// Short enough to read line by line in a page script, long enough that a
// small picture stays a few dozen lines.
export const PIECE_LENGTH = 96;

// Large enough for a full-size RGBA rendering of any picture here.
const MAX_OUTPUT_BYTES = 64 * 1024 * 1024;

// Runs a program with `input` on its stdin and gives its stdout as bytes.
function run(program, args, input) {
  return new Promise((resolve, reject) => {
    const child = execFile(program, args, { encoding: 'buffer', maxBuffer: MAX_OUTPUT_BYTES }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${program} failed: ${error.message}\n${stderr.toString()}`));
      else resolve(stdout);
    });
    child.stdin.end(input);
  });
}

// The PNG bytes of one picture. pngquant reads the rendering on stdin and
// writes the palette PNG to stdout; metadata is stripped so that builds of the
// same scene give the same bytes.
export async function renderPicture({ svg, width, height }) {
  const rendered = await run('rsvg-convert', ['--width', String(width), '--height', String(height), '--format', 'png', svg]);
  return run('pngquant', ['--strip', '256', '-'], rendered);
}

export function base64Pieces(bytes, length = PIECE_LENGTH) {
  const text = Buffer.from(bytes).toString('base64');
  const pieces = [];
  for (let start = 0; start < text.length; start += length) pieces.push(text.slice(start, start + length));
  return pieces;
}

// The source of the module that carries one picture as pieces, one per line.
export async function pieceModule(picture) {
  const pieces = base64Pieces(await renderPicture(picture));
  return `export const PIECES = [\n${pieces.map((piece) => `  '${piece}',`).join('\n')}\n];\n`;
}

export function picturesPlugin(pictures = PICTURES, piecePictures = PIECE_PICTURES) {
  // Rollup's mark for a module that no file on disk stands behind.
  const resolved = (name) => `\0${PIECE_MODULE_PREFIX}${name}`;
  return {
    name: 'ovelin-pictures',
    resolveId(id) {
      if (!id.startsWith(PIECE_MODULE_PREFIX)) return null;
      const name = id.slice(PIECE_MODULE_PREFIX.length);
      return piecePictures.some((picture) => picture.name === name) ? resolved(name) : null;
    },
    load(id) {
      const picture = piecePictures.find((entry) => resolved(entry.name) === id);
      if (!picture) return null;
      this.addWatchFile(picture.svg);
      return pieceModule(picture);
    },
    // The development server answers the pictures' addresses itself.
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const path = (req.url || '').split('?')[0].replace(/^\//, '');
        const picture = pictures.find((entry) => entry.fileName === path);
        if (!picture) return next();
        renderPicture(picture).then(
          (bytes) => {
            res.setHeader('Content-Type', 'image/png');
            res.end(bytes);
          },
          next,
        );
      });
    },
    // The pictures are rendered side by side: each is two short processes.
    async generateBundle() {
      const rendered = await Promise.all(pictures.map(renderPicture));
      pictures.forEach((picture, index) => {
        this.emitFile({ type: 'asset', fileName: picture.fileName, source: rendered[index] });
      });
    },
  };
}
