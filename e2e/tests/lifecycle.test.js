// Web data kept across a restart, the exit code when the window is closed, and a second
// start of the program while it runs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { REPO, inPage, invoke, openFixture, startApp } from '../harness/app.js';
import { alive, end, start, waitUntil } from '../harness/processes.js';
import { usePlace } from '../harness/run.js';
import { WINDOW_TITLE, mainWindow, topmostOf, windowTitled, xdotool } from '../harness/window.js';

const place = usePlace();

async function closeWindow(app) {
  const pid = app.programPid();
  await app.driver.close().catch(() => {}); // the session ends with the window
  await waitUntil(() => !alive(pid), 15000, 100, 'the program to end');
  const ended = await waitUntil(() => (app.exitCode() === null ? null : { code: app.exitCode() }), 5000, 50, 'the exit code');
  return ended.code;
}

async function refused(port) {
  try {
    await fetch(`http://127.0.0.1:${port}/index.html`, { signal: AbortSignal.timeout(2000) });
    return false;
  } catch {
    return true;
  }
}

test('localStorage and IndexedDB keep their data across a restart; closing exits with 0', async () => {
  const first = await startApp({ display: place.display.display, home: place.home });
  try {
    await openFixture(first.driver, 'index.html');
    const saved = await inPage(first.driver, `
      localStorage.setItem('site-lang', 'en');
      const db = await new Promise((resolve, reject) => {
        // A database of the test's own: the workspace page keeps its own open.
        const open = indexedDB.open('e2e-persistence', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('projects', { keyPath: 'id' });
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(String(open.error));
        open.onblocked = () => reject('blocked');
      });
      await new Promise((resolve, reject) => {
        const tx = db.transaction('projects', 'readwrite');
        tx.objectStore('projects').put({ id: 'p1', name: '우리 반 소개' });
        tx.oncomplete = resolve;
        tx.onerror = () => reject(String(tx.error));
      });
      db.close();
      return true;`);
    assert.deepEqual(saved, { ok: true, value: true });
    assert.equal(await closeWindow(first), 0);
  } finally {
    await first.stop();
  }

  const second = await startApp({ display: place.display.display, home: place.home });
  try {
    await openFixture(second.driver, 'index.html');
    const kept = await inPage(second.driver, `
      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('e2e-persistence', 1);
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(String(open.error));
        open.onblocked = () => reject('blocked');
      });
      const record = await new Promise((resolve, reject) => {
        const get = db.transaction('projects').objectStore('projects').get('p1');
        get.onsuccess = () => resolve(get.result);
        get.onerror = () => reject(String(get.error));
      });
      db.close();
      return { lang: localStorage.getItem('site-lang'), record };`);
    assert.deepEqual(kept.value, { lang: 'en', record: { id: 'p1', name: '우리 반 소개' } });

    // A running preview server ends with the process, which still exits with 0.
    const folder = join(place.home.root, 'served');
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'index.html'), '<p>ok</p>');
    const server = await inPage(second.driver,
      "return window.__OVELIN__.core.invoke('start_project_server', { folderPath: args[0] });", folder);
    assert.ok(server.ok, JSON.stringify(server));
    const { port } = server.value;
    assert.equal((await fetch(`http://127.0.0.1:${port}/index.html`)).status, 200);
    assert.equal(await closeWindow(second), 0);
    assert.ok(await refused(port), 'the preview port closed with the process');
  } finally {
    await second.stop();
  }
});

test('a program that cannot open its window stops with exit code 101 and a message', () => {
  const env = { ...place.home.env };
  delete env.DISPLAY;
  const run = spawnSync(join(REPO, 'build', 'ovelin-school-launcher'), [], { env, encoding: 'utf8', timeout: 30000 });
  assert.equal(run.status, 101);
  assert.match(run.stderr, /could not be run/);
});

