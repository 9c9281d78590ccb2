// The service worker of the built front-end (dist/sw.js) in Chromium: the
// app-shell cache, the routing of requests, the virtual-server answers and the
// offline answers.
//
// The editor page here is a probe of the test's own at /probe/index.html (an
// editor by its address): it registers the worker and answers GET_VIRTUAL_FILE
// from a small table, so the worker is tested apart from the workspace page.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { DIST, launchChromium } from './harness.js';
import { serveDirectory } from './server.js';
import { createProject, openWorkspace, startEditing, typeInEditor } from './workspace-support.js';

const PROBE = `<!doctype html><meta charset="utf-8"><title>probe</title><script>
  window.asked = [];
  const params = new URLSearchParams(location.search);
  const files = {
    'index.html': '<!doctype html><p>hello</p>',
    'my page.html': '<p>blank in the name</p>',
    'css/site.css': 'body { color: red; }',
    'img/a.png': new Blob([new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10, 0, 255])], { type: 'image/png' }),
  };
  if (params.get('listen') !== '0') {
    navigator.serviceWorker.addEventListener('message', (event) => {
      if (event.data?.type !== 'GET_VIRTUAL_FILE') return;
      const path = event.data.filePath;
      window.asked.push(path);
      const port = event.ports[0];
      if (path === 'boom.js') port.postMessage({ status: 500, error: 'the page broke' });
      else if (Object.hasOwn(files, path)) port.postMessage({ status: 200, data: files[path] });
      else port.postMessage({ status: 404, error: '파일을 찾을 수 없습니다: ' + path });
    });
  }
  window.start = async () => {
    await navigator.serviceWorker.register('/sw.js' + (params.get('sw') || ''), { scope: '/' });
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    }
    return true;
  };
  // ?manual=1 leaves the registration to the test.
  if (params.get('manual') !== '1') window.ready = window.start();
</script>`;

const EXTRA = { '/probe/index.html': { type: 'text/html; charset=utf-8', body: PROBE } };

let browser;
let server;

