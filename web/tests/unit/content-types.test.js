// The media-type table is kept twice: in the core's preview server (C++) and
// in the front-end, whose copy the page and the service worker share. The
// built worker must carry the front-end's table, and both tables must agree.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';
import { serviceWorkerSource } from '../../plugins/service-worker.js';
import { CONTENT_TYPES, contentTypeFor } from '../../src/workspace/content-types.js';

const nativeHeader = readFileSync(new URL('../../../src/lib/preview/preview_content_types.h', import.meta.url), 'utf8');

test('the front-end table equals the preview server table, in its order', () => {
  const native = [...nativeHeader.matchAll(/\{"([a-z0-9]+)", "([^"]+)"\}/g)].map((m) => [m[1], m[2]]);
  assert.equal(native.length, 21);
  assert.deepEqual(Object.entries(CONTENT_TYPES), native);
  assert.match(nativeHeader, /DEFAULT_CONTENT_TYPE = "application\/octet-stream"/);
});

test('the service worker looks types up with the same table and rule', () => {
  // Run the worker's source with just enough of a worker scope to load it.
  const scope = { addEventListener() {}, location: new URL('http://127.0.0.1/sw.js'), registration: { scope: 'http://127.0.0.1/' } };
  const context = vm.createContext({ self: scope, URL, URLSearchParams });
  vm.runInContext(`${serviceWorkerSource()}\nself.contentTypeFor = contentTypeFor;`, context);
  const cases = ['index.html', 'CSS/SITE.CSS', 'img/a.PNG', 'clip.webm', 'README', 'archive.tar.gz', 'noext.', 'a.b/c'];
  for (const path of cases) assert.equal(scope.contentTypeFor(path), contentTypeFor(path), path);
  assert.equal(scope.contentTypeFor('style.css'), 'text/css; charset=utf-8');
  assert.equal(scope.contentTypeFor('README'), 'application/octet-stream');
});
