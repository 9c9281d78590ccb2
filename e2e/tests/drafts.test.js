// Unsaved text outlives the program: typed into a desktop project, it reaches the
// program's drafts file within moments; after the program is killed (kill -9) and
// started again on the same home, opening the project offers it back. The restored file
// shows as unsaved, the disk is untouched until the pupil saves, and a file that
// changed on disk meanwhile is said.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startApp } from '../harness/app.js';
import { answerPageDialog, click, waitForPage } from '../harness/page.js';
import { alive, waitUntil } from '../harness/processes.js';
import { pickFolder } from '../harness/window.js';
import { usePlace } from '../harness/run.js';

const TYPED = 'my unsaved paragraph';

const place = usePlace();

const draftsFile = () => join(place.home.data, 'com.kestrane.ovelinschool.launcher', 'drafts.json');
const script = (driver, body) => driver.executeScript(body);

// Opens the folder through the folder picker, as a pupil opens an existing project.
async function openFolder(driver, folder) {
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page');
  await click(driver, '#web-start');
  await click(driver, '#modal-confirm');
  await pickFolder(place.display.display, '프로젝트 폴더를 선택하세요', folder);
  await click(driver, '#folder-check-confirm');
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
    await openFolder(driver, folder);
    assert.equal(
      await answerPageDialog(driver, true),
      [
        '저장하지 않은 변경 사항이 남아 있습니다. 되살릴까요?',
        '',
        '- index.html (그 사이 컴퓨터의 파일이 바뀌었습니다. 되살리면 바뀐 내용 대신 저장하지 않은 내용이 보입니다.)',
        '',
        '되살린 파일은 저장하기 전까지 컴퓨터의 파일을 바꾸지 않습니다.',
        '취소를 누르면 남아 있던 변경 사항을 버립니다.',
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