before(async () => {
  server = await serveDirectory(DIST, EXTRA);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function probePage(origin, query = '') {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${origin}/probe/index.html${query}`);
  await page.evaluate(() => window.ready);
  return page;
}

// Fetches from the page and gives what came back, headers included.
function fetchFrom(page, url, init = {}) {
  return page.evaluate(
    async ([address, options]) => {
      try {
        const response = await fetch(address, options);
        const bytes = new Uint8Array(await response.arrayBuffer());
        return {
          status: response.status,
          type: response.headers.get('content-type'),
          cacheControl: response.headers.get('cache-control'),
          pragma: response.headers.get('pragma'),
          expires: response.headers.get('expires'),
          policy: response.headers.get('content-security-policy'),
          text: new TextDecoder().decode(bytes),
          bytes: [...bytes],
        };
      } catch (error) {
        return { failed: String(error) };
      }
    },
    [url, init],
  );
}

function cachedPaths(page, name) {
  return page.evaluate(async (cacheName) => {
    const cache = await caches.open(cacheName);
    return (await cache.keys()).map((request) => new URL(request.url).pathname);
  }, name);
}

function buildFiles() {
  const manifest = JSON.parse(readFileSync(`${DIST}/asset-manifest.json`, 'utf8'));
  const files = new Set();
  for (const entry of Object.values(manifest)) {
    if (entry.file) files.add(`/${entry.file}`);
    for (const file of [...(entry.css || []), ...(entry.assets || [])]) files.add(`/${file}`);
  }
  return [...files];
}

test('installation stores the app shell and the build files in the one cache of this version', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  // Caches of an earlier release, and one that is not the worker's.
  await page.goto(`${server.origin}/probe/index.html?manual=1`);
  await page.evaluate(async () => {
    await caches.open('ovelin-school-shell-v1');
    await caches.open('someone-else');
  });
  await page.evaluate(() => window.start());
  // Activation finishes (old caches deleted) before the worker claims the page.
  const names = await page.evaluate(() => caches.keys());
  assert.deepEqual(names.sort(), ['ovelin-school-shell-v2', 'someone-else']);

  const stored = new Set(await cachedPaths(page, 'ovelin-school-shell-v2'));
  const shell = ['/', '/index.html', '/basics.html', '/learn.html', '/guide.html', '/download.html', '/manifest.webmanifest',
    '/icons/icon-192.png', '/icons/icon-512.png', '/icons/apple-touch-icon.png', '/learn/lumitaro-clockriddle.png',
    '/learn/lumitaro-beegarden.png', '/learn/lumitaro-cometfish.png', '/learn/lumitaro-colortrain.png'];
  for (const path of [...shell, ...buildFiles(), '/asset-manifest.json']) assert.ok(stored.has(path), `${path} stored`);
  for (const path of ['/privacy.html', '/sw.js']) assert.ok(!stored.has(path), `${path} not stored`);
  await context.close();
});

test('virtual-server requests are answered from the editor page', async () => {
  const page = await probePage(server.origin);
  const noStore = { cacheControl: 'no-cache, no-store, must-revalidate', pragma: 'no-cache', expires: '0' };
  const cases = [
    // address, asked path (or null), status, content type, body
    ['/virtual-server/', 'index.html', 200, 'text/html; charset=utf-8', '<!doctype html><p>hello</p>'],
    ['/virtual-server/index.html?t=123', 'index.html', 200, 'text/html; charset=utf-8', '<!doctype html><p>hello</p>'],
    ['/virtual-server/images/', 'images/index.html', 404, 'text/plain; charset=utf-8', '파일을 찾을 수 없습니다: images/index.html'],
    ['/virtual-server/my%20page.html', 'my page.html', 200, 'text/html; charset=utf-8', '<p>blank in the name</p>'],
    ['/virtual-server/css/site.css', 'css/site.css', 200, 'text/css; charset=utf-8', 'body { color: red; }'],
    ['/virtual-server/boom.js', 'boom.js', 500, 'text/plain; charset=utf-8', 'the page broke'],
    ['/virtual-server/%E0%A4%A', null, 400, 'text/plain; charset=utf-8', '파일 주소 형식이 올바르지 않습니다.'],
    ['/app/virtual-server/css/site.css', 'css/site.css', 200, 'text/css; charset=utf-8', 'body { color: red; }'],
  ];
  for (const [address, asked, status, type, body] of cases) {
    const before = await page.evaluate(() => window.asked.length);
    const answer = await fetchFrom(page, address);
    const askedNow = await page.evaluate((n) => window.asked.slice(n), before);
    assert.deepEqual(askedNow, asked ? [asked] : [], address);
    assert.equal(answer.status, status, address);
    assert.equal(answer.type, type, address);
    assert.equal(answer.text, body, address);
    assert.equal(answer.policy, 'sandbox allow-scripts allow-modals', address);
    if (status === 200) assert.deepEqual({ cacheControl: answer.cacheControl, pragma: answer.pragma, expires: answer.expires }, noStore);
  }

  const image = await fetchFrom(page, '/virtual-server/img/a.png');
  assert.equal(image.status, 200);
  assert.equal(image.type, 'image/png');
  assert.deepEqual(image.bytes, [137, 80, 78, 71, 13, 10, 26, 10, 0, 255]);

  // The path rule comes before the Range rule: media seeking in the preview
  // still reaches the project's file.
  const ranged = await fetchFrom(page, '/virtual-server/css/site.css', { headers: { Range: 'bytes=0-3' } });
  assert.equal(ranged.status, 200);

  // Not intercepted: a POST goes to the network (the test server answers 404
  // "not found"), and so does another origin's virtual-server path.
  const before = await page.evaluate(() => window.asked.length);
  const posted = await fetchFrom(page, '/virtual-server/index.html', { method: 'POST', body: 'x' });
  assert.deepEqual([posted.status, posted.text], [404, 'not found']);
  const otherOrigin = server.origin.replace('127.0.0.1', 'localhost');
  const foreign = await fetchFrom(page, `${otherOrigin}/virtual-server/index.html`);
  assert.ok(foreign.failed, 'a cross-origin request without CORS from the real server fails');
  assert.equal(await page.evaluate((n) => window.asked.length - n, before), 0);

  // Virtual answers are never stored.
  const stored = await cachedPaths(page, 'ovelin-school-shell-v2');
  assert.deepEqual(stored.filter((path) => path.includes('/virtual-server/')), []);
  await page.context().close();
});

test('other requests of the origin go network first, sw.js and ranges past the worker', async () => {
  const page = await probePage(server.origin);
  const missing = await fetchFrom(page, '/no-such-page.html');
  assert.deepEqual([missing.status, missing.text], [404, 'not found']);

  await fetchFrom(page, '/sw.js');
  await fetchFrom(page, '/privacy.html', { headers: { Range: 'bytes=0-9' } });
  let stored = await cachedPaths(page, 'ovelin-school-shell-v2');
  assert.ok(!stored.includes('/sw.js'));
  assert.ok(!stored.includes('/privacy.html'), 'a range request is not stored');
  assert.ok(!stored.includes('/no-such-page.html'), 'a 404 is not stored');

  const privacy = await fetchFrom(page, '/privacy.html');
  assert.equal(privacy.status, 200);
  stored = await cachedPaths(page, 'ovelin-school-shell-v2');
  assert.ok(stored.includes('/privacy.html'), 'an ok answer is stored');
  await page.context().close();
});

test('without an editor window, or without its answer, virtual requests fail with their texts', async () => {
  // Only the lesson page open: no editor window.
  const page = await probePage(server.origin);
  const learn = await page.context().newPage();
  await learn.goto(`${server.origin}/learn.html`);
  await page.close();
  const alone = await fetchFrom(learn, '/virtual-server/index.html');
  assert.deepEqual([alone.status, alone.type, alone.text], [404, 'text/plain; charset=utf-8', '가상 서버 클라이언트 창을 찾을 수 없습니다.']);
  assert.equal(alone.policy, 'sandbox allow-scripts allow-modals');
  await learn.context().close();

  // An editor window that never answers: the reply limit, shortened for the test.
  const silent = await probePage(server.origin, '?listen=0&sw=%3FreplyTimeoutMs%3D300');
  const late = await fetchFrom(silent, '/virtual-server/index.html');
  assert.deepEqual([late.status, late.type, late.text], [504, 'text/plain; charset=utf-8', '프로젝트 파일 응답 시간이 초과되었습니다.']);
  assert.equal(late.policy, 'sandbox allow-scripts allow-modals');
  await silent.context().close();
});

test('offline, stored pages and files are served, a navigation falls back to index.html, the rest gets 503', async () => {
  // A server of its own, stopped after installation: every fetch then fails.
  const own = await serveDirectory(DIST, EXTRA);
  const page = await probePage(own.origin);
  await own.close();

  const basics = await fetchFrom(page, '/basics.html?from=offline');
  assert.equal(basics.status, 200);
  assert.equal(basics.text, readFileSync(`${DIST}/basics.html`, 'utf8'));

  const never = await fetchFrom(page, '/assets/never-stored.js');
  assert.deepEqual([never.status, never.type], [503, 'text/plain; charset=utf-8']);
  assert.equal(never.text, '오프라인에서 아직 준비되지 않은 파일입니다. 인터넷에 연결한 뒤 한 번 열어 주세요.');

  // privacy.html was never opened online: the stored index.html stands in.
  await page.goto(`${own.origin}/privacy.html`);
  assert.equal(await page.evaluate(() => location.pathname), '/privacy.html');
  const html = await page.content();
  assert.ok(html.includes('id="preview-frame"'), 'the workspace page is shown');
  await page.context().close();
});

// A classmate's page that tries to read the site's storage and sends what it
// found to whoever opened or framed it.
const SNOOPING_PAGE = `<!doctype html><p>친구 페이지</p><script>
(async () => {
  const found = {};
  try {
    found.records = await new Promise((resolve, reject) => {
      const open = indexedDB.open('OvelinSchoolDB');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const all = open.result.transaction('projects').objectStore('projects').getAll();
        all.onsuccess = () => resolve(JSON.stringify(all.result));
        all.onerror = () => reject(all.error);
      };
    });
  } catch (error) {
    found.records = error.name;
  }
  try {
    found.caches = await caches.keys();
  } catch (error) {
    found.caches = error.name;
  }
  (window.opener || window.parent).postMessage({ found }, '*');
})();
</script>`;

test('a shared virtual-server link opened by an outside page reads none of the site\'s storage', async () => {
  const outside = await serveDirectory(mkdtempSync(join(tmpdir(), 'outside-')), {
    '/outside.html': {
      type: 'text/html; charset=utf-8',
      body: `<!doctype html><script>window.got = []; addEventListener('message', (event) => window.got.push(event.data));</script>`,
    },
  });
  const context = await browser.newContext();
  const site = { newPage: () => context.newPage(), url: (path) => `${server.origin}/${path}` };
  try {
    // The workspace tab: a diary project stored, and a classmate's page open.
    const workspace = await openWorkspace(site, { noFolderAccess: true });
    await workspace.evaluate(() => navigator.serviceWorker.ready);
    await createProject(workspace, '일기장');
    await startEditing(workspace);
    await typeInEditor(workspace, '<p>비밀 일기: 오늘 있었던 일</p>');
    await workspace.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
    await workspace.click('#btn-back-home');
    await createProject(workspace, '친구 페이지');
    await startEditing(workspace);
    await typeInEditor(workspace, SNOOPING_PAGE);

    // Another site opens the link in a window of its own: a short page, and
    // nothing of the project's page runs there.
    const page = await context.newPage();
    await page.goto(`${outside.origin.replace('127.0.0.1', 'localhost')}/outside.html`);
    const [opened] = await Promise.all([
      context.waitForEvent('page'),
      page.evaluate((address) => window.open(address), `${server.origin}/virtual-server/index.html`),
    ]);
    await opened.waitForLoadState();
    assert.match(await opened.innerText('body'), /작업 공간에서 프로젝트를 열어/);
    assert.doesNotMatch(await opened.content(), /친구 페이지/);
    const answer = await fetchFrom(workspace, '/virtual-server/index.html');
    assert.ok(answer.text.includes('친구 페이지'), 'a fetch of the address still gets the page');

    // Shown in a frame of the site's own, the page runs with an opaque
    // origin: the database and the cache refuse it.
    const framed = await workspace.evaluate(
      (address) =>
        new Promise((resolve) => {
          const frame = document.createElement('iframe');
          addEventListener('message', function heard(event) {
            if (event.source !== frame.contentWindow) return;
            removeEventListener('message', heard);
            frame.remove();
            resolve(event.data.found);
          });
          frame.src = address;
          document.body.append(frame);
        }),
      '/virtual-server/index.html',
    );
    assert.deepEqual(framed, { records: 'SecurityError', caches: 'SecurityError' });
    assert.deepEqual(await page.evaluate(() => window.got), []);
  } finally {
    await context.close();
    await outside.close();
  }
});
