// Unsaved text outlives the program: typed into a desktop project, it reaches the
// program's drafts file within moments; after the program is killed (kill -9) and
// started again on the same home, opening the project offers it back. The restored file
// shows as unsaved, the disk is untouched until the pupil saves, and a file that
// changed on disk meanwhile is said. A drafts file that cannot be read is moved aside,
// never overwritten, and the pupil is told, as they are of a draft too large to keep.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startApp } from '../harness/app.js';
import { answerPageDialog, click, waitForPage } from '../harness/page.js';
import { alive, waitUntil } from '../harness/processes.js';
import { answerWindowDialog, mainWindow, pickFolder, topmostOf, windowTitled, xdotool } from '../harness/window.js';
import { REPO, inPage, invoke } from '../harness/app.js';
import { spawnSync } from 'node:child_process';
import { usePlace } from '../harness/run.js';

const TYPED = 'my unsaved paragraph';

const place = usePlace();

const dataFolder = () => join(place.home.data, 'com.kestrane.ovelinschool.launcher');
const draftsFile = () => join(dataFolder(), 'drafts.json');
const setAside = () => readdirSync(dataFolder()).filter((name) => /^drafts-unread-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.json$/.test(name)).sort();
const NOTICE_TITLE = '저장하지 않은 내용';
const script = (driver, body) => driver.executeScript(body);

// Opens the folder through the folder picker, as a pupil opens an existing project.
// With drafts to offer, `editor: false` stops once the folder is taken: the drafts
// question may come before the code editor has loaded, and while it shows it holds the
// page, so it is answered before the editor is waited for.
async function openFolder(driver, folder, { editor = true } = {}) {
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page');
  await click(driver, '#web-start');
  await click(driver, '#modal-confirm');
  await pickFolder(place.display.display, '프로젝트 폴더를 선택하세요', folder);
  await click(driver, '#folder-check-confirm');
  if (editor) await waitForEditor(driver);
}

async function waitForEditor(driver) {
  await waitForPage(driver, "document.getElementById('active-tab-name').textContent === 'index.html'", 'index.html to open');
  await waitForPage(driver, "document.querySelector('#monaco-editor-container .monaco-editor')", 'the code editor', 60000);
}

