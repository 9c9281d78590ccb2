// A desktop project whose files another program changes while the window has
// it open: a save over a file changed on disk asks first (cancel, keep the
// pupil's text, load the disk's), a create over a file made on disk refuses
// and shows that file, and a file opened from the list shows what the disk
// holds now, as does the preview after a switch or a return that found changes.
// Every step is checked on disk.
import assert from 'node:assert/strict';
import { readFileSync, unlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { answerPageDialog, click as clickIn, previewSays, waitForPage as waitForPageIn } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();

const project = () => join(ctx.home.desktop, '오벨린 스쿨 프로젝트', '바뀌는 파일');
const onDisk = (name) => readFileSync(join(project(), name), 'utf8');
const writeOutside = (name, text) => writeFileSync(join(project(), name), text);
const script = (body, ...args) => ctx.driver.executeScript(body, ...args);
const waitForPage = (condition, what, timeoutMs) => waitForPageIn(ctx.driver, condition, what, timeoutMs);
const click = (selector) => clickIn(ctx.driver, selector);

const editorText = () => script('return window.monaco.editor.getEditors()[0].getModel().getValue()');
const badge = () => script("return document.getElementById('sync-status').textContent");
const saveLabel = () => script("return document.getElementById('btn-save-file').textContent");
const activeTab = () => script("return document.getElementById('active-tab-name').textContent");

// Types at the end of the open file, as the pupil would.
async function typeAtEnd(text) {
  await script('const e = window.monaco.editor.getEditors()[0]; const m = e.getModel(); e.setPosition(m.getPositionAt(m.getValueLength())); e.focus();');
  const input = await ctx.driver.findElement(By.css('#monaco-editor-container .monaco-editor textarea'));
  await input.sendKeys(text);
  await waitForPage("document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking');
}

// Saves, and answers the question about the file changed on disk with the
// button given.
async function saveAndAnswer(button) {
  await click('#btn-save-file');
  await waitForPage("document.querySelector('.file-changed-modal')", 'the changed-on-disk question');
  const question = await script("return document.querySelector('.file-changed-modal').innerText");
  assert.match(question, /index\.html/);
  assert.match(question, /다른 프로그램이 컴퓨터의 파일을 바꾸었거나 지웠습니다/);
  await click(button);
}

test('a project "바뀌는 파일" with index.html alone, its first text saved', async () => {
  await waitForPage("document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  await click('#btn-new-project');
  await ctx.driver.findElement(By.id('new-project-name')).sendKeys('바뀌는 파일');
  await click('#new-project-next');
  await click('[data-starter-mode="single"]');
  await click('.project-created-confirm');
  await waitForPage("document.querySelector('#monaco-editor-container .monaco-editor')", 'the code editor', 60000);
  await click('#btn-toggle-edit');
  await typeAtEnd('<p>pupil v1');
  await click('#btn-save-file');
  await waitForPage("document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료'", 'the saved badge');
  assert.equal(onDisk('index.html'), await editorText());
});

test('a save over a file rewritten by another program asks, and each answer keeps what it says', async () => {
  const mine = await editorText();
  writeOutside('index.html', '<p>written by another program</p>');
  await typeAtEnd('!');

  // Cancel: neither text is lost, the edit stays unsaved.
  await saveAndAnswer('#file-changed-cancel');
  await waitForPage("!document.querySelector('.file-changed-modal')", 'the question to close');
  assert.equal(onDisk('index.html'), '<p>written by another program</p>');
  assert.equal(await editorText(), `${mine}!`);
  assert.equal(await saveLabel(), '저장*');
  assert.equal(await badge(), '변경 사항 저장 필요');

  // Keep my text: the pupil's text replaces the disk's.
  await saveAndAnswer('#file-changed-overwrite');
  await waitForPage("document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료'", 'the saved badge');
  assert.equal(onDisk('index.html'), `${mine}!`);
  assert.equal(await saveLabel(), '저장');

  // The next save of an untouched disk asks nothing.
  await typeAtEnd('?');
  await click('#btn-save-file');
  await waitForPage("document.getElementById('btn-save-file').textContent === '저장'", 'the save to settle');
  assert.equal(onDisk('index.html'), `${mine}!?`);

  // Load the disk's text: the editor shows it, nothing is written, nothing is left unsaved.
  writeOutside('index.html', '<p>other v2</p>');
  await typeAtEnd('#');
  await saveAndAnswer('#file-changed-load');
  await waitForPage("window.monaco.editor.getEditors()[0].getModel().getValue() === '<p>other v2</p>'", 'the disk text in the editor');
  assert.equal(onDisk('index.html'), '<p>other v2</p>');
  assert.equal(await saveLabel(), '저장');
});

test('a save over a file removed by another program asks too, and keeping the text puts it back', async () => {
  unlinkSync(join(project(), 'index.html'));
  await typeAtEnd('+');
  await saveAndAnswer('#file-changed-overwrite');
  await waitForPage("document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료'", 'the saved badge');
  assert.equal(onDisk('index.html'), '<p>other v2</p>+');
});

test('"style.css 추가" over a style.css made outside refuses, and shows that file as it is', async () => {
  writeOutside('style.css', 'body { color: red; }');
  await click('#btn-add-style-file');
  assert.equal(await answerPageDialog(ctx.driver, true), 'style.css 파일이 이미 있습니다.');
  await waitForPage("document.getElementById('active-tab-name').textContent === 'style.css'", 'style.css to open');
  assert.equal(onDisk('style.css'), 'body { color: red; }');
  assert.equal(await editorText(), 'body { color: red; }');
  assert.ok(await script("return Boolean(document.querySelector('#file-list [data-path=\"style.css\"]'))"));
});

test('"원하는 파일명" over an about.html made outside refuses the same way', async () => {
  writeOutside('about.html', '<h1>made outside</h1>');
  await click('#btn-new-file');
  assert.equal(await answerPageDialog(ctx.driver, 'about.html'), '새로 만들 파일 이름을 적어 주세요. (예: about.html 또는 memo.txt)');
  assert.equal(await answerPageDialog(ctx.driver, true), 'about.html 파일이 이미 있습니다.');
  await waitForPage("document.getElementById('active-tab-name').textContent === 'about.html'", 'about.html to open');
  assert.equal(onDisk('about.html'), '<h1>made outside</h1>');
  assert.equal(await editorText(), '<h1>made outside</h1>');
});

test('a file changed outside since the project was read opens with the text on disk', async () => {
  // style.css was shown once already (its editor model holds the old text).
  writeOutside('style.css', 'body { color: blue; }');
  await click('#file-list .file-item[data-path="style.css"]');
  await waitForPage("document.getElementById('active-tab-name').textContent === 'style.css'", 'style.css to open');
  await waitForPage("window.monaco.editor.getEditors()[0].getModel().getValue() === 'body { color: blue; }'", 'the disk text');
  assert.equal(await saveLabel(), '저장');
  assert.equal(await activeTab(), 'style.css');
});

const inList = (path) => script('return Boolean(document.querySelector(`#file-list [data-path="${arguments[0]}"]`))', path);

test('a switch finds what another program did since the last read: the same length rewritten, a file made, a file removed', async () => {
  // The same length as before: the time tells the change.
  writeOutside('about.html', '<h1>MADE OUTSIDE</h1>');
  writeOutside('extra.html', '<p>new</p>');
  await click('#file-list .file-item[data-path="about.html"]');
  await waitForPage("window.monaco.editor.getEditors()[0].getModel().getValue() === '<h1>MADE OUTSIDE</h1>'", 'the rewritten text');
  assert.equal(await activeTab(), 'about.html');
  assert.ok(await inList('extra.html'), 'the file made outside is listed');

  unlinkSync(join(project(), 'extra.html'));
  await click('#file-list .file-item[data-path="extra.html"]');
  assert.equal(
    await answerPageDialog(ctx.driver, true),
    '"extra.html" 파일이 컴퓨터의 프로젝트 폴더에 없습니다. 다른 프로그램이 옮기거나 지웠을 수 있습니다.',
  );
  await waitForPage("!document.querySelector('#file-list [data-path=\"extra.html\"]')", 'the removed file to leave the list');
  assert.equal(await activeTab(), 'about.html');
});

test('a return to the window finds a change of the open file and of the list', async () => {
  writeOutside('about.html', '<h1>changed while away</h1>');
  writeOutside('later.html', '<p>later</p>');
  // What WebKit sends the page when its window is focused again.
  await script("window.dispatchEvent(new Event('focus'))");
  await waitForPage("window.monaco.editor.getEditors()[0].getModel().getValue() === '<h1>changed while away</h1>'", 'the open file as the disk holds it');
  await waitForPage("document.querySelector('#file-list [data-path=\"later.html\"]')", 'the new file in the list');
  assert.equal(await saveLabel(), '저장');
  assert.equal(onDisk('index.html'), '<p>other v2</p>+');
});

// The text of the page that the preview frame shows, once it has loaded.
const previewText = () => previewSays(ctx.driver, "document.readyState === 'complete' ? document.body.innerText.trim() : null");

test('the preview shows an index.html rewritten by another program after a return or a switch', async () => {
  const cases = [
    ['a return to the window', 'seen after the return', () => script("window.dispatchEvent(new Event('focus'))")],
    ['a switch to another file', 'seen after a switch', () => click('#file-list .file-item[data-path="style.css"]')],
  ];
  for (const [what, text, comeBack] of cases) {
    writeOutside('index.html', `<p>${text}</p>`);
    await comeBack();
    await waitUntil(async () => (await previewText()) === text, 30000, 150, `${what}: the preview to show the rewritten index.html`);
  }
  assert.equal(await activeTab(), 'style.css');
});
