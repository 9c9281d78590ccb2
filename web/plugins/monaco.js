// Copies the code editor's AMD build (monaco-editor's min/vs) into the build
// unchanged, so that the editor loads from the front-end's own origin and works
// offline. The workspace page points MONACO_BASE_URL at MONACO_DIR resolved
// against the page's own address (for example new URL('./monaco/vs', location.href)).
// The development server serves the same folder at the same address.
import { cpSync, createReadStream, existsSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const MONACO_DIR = 'monaco/vs';
const SOURCE = fileURLToPath(new URL('../node_modules/monaco-editor/min/vs', import.meta.url));
const TYPES = { '.js': 'text/javascript', '.css': 'text/css', '.ttf': 'font/ttf', '.json': 'application/json' };

function requireSource() {
  if (!existsSync(SOURCE)) throw new Error(`monaco-editor is not installed: ${SOURCE} is missing`);
}

export function monacoPlugin() {
  let outDir;
  return {
    name: 'ovelin-monaco',
    configResolved(config) {
      // resolve, not join: an outDir given as an absolute path stays where it points.
      outDir = resolve(config.root, config.build.outDir);
    },
    configureServer(server) {
      const prefix = `/${MONACO_DIR}/`;
      server.middlewares.use((req, res, next) => {
        const path = decodeURIComponent((req.url || '').split('?')[0]);
        if (!path.startsWith(prefix)) return next();
        const file = normalize(join(SOURCE, path.slice(prefix.length)));
        if (!file.startsWith(SOURCE + sep) || !existsSync(file) || !statSync(file).isFile()) return next();
        res.setHeader('Content-Type', TYPES[extname(file)] || 'application/octet-stream');
        createReadStream(file).pipe(res);
      });
    },
    writeBundle() {
      requireSource();
      cpSync(SOURCE, join(outDir, MONACO_DIR), { recursive: true });
    },
  };
}
