// The workspace page in the real window: a project created on the Desktop,
// edited and saved, a file renamed and one deleted, an existing folder opened
// through the folder picker, and "브라우저로 열기" serving the project on
// localhost (the URL recorded by the fake xdg-open). Every step is checked on
// disk.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { unfoldSidebarFor, answerPageDialog, waitForPage as waitForPageIn } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { pickFolder } from '../harness/window.js';

const ctx = useApp();
const ROOT = '오벨린 스쿨 프로젝트';

const project = () => join(ctx.home.desktop, ROOT, '우리 반 소개');
const script = (body, ...args) => ctx.driver.executeScript(body, ...args);

const waitForPage = (condition, what, timeoutMs) => waitForPageIn(ctx.driver, condition, what, timeoutMs);

async function click(selector) {
  const element = await waitUntil(
    async () => (await ctx.driver.findElements(By.css(selector)))[0],
    20000,
    150,
    `${selector} to exist`,
  );
  await unfoldSidebarFor(ctx.driver, element);
  await element.click();
}

// Answers the page's next browser dialog; gives its text.
const answerDialog = (answer) => answerPageDialog(ctx.driver, answer);

// Throws unless no browser dialog is showing.
async function assertNoDialog(what) {
  const shown = await ctx.driver.switchTo().alert().then(
    (dialog) => dialog.getText(),
    () => null,
  );
  assert.equal(shown, null, `no dialog ${what}`);
}

const editorText = () => script('return window.monaco.editor.getEditors()[0].getModel().getValue()');
const activeTab = () => script("return document.getElementById('active-tab-name').textContent");
const fileList = () => script("return [...document.querySelectorAll('#file-list .file-item')].map((item) => item.dataset.path)");

test('a new project "우리 반 소개" with the split starter is made on the Desktop', async () => {
  await waitForPage("document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  assert.equal(await script("return document.getElementById('device-kind-label').textContent"), '데스크톱 앱');
  await click('#btn-new-project');
  const name = await ctx.driver.findElement(By.id('new-project-name'));
  await name.sendKeys('우리 반 소개');
  await click('#new-project-next');
  await click('[data-starter-mode="split"]');
  await waitForPage("document.querySelector('.project-created-modal')", 'the created-project notice');
  const notice = await script("return document.querySelector('.project-created-modal').innerText");
  assert.match(notice, /바탕화면 > 오벨린 스쿨 프로젝트 > 우리 반 소개/);
  await click('.project-created-confirm');

  assert.deepEqual(readdirSync(project()).sort(), ['index.html', 'script.js', 'style.css']);
  for (const file of ['index.html', 'style.css', 'script.js']) assert.equal(readFileSync(join(project(), file), 'utf8'), '');
  assert.deepEqual(await fileList(), ['index.html', 'script.js', 'style.css']);
  assert.equal(await activeTab(), 'index.html');
  assert.equal(await script("return document.getElementById('project-mode-badge').textContent"), '실제 폴더 · localhost 가능');
});

test('an edit is saved to the file on disk', async () => {
  // The code editor, loaded from the program's own files: the plain text area
  // would mean that load failed.
  await waitForPage("document.querySelector('#monaco-editor-container .monaco-editor')", 'the code editor', 60000);
  assert.equal(await script("return document.querySelector('textarea.basic-code-editor')"), null);
  assert.equal(await script('return typeof window.monaco?.editor?.getEditors'), 'function');
  await click('#btn-toggle-edit');
  const input = await ctx.driver.findElement(By.css('#monaco-editor-container .monaco-editor textarea'));
  await input.sendKeys('Hello 우리 반');
  await waitForPage("document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking');
  await click('#btn-save-file');
  await waitForPage("document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료'", 'the saved badge');
  assert.equal(readFileSync(join(project(), 'index.html'), 'utf8'), 'Hello 우리 반');
  assert.equal(await editorText(), 'Hello 우리 반');
});

test('a file is renamed and another deleted, on disk too', async () => {
  await click('#file-list .file-item[data-path="style.css"]');
  await waitForPage("document.getElementById('active-tab-name').textContent === 'style.css'", 'style.css to open');
  await click('#btn-rename-file');
  assert.equal(await answerDialog('theme.css'), '새 파일 이름을 적어 주세요.');
  await waitForPage("document.getElementById('active-tab-name').textContent === 'theme.css'", 'the renamed file to open');
  assert.ok(existsSync(join(project(), 'theme.css')));
  assert.ok(!existsSync(join(project(), 'style.css')));

  await click('#file-list .file-item[data-path="script.js"]');
  await waitForPage("document.getElementById('active-tab-name').textContent === 'script.js'", 'script.js to open');
  await click('#btn-delete-file');
  assert.equal(await answerDialog(true), '"script.js" 파일을 삭제할까요?\n\n삭제하면 되돌리기 어렵습니다.');
  await waitForPage("!document.querySelector('#file-list [data-path=\"script.js\"]')", 'the file list without script.js');
  assert.deepEqual(readdirSync(project()).sort(), ['index.html', 'theme.css']);
  assert.deepEqual(await fileList(), ['index.html', 'theme.css']);
});

test('"브라우저로 열기" serves the project on localhost and opens the browser there', async () => {
  await click('#btn-open-browser');
  // Waited on at xdg-open, not in the address box: a render of the in-app preview that
  // lands after the press's answer writes its own label over the address there.
  const opened = await waitUntil(() => ctx.home.openedUrls().find((call) => call.url.startsWith('http://localhost:')), 30000, 100, 'xdg-open');
  const { url } = opened;
  assert.match(url, /^http:\/\/localhost:\d+\/index\.html$/);
  assert.deepEqual(opened, { count: 1, url });
  const page = await fetch(url.replace('localhost', '127.0.0.1'));
  assert.equal(page.status, 200);
  assert.equal(await page.text(), 'Hello 우리 반');
});

test('an existing folder opens through the folder picker', async () => {
  // ASCII only: the folder dialog is typed into by xdotool.
  // No subfolder either: the dialog's location field would complete into it.
  const folder = join(ctx.home.root, 'picked', 'old-site');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'index.html'), '<h1>old</h1>');
  writeFileSync(join(folder, '.env'), 'x');
  writeFileSync(join(folder, 'notes.docx'), 'x');

  await click('#btn-back-home');
  await click('#web-start');
  await click('#modal-confirm');
  await pickFolder(ctx.display.display, '프로젝트 폴더를 선택하세요', folder);
  await waitForPage("document.querySelector('.folder-check-modal')", 'the folder check');
  assert.deepEqual(await script("return [...document.querySelectorAll('.folder-check-name')].map((n) => n.textContent)"), ['index.html']);
  await click('#folder-check-confirm');
  await waitForPage("document.getElementById('active-tab-name').textContent === 'index.html'", 'index.html to open');
  assert.equal(await script("return document.getElementById('project-title').textContent"), 'old-site');
  assert.equal(await script("return document.getElementById('sync-status').textContent"), '코드 보호 및 서버 대기 중');
  assert.deepEqual(await fileList(), ['index.html']);
});

