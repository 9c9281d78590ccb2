// A desktop project's preview in the real window, where it differs from the browser
// edition's: the page has its own address as served (no query of ours in
// location.search), a form sent without preventDefault loads the project's page again,
// as served, an edit still shows at that same address, and a file the page asks for that the project lacks (one named by a script, one
// named only by a stylesheet rule) is named in the pupil's console.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { appendToEditor, click, newProjectWithFiles, previewSays, waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const NAME = 'preview-forms';

const FILES = {
  'index.html': [
    '<!doctype html>',
    '<html lang="ko">',
    '<head><meta charset="utf-8"><style>#tile { width: 4px; height: 4px; background-image: url(img/tile.png); }</style></head>',
    '<body>',
    '<form><input name="answer" value="3"><button id="send">제출</button></form>',
    '<div id="tile"></div>',
    '<script>',
    "sessionStorage.setItem('loads', String(Number(sessionStorage.getItem('loads') || 0) + 1));",
    "var picture = new Image(); picture.onerror = function () { window.failed = true; }; picture.src = 'img/gone.png';",
    '</script>',
    '</body>',
    '</html>',
    '',
  ].join('\n'),
};

const consoleTexts = "[...document.querySelectorAll('#console-logs .log-item .log-message')].map((item) => item.textContent)";

let loads;

test('files the page asks for that the project lacks are named in the console', async () => {
  const { driver } = ctx;
  await newProjectWithFiles(driver, ctx.home, NAME, FILES);

  // The first load of the project's page: its missing picture fails in the page.
  loads = await waitUntil(
    async () => {
      const seen = await previewSays(driver, "document.readyState === 'complete' && window.failed === true && document.getElementById('send') ? Number(sessionStorage.getItem('loads')) : null");
      return seen || null;
    },
    30000,
    150,
    'the project page with its failed picture',
  );
  const named = await waitForPage(
    driver,
    `(() => { const texts = ${consoleTexts}; return ['img/gone.png', 'img/tile.png'].every((path) => texts.includes('파일을 찾을 수 없습니다: ' + path)) && texts; })()`,
    'the missing files in the console',
  );
  assert.ok(named.every((text) => !text.includes('index.html')), JSON.stringify(named));
  assert.equal(await previewSays(driver, 'location.search'), '');
});

test('a form sent without preventDefault loads the project\'s page again, with its fields', async () => {
  const { driver } = ctx;
  await driver.switchTo().frame(await driver.findElement(By.id('preview-frame')));
  // Pressed by the page's script: WebDriver's own click does not reach a button
  // inside the frame here.
  await driver.executeScript("document.getElementById('send').click()");
  await driver.switchTo().defaultContent();
  const sent = await waitUntil(
    async () => {
      const seen = await previewSays(driver, "document.readyState === 'complete' && document.getElementById('send') ? [Number(sessionStorage.getItem('loads')), location.search] : null");
      return seen && seen[0] > loads ? seen : null;
    },
    30000,
    150,
    'the page loaded again by the form',
  ).catch(async (error) => {
    error.message += `; the frame shows ${await previewSays(driver, "location.href + ' ' + sessionStorage.getItem('loads') + ' ' + document.body.innerHTML.slice(0, 300)")}; the frame's sandbox ${await driver.executeScript("return document.getElementById('preview-frame').getAttribute('sandbox') + ' ' + document.getElementById('preview-frame').src")}`;
    throw error;
  });
  assert.deepEqual(sent, [loads + 1, '?answer=3']);
});

test('an edit shows in the preview, at the page\'s own address', async () => {
  const { driver } = ctx;
  await click(driver, '#file-list [data-path="index.html"]');
  await waitForPage(driver, "window.monaco?.editor.getEditors()[0]?.getModel()?.getValue().includes('id=\"send\"')", 'index.html in the editor');
  await click(driver, '#btn-toggle-edit');
  await appendToEditor(driver, '<p id="edited">고침</p>');
  const shown = await waitUntil(
    () => previewSays(driver, "document.getElementById('edited') ? [document.getElementById('edited').textContent, location.search] : null"),
    30000,
    150,
    'the edit in the preview',
  );
  assert.deepEqual(shown, ['고침', '']);
});
