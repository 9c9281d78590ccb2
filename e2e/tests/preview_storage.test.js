// Each desktop project's page has storage of its own: what project A's page keeps in
// localStorage and IndexedDB, project B's page cannot read, and A's page reads it again
// when A is opened again, on the same origin, which stays the same across a restart.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { click, previewSays, waitForPage } from '../harness/page.js';
import { startApp } from '../harness/app.js';
import { alive, waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { closeByWindowManager, pickFolder } from '../harness/window.js';

const ctx = useApp();

// The page reads what its origin holds, then keeps its own project's name where
// nothing is kept yet; it gives what it found, or null when its storage does not answer
// within a few seconds (the frame may be given a new document as the project opens, and
// a database opened by the one before may hold it up): it is asked again.
const page = (name) => `<!doctype html>
<html><head><meta charset="utf-8"></head><body><p>${name}</p><script>
async function readAndKeep() {
  const found = { origin: self.origin, ls: localStorage.getItem('diary') };
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('diary-db', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('notes');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  found.idb = await new Promise((resolve) => {
    const get = db.transaction('notes').objectStore('notes').get('entry');
    get.onsuccess = () => resolve(get.result ?? null);
    get.onerror = () => resolve('unreadable');
  });
  if (found.ls === null) localStorage.setItem('diary', '${name}');
  if (found.idb === null) {
    await new Promise((resolve) => {
      const put = db.transaction('notes', 'readwrite');
      put.objectStore('notes').put('${name}', 'entry');
      put.oncomplete = resolve;
    });
  }
  db.close();
  return found;
}
let asked = null;
window.check = () => {
  asked ??= readAndKeep().catch((error) => ({ error: String(error) }));
  return Promise.race([asked, new Promise((resolve) => setTimeout(() => resolve(null), 5000))]);
};
</script></body></html>
`;

function makeProject(name) {
  // ASCII, no subfolder and no name that begins another's: the folder dialog is typed
  // into by xdotool, and its location field completes what it can.
  const folder = join(ctx.home.root, 'picked', name);
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'index.html'), page(name));
  return folder;
}

// Opens the folder as a pupil does and gives what its page found.
async function openAndRead(folder) {
  const { driver } = ctx;
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  await click(driver, '#web-start');
  await click(driver, '#modal-confirm');
  await pickFolder(ctx.display.display, '프로젝트 폴더를 선택하세요', folder);
  await click(driver, '#folder-check-confirm');
  const found = await waitUntil(() => previewSays(driver, 'window.check ? window.check() : null'), 60000, 150,
    `the page of ${folder} to report`);
  await click(driver, '#btn-back-home');
  return found;
}

// The preview origins the first test's projects had, for the restart test.
const seen = {};

test("one project's page cannot read what another's stored, and finds its own again", async () => {
  const a = makeProject('alpha');
  const b = makeProject('bravo');

  const first = await openAndRead(a);
  assert.deepEqual({ ...first, origin: undefined }, { origin: undefined, ls: null, idb: null });
  assert.match(first.origin, /^ovelin:\/\/preview-[0-9a-f]{32}$/);

  const other = await openAndRead(b);
  assert.notEqual(other.origin, first.origin);
  assert.deepEqual({ ls: other.ls, idb: other.idb }, { ls: null, idb: null }, "B's page reads nothing of A's");

  assert.deepEqual(await openAndRead(a), { origin: first.origin, ls: 'alpha', idb: 'alpha' });
  Object.assign(seen, { alpha: first.origin, bravo: other.origin });
});

// Closed as a pupil closes it, with the window manager's close, and started again on
// the same home, so the second run finds the first run's data folder.
async function restart() {
  const pid = ctx.app.programPid();
  closeByWindowManager(ctx.display.display);
  await waitUntil(() => !alive(pid), 15000, 100, 'the program to end');
  const ended = await waitUntil(() => (ctx.app.exitCode() === null ? null : { code: ctx.app.exitCode() }), 5000, 50,
    'the exit code');
  assert.deepEqual(ended, { code: 0 });
  await ctx.app.stop();
  ctx.app = await startApp({ display: ctx.display.display, home: ctx.home });
  ctx.driver = ctx.app.driver;
}

test('after a restart each project has the origin it had', async () => {
  assert.ok(seen.alpha, 'the test before stored its values');
  await restart();
  const folder = (name) => join(ctx.home.root, 'picked', name);
  const a = await openAndRead(folder('alpha'));
  const b = await openAndRead(folder('bravo'));
  assert.deepEqual([a.origin, b.origin], [seen.alpha, seen.bravo]);

  // What the frames stored is not looked for: WebKitGTK keeps the localStorage and
  // IndexedDB of a frame whose origin is not its top page's in memory only (its storage
  // blocking for third parties, which no public setting changes), and the preview frame
  // is such a frame. The README says so.
});
