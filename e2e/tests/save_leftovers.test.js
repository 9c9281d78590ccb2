// The hidden copies that saves killed while they wrote leave behind (`.ovelin-save-*`)
// are removed when the program starts (its data folder, where the drafts file is
// written) and when a project is opened (every folder of it that the listing walks);
// the copy of a save that still writes (one that holds its lock, here `flock`) is kept,
// and so is everything else.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { startApp } from '../harness/app.js';
import { click, waitForPage } from '../harness/page.js';
import { end, waitUntil } from '../harness/processes.js';
import { usePlace } from '../harness/run.js';
import { pickFolder } from '../harness/window.js';

const place = usePlace();
// ASCII and no subfolder: the folder dialog is typed into by xdotool, and its location
// field would complete into a subfolder (tests/save_leftovers_test.cc has the folders
// below the top).
const NAME = 'leftovers';

// A save that still writes its copy: a process that holds the copy's lock. flock(1)
// holds it while its command (a sleep) runs; both are ended by their ids.
async function liveSave(path) {
  const holder = spawn('flock', ['-x', path, 'sleep', '600'], { stdio: 'ignore' });
  const children = () => readFileSync(`/proc/${holder.pid}/task/${holder.pid}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
  await waitUntil(() => children().length > 0 && spawnSync('flock', ['-n', path, 'true']).status === 1, 10000, 50, `the lock on ${path}`);
  return [...children(), holder.pid];
}

test('leftovers of killed saves go at the start and at a project\'s opening; a live save\'s copy and other files stay', async () => {
  const data = join(place.home.data, 'com.kestrane.ovelinschool.launcher');
  mkdirSync(data, { recursive: true });
  writeFileSync(join(data, '.ovelin-save-k1ll3d01'), '{"drafts": "half written"}');
  writeFileSync(join(data, 'keep.txt'), 'not a copy');
  const project = join(place.home.root, NAME);
  mkdirSync(project, { recursive: true });
  writeFileSync(join(project, 'index.html'), '<p>kept</p>');
  writeFileSync(join(project, '.ovelin-save-k1ll3d02'), 'x'.repeat(1 << 20));
  writeFileSync(join(project, 'ovelin-save-notours'), 'no dot: not a copy');
  const holders = [await liveSave(join(data, '.ovelin-save-wr1t1ng1')), await liveSave(join(project, '.ovelin-save-wr1t1ng2'))];
  const app = await startApp({ display: place.display.display, home: place.home });
  try {
    const { driver } = app;
    await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
    assert.equal(existsSync(join(data, '.ovelin-save-k1ll3d01')), false, 'the data folder\'s leftover');
    assert.equal(existsSync(join(data, '.ovelin-save-wr1t1ng1')), true, 'the live save\'s copy in the data folder');
    // Nothing of the project is touched before it is opened.
    assert.equal(existsSync(join(project, '.ovelin-save-k1ll3d02')), true);

    await click(driver, '#web-start');
    await click(driver, '#modal-confirm');
    await pickFolder(place.display.display, '프로젝트 폴더를 선택하세요', project);
    await waitForPage(driver, "document.querySelector('#folder-check-confirm')", 'the folder check', 60000);
    for (const [path, kept] of [
      ['.ovelin-save-k1ll3d02', false],
      ['.ovelin-save-wr1t1ng2', true],
      ['ovelin-save-notours', true],
      ['index.html', true],
    ]) {
      assert.equal(existsSync(join(project, path)), kept, path);
    }
    assert.equal(existsSync(join(data, 'keep.txt')), true);
  } finally {
    for (const pid of holders.flat()) await end(pid);
    await app.stop();
  }
});
