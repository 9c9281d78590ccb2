// The scripts of a browser project's preview, built in memory, in Chromium:
// each runs when it would on a server (deferred and module scripts after the
// document is parsed, in document order; async ones once loaded), classic
// ones with their globals; and an error in index.html or in a script file
// shows that file and line in the console, where "코드 위치 열기" puts the
// caret.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { caretPlace, openBrowserProject, waitForPreviewText } from './workspace-support.js';

const site = useSite();

// Line 15, column 5 of index.html throws; so does line 3, column 5 of
// js/second.js. The deferred scripts in head touch the body.
const FILES = {
  'index.html': [
    '<!doctype html>',
    '<html>',
    '<head>',
    '<meta charset="utf-8">',
    '<script src="js/first.js" defer></script>',
    '<script type="module" src="js/module.js"></script>',
    '<script src="js/second.js" defer></script>',
    '<script src="js/late.js" async></script>',
    // Async scripts hold the load event back: after it, every script ran.
    '<script>window.order = ["head"]; addEventListener("load", () => setTimeout(() => (document.getElementById("out").textContent = "모두 실행됨")));</script>',
    '</head>',
    '<body>',
    '<p id="out">준비</p>',
    '<script src="js/inline.js"></script>',
    '<script>order.push("body");',
    '    notDefinedInPage();',
    '</script>',
    '</body>',
    '</html>',
  ].join('\n'),
  // A classic script's top-level declarations are the page's globals.
  'js/first.js': [
    'document.body.dataset.first = document.getElementById("out").textContent;',
    'var fromFirst = "global";',
    'function firstHelper() { return "helper"; }',
    'order.push("first");',
  ].join('\n'),
  // import.meta parses only in a module.
  'js/module.js': 'order.push(typeof import.meta === "object" && this === undefined ? "module" : "not a module");\nexport {};',
  'js/second.js': ['order.push("second " + fromFirst + " " + firstHelper() + " " + document.currentScript.dataset.ovelinSource);', '', '    notDefinedInFile();'].join('\n'),
  'js/late.js': 'order.push("async");',
  // Run at its place, before the body's inline script; its text holds a closing tag.
  'js/inline.js': 'order.push("at its place"); document.body.dataset.closing = "</script>";',
};

// The project's record is given FILES, then the project is opened from the
// recent list, as a pupil comes back to it.
function openFixture() {
  return openBrowserProject(site, '스크립트 확인', FILES);
}

async function errorEntries(page) {
  return page.$$eval('#console-logs .log-item.error', (items) =>
    items.map((item) => ({
      id: Number(item.dataset.consoleEntryId),
      place: item.querySelector('.log-location')?.textContent ?? '',
      buttons: [...item.querySelectorAll('button')].map((b) => b.textContent),
      message: item.querySelector('.log-message').textContent,
    })),
  );
}

test('deferred, module and async scripts run when a served page runs them, and errors name their file and line', async () => {
  const page = await openFixture();
  await waitForPreviewText(page, '모두 실행됨');
  const frame = await (await page.$('#preview-frame')).contentFrame();
  const seen = await frame.evaluate(() => ({
    order: window.order,
    first: document.body.dataset.first,
    closing: document.body.dataset.closing,
  }));
  // The async script runs once loaded: anywhere after the first inline script.
  assert.deepEqual(
    seen.order.filter((step) => step !== 'async'),
    ['head', 'at its place', 'body', 'first', 'module', 'second global helper js/second.js'],
  );
  assert.equal(seen.order.filter((step) => step === 'async').length, 1);
  assert.equal(seen.first, '준비', 'the deferred script in head found the body');
  assert.equal(seen.closing, '</script>');

  await page.waitForFunction(() => document.querySelectorAll('#console-logs .log-item.error').length === 2, null, { timeout: 30_000 });
  const errors = await errorEntries(page);
  const inPage = errors.find((e) => e.message.includes('notDefinedInPage'));
  const inFile = errors.find((e) => e.message.includes('notDefinedInFile'));
  const open = ['이 오류를 AI 질문으로 복사', '코드 위치 열기'];
  assert.deepEqual([inPage?.place, inPage?.buttons], ['index.html · 15줄 5칸', open]);
  assert.deepEqual([inFile?.place, inFile?.buttons], ['js/second.js · 3줄 5칸', open]);

  for (const [entry, place] of [
    [inFile, ['js/second.js', 3, 5]],
    [inPage, ['index.html', 15, 5]],
  ]) {
    await page.click(`[data-console-open-location="${entry.id}"]`);
    await page.waitForFunction(`JSON.stringify((${caretPlace})()) === ${JSON.stringify(JSON.stringify(place))}`);
  }
});
