// The shell's virtual server: requests of the preview origin are answered from the editor
// page's GET_VIRTUAL_FILE listener, with the service worker's statuses and headers; the
// file is what follows /virtual-server/, or else the path from the origin's root. The
// application origin serves no pupil's file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { FIXTURES, inPage, openFixture } from '../harness/app.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { pageDialog, windowShows } from '../harness/window.js';

// How long the editor page's listener may take to reply once it has a question: shorter
// than the program's own, so that the tests need not wait that out.
const LIMIT_MS = 1500;
const ctx = useApp({ args: [`--virtual-file-ms=${LIMIT_MS}`] });
// A project's preview origin; the fixture's listener answers for any.
const PREVIEW = 'ovelin://preview-0123456789abcdef0123456789abcdef/';

function xdotool(...args) {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: ctx.display.display }, encoding: 'utf8', timeout: 10000 });
}

// Fetches from the editor page and gives back status, headers of interest and body text;
// `path` is relative to the preview origin. That every answer is readable here, across
// origins, shows that it allows any origin (the header itself is not shown to a page).
function get(path, base = PREVIEW) {
  return inPage(ctx.driver, `
    const res = await fetch(new URL(args[0], args[1]));
    return {
      status: res.status,
      type: res.headers.get('content-type'),
      cache: res.headers.get('cache-control'),
      body: await res.text(),
    };`, path, base);
}

test('a virtual-server page, its stylesheet and its image come from the page listener', async () => {
  await openFixture(ctx.driver, 'virtual/index.html');
  const loaded = await inPage(ctx.driver, 'return await window.loaded;');
  assert.deepEqual(loaded.value, {
    type: 'virtual-loaded',
    color: 'rgb(1, 2, 3)',
    text: '가상 서버 페이지',
    width: 3,
    height: 2,
  });
  const asked = await ctx.driver.executeScript('return window.askedPaths');
  assert.deepEqual([...asked].sort(), ['images/dot.png', 'index.html', 'style.css']);
});

test('answers carry the worker statuses, texts and headers', async () => {
  const cases = [
    ['virtual-server/style.css', 200, 'text/css; charset=utf-8', 'body { background-color: rgb(1, 2, 3); }'],
    ['virtual-server/my%20page.html', 200, 'text/html; charset=utf-8', '빈칸 이름'],
    ['virtual-server/missing.txt', 404, 'text/plain; charset=utf-8', '파일을 찾을 수 없습니다: missing.txt'],
    ['virtual-server/%E0%A4%A', 400, 'text/plain; charset=utf-8', '파일 주소 형식이 올바르지 않습니다.'],
  ];
  for (const [path, status, type, body] of cases) {
    const r = (await get(path)).value;
    assert.equal(r.status, status, path);
    assert.equal(r.type, type, path);
    assert.equal(r.body, body, path);
    if (status === 200) assert.equal(r.cache, 'no-cache, no-store, must-revalidate', path);
  }
  const png = await inPage(ctx.driver, `
    const res = await fetch('ovelin://preview-0123456789abcdef0123456789abcdef/virtual-server/images/dot.png');
    return [res.status, res.headers.get('content-type'), (await res.arrayBuffer()).byteLength];`);
  assert.deepEqual(png.value, [200, 'image/png', 74]);

  // A folder asks for its index.html.
  await get('virtual-server/images/');
  assert.ok((await ctx.driver.executeScript('return window.askedPaths')).includes('images/index.html'));

  await ctx.driver.executeScript("window.throwOn = 'boom.html'");
  const thrown = (await get('virtual-server/boom.html')).value;
  assert.deepEqual([thrown.status, thrown.body], [500, '일부러 낸 오류']);
});

test('the preview origin\'s root is the project\'s root; the application origin serves no pupil\'s file', async () => {
  const asked = () => ctx.driver.executeScript('return window.askedPaths');
  // A root-relative reference of a pupil's page lands outside virtual-server/, and
  // names the file from the project's root, as on the loopback preview server.
  const cases = [
    ['style.css', 'style.css', 'body { background-color: rgb(1, 2, 3); }'],
    ['images/dot.png', 'images/dot.png', null],
    ['', 'index.html', null],
    ['my%20page.html', 'my page.html', '빈칸 이름'],
  ];
  for (const [path, asks, body] of cases) {
    const before = (await asked()).length;
    const r = (await get(path, PREVIEW)).value;
    assert.equal(r.status, 200, path);
    if (body !== null) assert.equal(r.body, body, path);
    assert.deepEqual((await asked()).slice(before), [asks], path);
  }

  // The application origin's own folder, where a browser's service worker would answer.
  const before = (await asked()).length;
  assert.equal((await get('virtual-server/style.css', `${FIXTURES}virtual/`)).value.status, 404);
  assert.equal((await asked()).length, before, 'the editor page was never asked');
  const posted = await inPage(ctx.driver, `
    const res = await fetch('ovelin://preview-0123456789abcdef0123456789abcdef/virtual-server/style.css', { method: 'POST', body: 'x' });
    return res.status;`);
  assert.equal(posted.value, 405);
});

