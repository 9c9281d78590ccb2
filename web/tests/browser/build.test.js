// The build's output folder: what the desktop program embeds and what the
// service worker reads.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pngChunkTypes, pngHeader } from '../png.js';
import { DIST, PAGES } from './harness.js';

test('the build holds the pages, manifest, icons, editor and a build manifest of hashed files', () => {
  for (const file of [...PAGES, 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/apple-touch-icon.png']) {
    assert.ok(existsSync(join(DIST, file)), `${file} is missing`);
  }
  // The editor's AMD build, served from our own origin.
  for (const file of ['loader.js', 'editor/editor.main.js', 'editor/editor.main.css', 'base/worker/workerMain.js']) {
    assert.ok(existsSync(join(DIST, 'monaco/vs', file)), `monaco/vs/${file} is missing`);
  }

  const manifest = JSON.parse(readFileSync(join(DIST, 'asset-manifest.json'), 'utf8'));
  const entries = Object.values(manifest);
  const files = new Set(entries.flatMap((e) => [e.file, ...(e.css || []), ...(e.assets || [])]).filter(Boolean));
  for (const file of files) {
    assert.match(file, /^assets\/[\w.-]+-[\w-]{8}\.(js|css)$/, `${file}: hashed name under assets/`);
    assert.ok(existsSync(join(DIST, file)), `${file} is listed but missing`);
  }
  const site = entries.find((e) => e.name === 'site');
  assert.ok(site, 'the shared site script has an entry');
  assert.equal(site.css.length, 1, 'the site script names the one stylesheet');
  // Every built script and stylesheet is listed, so that the service worker caches all of them.
  const built = readdirSync(join(DIST, 'assets')).map((name) => `assets/${name}`);
  assert.deepEqual(built.filter((f) => !files.has(f)), []);
  assert.deepEqual(readdirSync(join(DIST, 'assets')).filter((n) => n.endsWith('.css')).length, 1, 'one stylesheet');
});

// The lesson pictures: palette PNGs at their pixel sizes; the two scenes that
// leave parts uncovered carry a transparency table, the other two are opaque.
test('the lesson pictures are palette PNGs of their sizes, transparent where drawn so', () => {
  const pictures = [
    ['learn/lumitaro-cometfish.png', 680, 360, true],
    ['learn/lumitaro-beegarden.png', 680, 360, true],
    ['learn/lumitaro-clockriddle.png', 680, 360, false],
    ['learn/lumitaro-colortrain.png', 1000, 562, false],
  ];
  for (const [file, width, height, transparent] of pictures) {
    const bytes = readFileSync(join(DIST, file));
    assert.deepEqual(pngHeader(bytes), { width, height, bitDepth: 8, colourType: 3 }, file);
    const chunks = pngChunkTypes(bytes);
    assert.ok(chunks.includes('PLTE'), `${file}: palette`);
    assert.equal(chunks.includes('tRNS'), transparent, `${file}: transparency table`);
  }
});