test('a second start brings the running window to the front and ends with 0; the running program keeps its page and its drafts', async () => {
  const { display } = place.display;
  const dataFolder = join(place.home.data, 'com.kestrane.ovelinschool.launcher');
  const draftsFile = join(dataFolder, 'drafts.json');
  const app = await startApp({ display, home: place.home });
  let cover;
  try {
    const { driver } = app;
    await openFixture(driver, 'index.html');
    const kept = await invoke(driver, 'keep_project_drafts', {
      folderPath: '/pupil/project',
      changes: { 'index.html': { content: '<p>typed in the first window</p>', base: '' } },
    });
    assert.ok(kept.ok, JSON.stringify(kept));
    await driver.executeScript('window.__beforeTheSecondStart = "still here"');
    const draftsBefore = readFileSync(draftsFile, 'utf8');
    const window = await waitUntil(() => mainWindow(display), 15000, 100, 'the main window');

    // Another window over the program's, holding the focus, as another program a pupil
    // turned to would.
    cover = start('xmessage', ['-geometry', '1280x1024+0+0', 'another program'], { env: { ...process.env, DISPLAY: display } });
    const coverWindow = await waitUntil(() => windowTitled(display, 'xmessage'), 15000, 100, 'the covering window');
    xdotool(display, 'windowfocus', '--sync', coverWindow);
    assert.equal(topmostOf(display, window, coverWindow), coverWindow);

    // The pupil starts the program again, the normal program, as the icon does.
    const second = spawnSync(join(REPO, 'build', 'ovelin-school-launcher'), [], {
      env: { ...place.home.env, DISPLAY: display },
      encoding: 'utf8',
      timeout: 60000,
    });
    assert.equal(second.status, 0, `the second start: ${second.stderr}`);

    await waitUntil(() => xdotool(display, 'getwindowfocus').trim() === window, 15000, 100, 'the focus on the main window');
    assert.equal(topmostOf(display, window, coverWindow), window, 'the main window on top');
    const titled = xdotool(display, 'search', '--onlyvisible', '--name', `^${WINDOW_TITLE}$`).split('\n').filter(Boolean);
    assert.deepEqual(titled, [window], 'no second window');
    assert.ok(alive(app.programPid()));
    assert.equal(await driver.executeScript('return window.__beforeTheSecondStart'), 'still here');
    const after = await invoke(driver, 'keep_project_drafts', { folderPath: '/pupil/project', changes: {} });
    assert.deepEqual(after.value, [{ filePath: 'index.html', content: '<p>typed in the first window</p>', base: '' }]);
    // The second start read and wrote nothing of the drafts.
    assert.equal(readFileSync(draftsFile, 'utf8'), draftsBefore);
    assert.deepEqual(readdirSync(dataFolder).filter((name) => name.startsWith('drafts')).sort(), ['drafts.json', 'drafts.json.lock']);
  } finally {
    if (cover) await end(cover.pid);
    await app.stop();
  }
  assert.ok(existsSync(draftsFile));
});

// GDBus's limit for a call that names none of its own.
const BUS_CALL_LIMIT_MS = 25000;

test('a second start beside a running program that does not answer opens a window of its own at once', async () => {
  const { display } = place.display;
  const app = await startApp({ display, home: place.home });
  let second;
  const program = app.programPid();
  try {
    await waitUntil(() => mainWindow(display), 15000, 100, 'the main window');
    // Stopped, the running program still owns its name on the session bus, and answers
    // no call.
    process.kill(program, 'SIGSTOP');
    second = start(join(REPO, 'build', 'ovelin-school-launcher'), [], { env: { ...place.home.env, DISPLAY: display } });
    const titled = () => {
      try {
        return xdotool(display, 'search', '--onlyvisible', '--name', `^${WINDOW_TITLE}$`).split('\n').filter(Boolean);
      } catch {
        return [];
      }
    };
    const started = Date.now();
    await waitUntil(() => titled().length >= 2 || !alive(second.pid), 30000, 100, "the second start's window");
    assert.ok(alive(second.pid), `the second start ended: ${second.output()}`);
    // Not held until the session bus gives up on the running program's answer (its call
    // limit, 25 s), as a start that waits on the bus is.
    assert.ok(Date.now() - started < BUS_CALL_LIMIT_MS, `the window showed after ${Date.now() - started} ms`);
  } finally {
    process.kill(program, 'SIGCONT');
    if (second) await end(second.pid);
    await app.stop();
  }
});
