// What the pupil sees in the real window when the program's commands say no: a project
// name that is taken, a file that cannot be made, a save that cannot be written, and
// "브라우저로 열기" on a folder that has gone. Each refusal is made on the real disk in
// a way that holds for root too (the tests may run as root, whom permission bits do not
// stop): a folder that is there already, a folder where a file should be, a project
// folder moved away.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, renameSync, rmSync, rmdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { answerPageDialog, click, pageSays, previewSays, waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const projects = () => join(ctx.home.desktop, '오벨린 스쿨 프로젝트');
const project = () => join(projects(), '거절');

const say = (expression) => pageSays(ctx.driver, expression);
const waitFor = (expression, what, timeoutMs) => waitForPage(ctx.driver, expression, what, timeoutMs);
const fileList = () => say("[...document.querySelectorAll('#file-list .file-item')].map((item) => item.dataset.path)");

async function startNewProject(name) {
  await click(ctx.driver, '#btn-new-project');
  await ctx.driver.findElement(By.id('new-project-name')).sendKeys(name);
  await click(ctx.driver, '#new-project-next');
  await click(ctx.driver, '[data-starter-mode="single"]');
}

test('a project name that is taken is refused with the command\'s own text', async () => {
  await waitFor("document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  mkdirSync(join(projects(), '있는 프로젝트'), { recursive: true });
  await startNewProject('있는 프로젝트');
  assert.equal(
    await answerPageDialog(ctx.driver),
    '새 프로젝트를 만들지 못했습니다.\n\n"있는 프로젝트" 폴더가 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.',
  );
  assert.equal(await say("!document.getElementById('home-view').classList.contains('hidden')"), true);
  assert.deepEqual(readdirSync(join(projects(), '있는 프로젝트')), []);
});

test('a file that cannot be made is refused, and the open file stays', async () => {
  await startNewProject('거절');
  await click(ctx.driver, '.project-created-confirm');
  await waitFor("document.getElementById('active-tab-name').textContent === 'index.html'", 'index.html to open');
  mkdirSync(join(project(), 'style.css'));
  await click(ctx.driver, '#btn-add-style-file');
  // Every create is create-only: anything at the name, a folder too, refuses it.
  assert.equal(await answerPageDialog(ctx.driver), 'style.css 파일이 이미 있습니다.');
  assert.equal(await say("document.getElementById('active-tab-name').textContent"), 'index.html');
  assert.deepEqual(await fileList(), ['index.html']);
  rmdirSync(join(project(), 'style.css'));
});

test('a save that cannot be written keeps the edit unsaved and says so; the next save writes it', async () => {
  await waitFor(
    "document.querySelector('#monaco-editor-container .monaco-editor, #monaco-editor-container textarea.basic-code-editor')",
    'the editor',
    60000,
  );
  await click(ctx.driver, '#btn-toggle-edit');
  await ctx.driver.findElement(By.css('#monaco-editor-container textarea')).sendKeys('<p>지킬 글</p>');
  await waitFor("document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking');

  // A folder in the file's place: the write fails whoever runs the program.
  const file = join(project(), 'index.html');
  rmSync(file);
  mkdirSync(file);
  await click(ctx.driver, '#btn-save-file');
  // The file the page read is gone from its place: the program asks first, and keeping
  // the pupil's text meets the folder.
  await waitFor("document.querySelector('.file-changed-modal')", 'the changed-on-disk question');
  await click(ctx.driver, '#file-changed-overwrite');
  assert.match(
    await answerPageDialog(ctx.driver),
    /^파일을 컴퓨터의 프로젝트 폴더에 저장하지 못했습니다\. 폴더 접근 권한이 유지되고 있는지 확인해 주세요\./,
  );
  assert.match(await say("document.getElementById('sync-status').textContent"), /^저장 실패/);
  assert.equal(await say("document.getElementById('btn-save-file').textContent"), '저장*');

  // With the folder gone the file is still not the one the page read: asked again.
  rmdirSync(file);
  await click(ctx.driver, '#btn-save-file');
  await waitFor("document.querySelector('.file-changed-modal')", 'the changed-on-disk question');
  await click(ctx.driver, '#file-changed-overwrite');
  await waitFor("document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료'", 'the saved badge');
  assert.equal(readFileSync(file, 'utf8'), '<p>지킬 글</p>');
});

test('"브라우저로 열기" on a project folder that was moved shows why, and opens nothing', async () => {
  // The preview takes the last edit first: its render, which waits for typing to pause,
  // writes its own text into the address box too, and would land on top of the press.
  await waitUntil(
    () => previewSays(ctx.driver, "document.body.innerText.includes('지킬 글')"),
    30000,
    150,
    'the preview to show the last edit',
  );
  const previewText = await say("document.getElementById('preview-address').value");
  renameSync(project(), `${project()} (옮김)`);
  await click(ctx.driver, '#btn-open-browser');
  const address = await waitFor(
    `((value) => value !== ${JSON.stringify(previewText)} && !value.includes('준비 중') && value)(document.getElementById('preview-address').value)`,
    'the address box to give the answer of the press',
  );
  assert.equal(address, '브라우저 열기 실패: 프로젝트 폴더를 찾을 수 없습니다.');
  assert.deepEqual(ctx.home.openedUrls(), []);
});