test('text typed and never saved comes back after kill -9 and a new start, as unsaved text', async () => {
  // ASCII only and no subfolder: the folder dialog is typed into by xdotool.
  const folder = join(place.home.root, 'picked', 'draft-site');
  const page = join(folder, 'index.html');
  mkdirSync(folder, { recursive: true });
  writeFileSync(page, '<h1>old</h1>');

  const first = await startApp({ display: place.display.display, home: place.home });
  let typed;
  try {
    await openFolder(first.driver, folder);
    await click(first.driver, '#btn-toggle-edit');
    await first.driver.findElement(By.css('#monaco-editor-container textarea')).sendKeys(TYPED);
    await waitForPage(first.driver, "document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking');
    typed = await script(first.driver, 'return window.monaco.editor.getEditors()[0].getModel().getValue()');
    await waitUntil(() => existsSync(draftsFile()) && readFileSync(draftsFile(), 'utf8').includes(TYPED), 10000, 100, 'the draft on disk');
    const pid = first.programPid();
    process.kill(pid, 'SIGKILL');
    await waitUntil(() => !alive(pid), 10000, 100, 'the program to end');
  } finally {
    await first.stop();
  }
  assert.equal(readFileSync(page, 'utf8'), '<h1>old</h1>');
  // Meanwhile the file changes on disk.
  writeFileSync(page, '<h1>changed elsewhere</h1>');

  const second = await startApp({ display: place.display.display, home: place.home });
  try {
    const { driver } = second;
    await openFolder(driver, folder, { editor: false });
    // Closed with Escape, as a pupil closes a pop-up to decide later, both the question
    // and the one that asks whether to throw the text away keep it.
    assert.match(await answerPageDialog(driver, false), /^저장하지 않은 변경 사항이 남아 있습니다\. 되살릴까요\?/);
    assert.match(await answerPageDialog(driver, false), /^남아 있던 변경 사항을 버릴까요\?/);
    await waitForEditor(driver);
    assert.ok(readFileSync(draftsFile(), 'utf8').includes(TYPED), 'the draft kept');
    assert.equal(await script(driver, 'return window.monaco.editor.getEditors()[0].getModel().getValue()'), '<h1>changed elsewhere</h1>');
    // The next opening asks again, as soon as the folder is taken: no wait on the page
    // may stand between, as the question holds the page's script.
    await click(driver, '#btn-back-home');
    await click(driver, '#web-start');
    await click(driver, '#modal-confirm');
    await pickFolder(place.display.display, '프로젝트 폴더를 선택하세요', folder);
    await click(driver, '#folder-check-confirm');
    assert.equal(
      await answerPageDialog(driver, true),
      [
        '저장하지 않은 변경 사항이 남아 있습니다. 되살릴까요?',
        '',
        '- index.html (그 사이 컴퓨터의 파일이 바뀌었습니다. 되살리면 바뀐 내용 대신 저장하지 않은 내용이 보입니다.)',
        '',
        '되살린 파일은 저장하기 전까지 컴퓨터의 파일을 바꾸지 않습니다.',
        '취소하면 버릴지 한 번 더 묻습니다.',
      ].join('\n'),
    );
    await waitUntil(
      async () => (await script(driver, 'return window.monaco.editor.getEditors()[0].getModel().getValue()')) === typed,
      10000,
      100,
      'the restored text in the editor',
    );
    assert.equal(readFileSync(page, 'utf8'), '<h1>changed elsewhere</h1>');

    await click(driver, '#btn-toggle-edit');
    await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장*'", 'the restored text marked unsaved');
    await click(driver, '#btn-save-file');
    await waitForPage(driver, "document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료'", 'the save');
    assert.equal(readFileSync(page, 'utf8'), typed);
    // Saved, the draft goes from the program's file too.
    await waitUntil(() => !readFileSync(draftsFile(), 'utf8').includes(TYPED), 10000, 100, 'the draft dropped');
  } finally {
    await second.stop();
  }
});

test('a damaged or oversized drafts file is moved aside, never overwritten, and the pupil is told at start; a draft too large to keep is told too', async () => {
  // The drafts the test above left are not this test's.
  mkdirSync(dataFolder(), { recursive: true });
  for (const name of readdirSync(dataFolder()).filter((n) => n.startsWith('drafts'))) rmSync(join(dataFolder(), name));
  // Cut off in the middle of a draft, as a full disk or a pulled plug leaves it.
  const damaged = '{"drafts":[{"root":"/pupil/p","path":"index.html","text":"<p>반쯤 남은';
  // Sound, but past what the program reads before its window may be used.
  const oversized = JSON.stringify({ drafts: [{ root: '/pupil/p', path: 'big.json', text: 'x'.repeat(17 * 1024 * 1024), base: '' }] });
  const kept = [];
  for (const [what, content] of [['damaged', damaged], ['oversized', oversized]]) {
    writeFileSync(draftsFile(), content);
    const app = await startApp({ display: place.display.display, home: place.home });
    try {
      const { display } = place.display;
      if (what === 'damaged') {
        // Started again while the notice shows, the program brings the window to the
        // front with the notice still over it, where the pupil answers it.
        const notice = await waitUntil(() => windowTitled(display, NOTICE_TITLE), 20000, 100, 'the notice');
        const window = mainWindow(display);
        const second = spawnSync(join(REPO, 'build', 'ovelin-school-launcher'), [], { env: { ...place.home.env, DISPLAY: display }, timeout: 60000 });
        assert.equal(second.status, 0);
        await waitUntil(() => xdotool(display, 'getwindowfocus').trim() === notice, 15000, 100, 'the focus on the notice');
        assert.equal(topmostOf(display, window, notice), notice);
      }
      await answerWindowDialog(display, NOTICE_TITLE, 'Return');
      const aside = setAside().filter((name) => !kept.includes(name));
      assert.equal(aside.length, 1, `${what}: one file set aside`);
      kept.push(aside[0]);
      assert.equal(readFileSync(join(dataFolder(), aside[0]), 'utf8'), content, `${what}: moved whole`);
      assert.ok(!existsSync(draftsFile()), `${what}: nothing in its place yet`);

      // The next draft goes to a new file; the ones set aside stay as they were.
      await waitForPage(app.driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page');
      const put = await invoke(app.driver, 'keep_project_drafts', {
        folderPath: '/pupil/p',
        changes: { 'index.html': { content: `<p>new after ${what}</p>`, base: '' } },
      });
      assert.deepEqual(put.value, [{ filePath: 'index.html', content: `<p>new after ${what}</p>`, base: '' }]);
      assert.match(readFileSync(draftsFile(), 'utf8'), new RegExp(`new after ${what}`));
      assert.equal(readFileSync(join(dataFolder(), kept[0]), 'utf8'), damaged);
    } finally {
      await app.stop();
    }
  }

  // A sound drafts file is read without a word.
  const app = await startApp({ display: place.display.display, home: place.home });
  try {
    await waitForPage(app.driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page');
    // The notice shows before the event loop runs, so before the page can have loaded.
    assert.equal(windowTitled(place.display.display, NOTICE_TITLE), null);
    const drafts = await invoke(app.driver, 'keep_project_drafts', { folderPath: '/pupil/p', changes: {} });
    assert.deepEqual(drafts.value, [{ filePath: 'index.html', content: '<p>new after oversized</p>', base: '' }]);
    assert.equal(setAside().length, 2);

    // A draft too large to keep is refused, and the pupil is told that it is not kept.
    const big = await inPage(app.driver, `return window.__OVELIN__.core.invoke('keep_project_drafts', {
      folderPath: '/pupil/p', changes: { 'data/big.json': { content: 'x'.repeat(17 * 1024 * 1024), base: '' } } });`);
    assert.deepEqual(big, { ok: false, error: '저장하지 않은 내용이 너무 커서 따로 보관할 수 없습니다(16MB까지): data/big.json', type: 'string' });
    await answerWindowDialog(place.display.display, NOTICE_TITLE, 'Return');
    const still = await invoke(app.driver, 'keep_project_drafts', { folderPath: '/pupil/p', changes: {} });
    assert.deepEqual(still.value, [{ filePath: 'index.html', content: '<p>new after oversized</p>', base: '' }]);

    // Something in the lock file's place: the drafts are not kept in the file, which the
    // pupil is told once, and told again once they are.
    const lock = join(dataFolder(), 'drafts.json.lock');
    rmSync(lock);
    mkdirSync(join(lock, 'in-the-way'), { recursive: true });
    const change = (text) =>
      inPage(app.driver, `return window.__OVELIN__.core.invoke('keep_project_drafts', {
        folderPath: '/pupil/p', changes: { 'index.html': { content: ${JSON.stringify(text)}, base: '' } } });`);
    const refused = await change('<p>not kept</p>');
    assert.equal(refused.ok, false);
    assert.match(refused.error, /^저장하지 않은 내용을 보관할 수 없습니다: /);
    await answerWindowDialog(place.display.display, NOTICE_TITLE, 'Return');
    assert.equal((await change('<p>still not kept</p>')).ok, false);
    rmSync(lock, { recursive: true });
    assert.equal((await change('<p>kept again</p>')).ok, true);
    await answerWindowDialog(place.display.display, NOTICE_TITLE, 'Return');
    assert.match(readFileSync(draftsFile(), 'utf8'), /kept again/);
    assert.equal(windowTitled(place.display.display, NOTICE_TITLE), null);
  } finally {
    await app.stop();
  }
});
