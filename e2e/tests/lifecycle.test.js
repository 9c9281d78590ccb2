// Web data kept across a restart, and the exit code when the window is closed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { REPO, inPage, openFixture, startApp } from '../harness/app.js';
import { alive, waitUntil } from '../harness/processes.js';
import { usePlace } from '../harness/run.js';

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