test('a listener that takes the question and never answers is answered 504 after the limit', async () => {
  await ctx.driver.executeScript("window.silentOn = 'slow.html'");
  const started = Date.now();
  const r = (await get('virtual-server/slow.html')).value;
  const took = Date.now() - started;
  assert.deepEqual([r.status, r.body], [504, '프로젝트 파일 응답 시간이 초과되었습니다.']);
  assert.ok(took >= LIMIT_MS - 100 && took < LIMIT_MS + 10000, `answered after ${took} ms`);
});

test('a page whose script thread is busy past the limit still gives the frame its page, stylesheet and picture', async () => {
  await openFixture(ctx.driver, 'virtual/index.html');
  await inPage(ctx.driver, 'return await window.loaded;');
  // The frame's stylesheet and picture are asked for while the page is busy, as when it
  // opens a project or loads the code editor beside a render.
  const r = await inPage(ctx.driver, `
    window.askedPaths = [];
    window.busyAfter = { path: 'index.html', ms: args[0] };
    const loaded = window.nextLoad();
    const started = Date.now();
    document.getElementById('preview').src = args[1] + 'virtual-server/index.html?busy';
    const shown = await loaded;
    return { shown, ms: Date.now() - started, asked: window.askedPaths };`, 2 * LIMIT_MS, PREVIEW);
  assert.ok(r.ok, JSON.stringify(r));
  assert.deepEqual(r.value.shown, { type: 'virtual-loaded', color: 'rgb(1, 2, 3)', text: '가상 서버 페이지', width: 3, height: 2 });
  assert.deepEqual([...r.value.asked].sort(), ['images/dot.png', 'index.html', 'style.css']);
  assert.ok(r.value.ms >= 2 * LIMIT_MS, `the page was busy past the limit (shown after ${r.value.ms} ms)`);
});

test('a page that is not the editor gets no virtual files', async () => {
  await openFixture(ctx.driver, 'frames.html');
  const r = (await get('virtual-server/index.html')).value;
  assert.deepEqual([r.status, r.body], [404, '가상 서버 클라이언트 창을 찾을 수 없습니다.']);
});

test('a request waits while the editor page is held by a modal alert, and gets its file once the alert is answered', async () => {
  const { driver } = ctx;
  await openFixture(driver, 'virtual/index.html');
  const editor = await driver.getWindowHandle();
  await driver.findElement({ id: 'wait-new-window' }).click();
  const page = await waitUntil(
    async () => (await driver.getAllWindowHandles()).find((h) => h !== editor), 10000, 100, 'the page window');
  await driver.executeScript("window.alertOn = 'alert.html'");
  // A pupil's page in the page window asks for the file; the editor's listener stops in
  // alert(), and with it every timer of the editor page.
  await driver.switchTo().window(page);
  await waitUntil(() => driver.executeScript("return typeof window.ask === 'function'"), 10000, 100, 'the page');
  await driver.executeScript('window.ask()');
  const asked = Date.now();
  // Twice the limit without an answer: the request waits for the pupil, not for a timer.
  const early = await waitUntil(
    async () => (await driver.executeScript('return window.fetched ?? null')) ?? (Date.now() - asked > 2 * LIMIT_MS ? 'none' : null),
    15000, 100, 'twice the limit');
  assert.equal(early, 'none', `answered while the alert showed: ${JSON.stringify(early)}`);

  // The alert, the program's dialog over the editor's window, is answered with a key
  // press (WebDriver cannot switch to a window held by an alert); the page window then
  // gets its file.
  const { id } = await waitUntil(() => pageDialog(ctx.display.display), 10000, 100, "the editor's alert");
  xdotool('windowfocus', '--sync', id);
  xdotool('key', 'Return');
  await waitUntil(() => !windowShows(ctx.display.display, id), 10000, 100, 'the alert to go');
  const fetched = await waitUntil(() => driver.executeScript('return window.fetched'), 15000, 100, 'the answer');
  assert.deepEqual([fetched.status, fetched.body], [200, 'after the alert']);
  assert.ok(fetched.ms >= 2 * LIMIT_MS, `answered after ${fetched.ms} ms`);
  await driver.close();
  await driver.switchTo().window(editor);
  await driver.executeScript('window.alertOn = null');
  const again = (await get('virtual-server/alert.html')).value;
  assert.deepEqual([again.status, again.body], [200, 'after the alert']);
});
