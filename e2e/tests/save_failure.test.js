// A save that fails says why, and the program lives on: here the program's own process
// is given a file-size limit (prlimit --fsize) once it runs, so the save's write passes
// it. Only that process: WebKit's web processes pass the saved text between them in
// files of its size, and under the limit the save would never reach the program. The
// old file stays as it was and no temporary file of the save is left in the folder.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startApp } from '../harness/app.js';
import { execFileSync } from 'node:child_process';
import { answerPageDialog, click, waitForPage } from '../harness/page.js';
import { alive } from '../harness/processes.js';
import { usePlace } from '../harness/run.js';

const ROOT = '오벨린 스쿨 프로젝트';
// Far above what the program and its web processes write for themselves, far below
// the text saved.
const FILE_SIZE_LIMIT = 1 << 20;
const SAVE_ALERT = '파일을 컴퓨터의 프로젝트 폴더에 저장하지 못했습니다. 폴더 접근 권한이 유지되고 있는지 확인해 주세요.';

const place = usePlace();

test('a save past the file-size limit is refused with its cause; the program, the old file and the folder stay as they were', async () => {
  const app = await startApp({ display: place.display.display, home: place.home });
  const { driver } = app;
  try {
    execFileSync('prlimit', ['--pid', String(app.programPid()), `--fsize=${FILE_SIZE_LIMIT}`]);
    await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page');
    await click(driver, '#btn-new-project');
    await driver.findElement(By.id('new-project-name')).sendKeys('big-page');
    await click(driver, '#new-project-next');
    await click(driver, '[data-starter-mode="single"]');
    await click(driver, '.project-created-confirm');
    await waitForPage(driver, "document.querySelector('#monaco-editor-container .monaco-editor')", 'the code editor', 60000);
    await click(driver, '#btn-toggle-edit');
    const folder = join(place.home.desktop, ROOT, 'big-page');

    // A first small save, so the old content is known.
    await driver.findElement(By.css('#monaco-editor-container textarea')).sendKeys('<p>small</p>');
    await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking');
    await click(driver, '#btn-save-file');
    await waitForPage(driver, "document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료'", 'the first save');
    assert.equal(readFileSync(join(folder, 'index.html'), 'utf8'), '<p>small</p>');

    await driver.executeScript(
      "window.monaco.editor.getEditors()[0].getModel().setValue('<p>' + 'x'.repeat(arguments[0]) + '</p>')",
      2 * FILE_SIZE_LIMIT,
    );
    await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking');
    await click(driver, '#btn-save-file');
    assert.equal(
      await answerPageDialog(driver, true),
      `${SAVE_ALERT}\n\n원인: 파일이 너무 커서 저장할 수 없습니다. 허용된 파일 크기를 넘었습니다.`,
    );
    assert.equal(await driver.executeScript("return document.getElementById('sync-status').textContent"), '저장 실패 (파일이 너무 큼)');
    assert.equal(await driver.executeScript("return document.getElementById('btn-save-file').textContent"), '저장*');
    assert.ok(alive(app.programPid()), 'the program is alive');
    assert.equal(app.exitCode(), null);
    assert.equal(readFileSync(join(folder, 'index.html'), 'utf8'), '<p>small</p>');
    assert.deepEqual(readdirSync(folder), ['index.html']);
  } finally {
    await app.stop();
  }
});
