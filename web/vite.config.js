// Multi-page build of the front-end into web/dist.
//
// - The six pages sit at web/ root; each loads one page script: main (the
//   workspace, src/main.js), learn (the lesson page, src/learn.js) or site
//   (src/site/site.js, the four static pages). main and learn import the site
//   script, so it ends up in one shared chunk that every page loads.
// - Relative base './': the build works from any folder and from the desktop
//   program's own origin.
// - Built scripts and the stylesheet get content-hashed names under assets/;
//   the build manifest is written as asset-manifest.json at the root of dist
//   (the service worker reads it to cache the build's files).
// - public/ is copied as it is (manifest.webmanifest); the service worker
//   sw.js is written from src/sw/ (plugins/service-worker.js).
// - The shared head, header and footer are kept once in plugins/partials.js
//   and put into each page where it names them (<site-head>, <site-header>,
//   <site-footer>).
// - The app icons are rendered from src/site/brand-mark.svg (plugins/icons.js);
//   the editor's min/vs is copied to dist/monaco/vs (plugins/monaco.js); the
//   lesson pictures under learn/ are rendered from src/pictures/
//   (plugins/pictures.js), and the bounce game's character goes into the
//   lesson script itself as Base64 pieces (virtual:picture-pieces/...).
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { iconsPlugin } from './plugins/icons.js';
import { monacoPlugin } from './plugins/monaco.js';
import { partialsPlugin } from './plugins/partials.js';
import { picturesPlugin } from './plugins/pictures.js';
import { serviceWorkerPlugin } from './plugins/service-worker.js';

const root = fileURLToPath(new URL('.', import.meta.url));

// The input key names each page's entry chunk (assets/main-<hash>.js, ...).
export const PAGES = {
  main: 'index.html',
  learn: 'learn.html',
  basics: 'basics.html',
  guide: 'guide.html',
  download: 'download.html',
  privacy: 'privacy.html',
};

export default defineConfig({
  root,
  base: './',
  publicDir: 'public',
  plugins: [partialsPlugin(), iconsPlugin(), picturesPlugin(), monacoPlugin(), serviceWorkerPlugin()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    manifest: 'asset-manifest.json',
    // The brand mark goes into every header as a data URL.
    assetsInlineLimit: (file) => (file.endsWith('brand-mark.svg') ? true : undefined),
    rollupOptions: {
      // Rendering the pictures and icons is most of a build's time by design;
      // the bundler's report of slow plugins would say so on every build.
      checks: { bundlerTimings: false },
      input: Object.fromEntries(Object.entries(PAGES).map(([name, page]) => [name, resolve(root, page)])),
    },
  },
  server: { port: 3000, strictPort: true },
});
