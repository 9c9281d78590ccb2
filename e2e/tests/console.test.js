// The console panel in the real window: a desktop project whose app.js logs an
// object and a text, logs an error, rejects with one and then throws. The log reaches the panel as the page wrote it;
// the error reaches it with what WebKit gives the frame: on the preview origin its
// place in app.js with "코드 위치 열기"; where WebKit hides another origin's script
// errors from the sandboxed frame, the bare "Script error." with no place.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { click, pageSays, waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { clipboardText, pickFolder } from '../harness/window.js';

const ctx = useApp();
// ASCII and no subfolder: the folder dialog is typed into by xdotool, and its
// location field would complete into a subfolder.
const NAME = 'console-check';

const INDEX = '<!doctype html>\n<html>\n<head>\n<meta charset="utf-8">\n</head>\n<body>\n<p>hi</p>\n<script src="app.js"></script>\n</body>\n</html>\n';
// Twenty lines; line 2 logs an error and line 3 rejects with one, whose
// stacks in WebKit hold only the frames; line 12 throws after a loop.
const APP = Array.from({ length: 20 }, (_, i) => {
  if (i === 0) return "console.log({ a: 1 }, 'x');";
  if (i === 1) return "console.error(new Error('plain boom'));";
  if (i === 2) return "Promise.reject(new RangeError('async boom'));";
  if (i === 11) return '    for (let i = 0; i < 3; i++) {} missingFunction();';
  return `// line ${i + 1}`;
}).join('\n');

const ENTRIES = `[...document.querySelectorAll('#console-logs .log-item')].map((item) => ({
  type: item.className.replace('log-item ', ''),
  label: item.querySelector('.log-level').textContent,
  place: item.querySelector('.log-location')?.textContent ?? '',
  buttons: [...item.querySelectorAll('button')].map((b) => b.textContent),
  message: item.querySelector('.log-message').textContent,
}))`;

test('a desktop project\'s logged object and text and its uncaught error reach the console', async () => {
  const { driver } = ctx;
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  const folder = join(ctx.home.root, 'picked', NAME);
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'index.html'), INDEX);
  writeFileSync(join(folder, 'app.js'), APP);
  await click(driver, '#web-start');
  await click(driver, '#modal-confirm');
  await pickFolder(ctx.display.display, '프로젝트 폴더를 선택하세요', folder);
  await click(driver, '#folder-check-confirm');

  const entries = await waitForPage(
    driver,
    `(() => { const e = ${ENTRIES}; return e.filter((x) => x.type === 'error').length === 3 && e; })()`,
    'the three error entries',
    60000,
  );
  const log = entries.find((e) => e.type === 'log');
  assert.deepEqual(log, { type: 'log', label: '출력', place: '', buttons: [], message: '{"a":1} x' });
  // Logged and rejected errors say what failed before where.
  const logged = entries.find((e) => e.message.includes('plain boom'));
  assert.match(logged.message, /^Error: plain boom\n.*app\.js:2:/, logged.message);
  const rejected = entries.find((e) => e.message.includes('async boom'));
  assert.equal(rejected.label, '비동기 오류');
  assert.match(rejected.message, /^RangeError: async boom\n.*app\.js:3:/, rejected.message);
  const error = entries.find((e) => e.type === 'error' && e !== logged && e !== rejected);
  if (error.message === 'Script error.') {
    assert.deepEqual(error, { type: 'error', label: 'JavaScript 오류', place: '', buttons: ['이 오류를 AI 질문으로 복사'], message: 'Script error.' });
  } else {
    assert.match(error.message, /ReferenceError/);
    assert.deepEqual(
      [error.label, error.place, error.buttons],
      // WebKit places a failed call at its opening parenthesis, column 51 of the
      // pupil's line, which the loop guard's text on the same line does not move.
      ['ReferenceError', 'app.js · 12줄 51칸', ['이 오류를 AI 질문으로 복사', '코드 위치 열기']],
    );
  }
  assert.equal(await pageSays(driver, "document.getElementById('console-error-count').textContent"), '오류 3');
  console.log(`the error as the window gives it: ${JSON.stringify(error)}`);

  // The copies reach the clipboard from within the click: WebKit refuses
  // writeText once the click's user activation is over.
  const display = ctx.display.display;
  await click(driver, '#btn-copy-console');
  const whole = await waitUntil(() => clipboardText(display).includes('[출력] {"a":1} x') && clipboardText(display), 15000, 100, 'the whole console on the clipboard');
  // A located error's line names its file and line: app.js:12.
  const copyLine = (e) => `[${e.type === 'error' ? e.label : '출력'}]${e.place ? ` app.js:${e.place.match(/(\d+)줄/)[1]}` : ''} ${e.message}`;
  assert.equal(whole, entries.map(copyLine).join('\n'));
  assert.equal(await pageSays(driver, "document.getElementById('console-copy-status').textContent"), '콘솔 전체 내용을 복사했습니다.');

  await click(driver, '#btn-copy-error-for-ai');
  const question = await waitUntil(() => clipboardText(display).startsWith('오벨린 스쿨에서') && clipboardText(display), 15000, 100, 'the AI question on the clipboard');
  const newest = entries.filter((e) => e.type === 'error').at(-1);
  assert.ok(question.includes(`\n실행 환경: 데스크톱 앱 미리보기\n현재 열어 둔 파일: index.html\n오류 종류: ${newest.label}\n`), question);
  assert.ok(question.includes(`\n오류 원문:\n${newest.message}\n`), question);
  assert.equal(
    await pageSays(driver, "document.getElementById('console-copy-status').textContent"),
    'AI 질문 형식으로 복사했습니다. 옆에 열어 둔 AI 창에 붙여넣으세요.',
  );
});