test('a create that opens another file asks about the unsaved edits first, and saves the file they were made in', async () => {
  const folder = join(ctx.home.root, 'picked', 'old-site');
  const onDisk = (name) => (existsSync(join(folder, name)) ? readFileSync(join(folder, name), 'utf8') : undefined);
  const question = '"index.html" 파일에 저장되지 않은 변경 사항이 있습니다. 저장하고 다른 파일을 열까요?';
  await click('#btn-toggle-edit');
  const input = await ctx.driver.findElement(By.css('#monaco-editor-container .monaco-editor textarea'));
  await input.sendKeys('새 글 ');
  await waitForPage("document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking');
  const edited = await editorText();
  assert.notEqual(edited, '<h1>old</h1>');

  // Keep editing: nothing is created or written, the edits stay unsaved.
  await click('#btn-add-style-file');
  assert.equal(await answerDialog(false), question);
  assert.equal(await activeTab(), 'index.html');
  assert.equal(await script("return document.getElementById('btn-save-file').textContent"), '저장*');
  assert.equal(onDisk('style.css'), undefined);
  assert.equal(onDisk('index.html'), '<h1>old</h1>');

  // Save: index.html reaches the disk, then style.css is made and opened clean.
  await click('#btn-add-style-file');
  assert.equal(await answerDialog(true), question);
  await waitForPage("document.getElementById('active-tab-name').textContent === 'style.css'", 'style.css to open');
  await waitForPage("document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료'", 'the saved badge');
  assert.equal(onDisk('index.html'), edited);
  assert.equal(onDisk('style.css'), '');
  assert.equal(await script("return document.getElementById('btn-save-file').textContent"), '저장');

  // Nothing is left unsaved: back to index.html and home without a question.
  await click('#file-list .file-item[data-path="index.html"]');
  await waitForPage("document.getElementById('active-tab-name').textContent === 'index.html'", 'index.html to open');
  await assertNoDialog('on switching back to index.html');
  assert.equal(await editorText(), edited);
  await click('#btn-back-home');
  await assertNoDialog('on going home');
  await waitForPage("!document.getElementById('home-view').classList.contains('hidden')", 'the home view');
});
