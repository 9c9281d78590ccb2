// The editor inside the workspace page itself: a new project opens its
// index.html in the code editor from our own origin, read-only until the edit
// toggle, and Ctrl+S writes the open file through the page's own save.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';

const site = useSite();

// The directory picker answers with a folder of the origin-private file
// system, so the project's files can be read back.
async function newFolderProject(page, name, starter) {
  await page.addInitScript(() => {
    window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('desk', { create: true });
  });
  await page.goto(site.url('index.html'));
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', name);
  await page.click('#new-project-next');
  await page.click(`[data-starter-mode="${starter}"]`);
  await page.click('#choose-project-location');
  await page.click('.project-created-confirm');
}

const readProjectFile = (page, folder, path) =>
  page.evaluate(async ([folder, path]) => {
    const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('desk');
    const project = await root.getDirectoryHandle(folder);
    return (await (await project.getFileHandle(path)).getFile()).text();
  }, [folder, path]);

test('a new project edits in the code editor from our origin and Ctrl+S writes the file', async () => {
  const page = await site.newPage();
  const requests = [];
  const logs = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => logs.push(message.text()));
  await newFolderProject(page, '우리 반 소개', 'split');
  await page.waitForSelector('#monaco-editor-container .monaco-editor');
  assert.equal(await page.textContent('#active-tab-name'), 'index.html');
  assert.equal(await page.$eval('#monaco-editor-container', (el) => el.classList.contains('read-only-mask')), true);
  assert.ok(requests.includes(site.url('monaco/vs/editor/editor.main.js')));
  assert.deepEqual(page.blocked, []);

  // Read-only until the edit toggle.
  await page.click('#monaco-editor-container .view-lines');
  await page.keyboard.type('x');
  assert.equal(await page.evaluate(() => window.monaco.editor.getEditors()[0].getValue()), '');

  await page.click('#btn-toggle-edit');
  assert.equal(await page.$eval('#monaco-editor-container', (el) => el.classList.contains('read-only-mask')), false);
  await page.click('#monaco-editor-container .view-lines');
  await page.keyboard.type('<p>우리 반</p>');
  await page.waitForSelector('#btn-save-file:not([disabled])');
  assert.equal(await readProjectFile(page, '우리 반 소개', 'index.html'), '');
  await page.keyboard.press('Control+s');
  await page.waitForSelector('#btn-save-file[disabled]');
  assert.equal(await readProjectFile(page, '우리 반 소개', 'index.html'), '<p>우리 반</p>');
  assert.ok(logs.includes('[Manual Save] "index.html" 파일이 디스크에 성공적으로 보관되었습니다.'));
  assert.deepEqual(page.errors, []);
});
