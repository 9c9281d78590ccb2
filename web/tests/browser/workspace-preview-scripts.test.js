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

// Scripts that do not parse, each on line 3 of its file (index.html's own
// inline ones on lines 12 and 15), and what the console gives for each: the
// file, line and column, the engine's own words, and the button.
const UNPARSED = {
  'index.html': [
    '<!doctype html>',
    '<html>',
    '<head>',
    '<meta charset="utf-8">',
    '<script src="script.js"></script>',
    '<script src="deferred.js" defer></script>',
    '<script type="module" src="js/app.js"></script>',
    '<script type="module" src="js/entry.js"></script>',
    '</head>',
    '<body>',
    '<p id="out">준비</p>',
    '<script>console.log("안쪽";</script>',
    '<script type="module">',
    '  // 모듈',
    '  console.log("모듈";',
    '</script>',
    '<script>addEventListener("load", () => (document.getElementById("out").textContent = "끝"));</script>',
    '</body>',
    '</html>',
  ].join('\n'),
  'script.js': 'const greeting = "안녕";\n\nconsole.log("안녕!";\n',
  'deferred.js': '// 나중에\n\n  console.log("나중";\n',
  'js/app.js': 'export const x = 1;\n\nconsole.log("앱";\n',
  // Imports a module that does not parse: the error names that module.
  'js/entry.js': 'import { y } from "../lib/broken.js";\nconsole.log(y);\n',
  'lib/broken.js': 'export const y = 2;\n\nconsole.log("고장";\n',
};

const UNPARSED_PLACES = [
  ['script.js', 'script.js · 3줄 13칸'],
  ['deferred.js', 'deferred.js · 3줄 15칸'],
  ['js/app.js', 'js/app.js · 3줄 13칸'],
  ['lib/broken.js', 'lib/broken.js · 3줄 13칸'],
  ['index.html, inline classic', 'index.html · 12줄 21칸'],
  ['index.html, inline module', 'index.html · 15줄 15칸'],
];

test('a script that does not parse, classic or module, inline or from a file, names its file, line and column in the engine\'s own words', async () => {
  const page = await openBrowserProject(site, '문법 오류', UNPARSED);
  await waitForPreviewText(page, '끝');
  await page.waitForFunction((count) => document.querySelectorAll('#console-logs .log-item.error').length >= count, UNPARSED_PLACES.length, { timeout: 30_000 });
  const errors = await errorEntries(page);
  const open = ['이 오류를 AI 질문으로 복사', '코드 위치 열기'];
  assert.deepEqual(errors.map((e) => e.place).sort(), UNPARSED_PLACES.map(([, place]) => place).sort());
  for (const entry of errors) {
    assert.deepEqual([entry.place, entry.buttons, entry.message], [entry.place, open, 'Uncaught SyntaxError: missing ) after argument list']);
  }
  for (const [file, line, column] of [['script.js', 3, 13], ['index.html', 15, 15]]) {
    const entry = errors.find((e) => e.place === `${file} · ${line}줄 ${column}칸`);
    await page.click(`[data-console-open-location="${entry.id}"]`);
    await page.waitForFunction(`JSON.stringify((${caretPlace})()) === ${JSON.stringify(JSON.stringify([file, line, column]))}`);
  }
  await page.context().close();
});

// Modules that import project files, as a served page's would: relative to
// the importing file and from the project's root, a cycle, a dynamic
// import, a JSON module, and one module imported twice (run once).
const MODULES = {
  'index.html': [
    '<!doctype html>',
    '<html>',
    '<body>',
    '<p id="out">준비</p>',
    '<script type="module" src="js/app.js"></script>',
    '<script type="module">',
    'import { count } from "./js/util.js";',
    'import("./lib/late.js").then((late) => { window.steps.push(late.word + " " + count()); document.getElementById("out").textContent = window.steps.join(", "); });',
    '</script>',
    '</body>',
    '</html>',
  ].join('\n'),
  'js/app.js': 'import { count, twice } from "./util.js";\nimport data from "/data.json" with { type: "json" };\nwindow.steps = ["app " + count() + " " + twice(data.n)];\n',
  'js/util.js': 'import { double } from "../lib/math.js";\nlet runs = 0;\nruns += 1;\nexport const count = () => runs;\nexport const twice = (n) => double(n);\n',
  'lib/math.js': 'import { name } from "./cycle.js";\nexport const double = (n) => n * 2;\nexport const mathName = "math";\nwindow.cycleName = () => name;\n',
  'lib/cycle.js': 'import { mathName } from "./math.js";\nexport const name = "cycle";\nexport const seen = () => mathName;\n',
  'lib/late.js': 'export const word = "late";\nsetTimeout(() => notDefinedInModule());\n',
  'data.json': '{ "n": 21 }\n',
};

test('modules import project files relative to their own file or the root, each run once, and a module\'s runtime error names its file', async () => {
  const page = await openBrowserProject(site, '모듈 가져오기', MODULES);
  await waitForPreviewText(page, 'app 1 42, late 1');
  const frame = await (await page.$('#preview-frame')).contentFrame();
  assert.equal(await frame.evaluate(() => window.cycleName()), 'cycle');
  await page.waitForFunction(() => document.querySelectorAll('#console-logs .log-item.error').length === 1, null, { timeout: 30_000 });
  const [error] = await errorEntries(page);
  assert.deepEqual([error.place, error.buttons], ['lib/late.js · 2줄 18칸', ['이 오류를 AI 질문으로 복사', '코드 위치 열기']]);
  assert.match(error.message, /notDefinedInModule is not defined/);
  await page.context().close();
});
