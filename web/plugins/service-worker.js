// Writes the service worker, sw.js at the root of the build, from
// src/sw/worker.js with the media-type table of src/workspace/content-types.js
// in front of it. A service worker is a classic script here (module workers
// are not everywhere yet), so the table's module is put in as plain
// declarations instead of being imported: one table for the page, the worker
// and (by the test that compares them) the native preview server.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const WORKER = fileURLToPath(new URL('../src/sw/worker.js', import.meta.url));
const CONTENT_TYPES = fileURLToPath(new URL('../src/workspace/content-types.js', import.meta.url));

export function serviceWorkerSource() {
  const table = readFileSync(CONTENT_TYPES, 'utf8').replace(/^export /gm, '');
  if (/^\s*(import|export)\b/m.test(table)) throw new Error('content-types.js must stay free of imports and exports');
  return `${table}\n${readFileSync(WORKER, 'utf8')}`;
}

export function serviceWorkerPlugin() {
  return {
    name: 'ovelin-service-worker',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        if ((req.url || '').split('?')[0] !== '/sw.js') return next();
        res.setHeader('Content-Type', 'application/javascript; charset=utf-8');
        res.end(serviceWorkerSource());
      });
    },
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: 'sw.js', source: serviceWorkerSource() });
    },
  };
}
