// Renders the app icons from the brand mark at build time, so the PNGs in the
// build can never drift from the SVG that the headers show.
// Needs rsvg-convert (Debian's librsvg2-bin); its PNGs are 8-bit RGBA and keep
// the mark's rounded corners transparent.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const BRAND_MARK = fileURLToPath(new URL('../src/site/brand-mark.svg', import.meta.url));

export const ICONS = [
  { fileName: 'icons/icon-192.png', size: 192 },
  { fileName: 'icons/icon-512.png', size: 512 },
  { fileName: 'icons/apple-touch-icon.png', size: 180 },
];

export function renderIcon(size) {
  return execFileSync('rsvg-convert', ['--width', String(size), '--height', String(size), '--format', 'png', BRAND_MARK], {
    maxBuffer: 16 * 1024 * 1024,
  });
}

export function iconsPlugin() {
  return {
    name: 'ovelin-icons',
    // The development server answers the icon addresses itself.
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const path = (req.url || '').split('?')[0].replace(/^\//, '');
        const icon = ICONS.find((entry) => entry.fileName === path);
        if (!icon) return next();
        res.setHeader('Content-Type', 'image/png');
        res.end(renderIcon(icon.size));
      });
    },
    generateBundle() {
      for (const icon of ICONS) {
        this.emitFile({ type: 'asset', fileName: icon.fileName, source: renderIcon(icon.size) });
      }
    },
  };
}
