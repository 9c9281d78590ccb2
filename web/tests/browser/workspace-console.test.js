// The console panel in Chromium, fed by the previewed page's own console
// bridge: what a browser project's page logs and throws, copying an error
// as an AI question and the whole console, clearing, a page that floods the
// console (also one that logs without end, run without the loop guard's
// limit), and messages from windows other than the preview frame. Then the
// desktop window's way (the frame served file by file, here by a route that
// asks the page the way the shell's virtual server does): a place in a file,
// and "코드 위치 열기" putting the caret on it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CONSOLE_ELEMENTS_PER_FRAME } from '../../src/workspace/console/list.js';
import { useSite } from './harness.js';
import { caretPlace, createProject, gotoWorkspace, openBrowserProject, openWorkspace, startEditing, typeInEditor, waitForDialogs, waitForEditor, waitForPreviewText } from './workspace-support.js';

const site = useSite();

// Every copy is recorded instead of reaching the system's clipboard.
function recordClipboard() {
  if (window !== window.top) return;
  window.__copied = [];
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: { writeText: (text) => (window.__copied.push(text), Promise.resolve()) },
  });
}

const copied = (page) => page.evaluate(() => window.__copied);

// The panel as the pupil reads it, but for the workspace's own notice of
// the basic editor, which a busy machine may have the page fall back to.
async function consoleEntries(page) {
  const entries = await page.$$eval('#console-logs .log-item', (items) =>
    items.map((item) => ({
      id: Number(item.dataset.consoleEntryId),
      type: item.className.replace('log-item ', ''),
      label: item.querySelector('.log-level').textContent,
      place: item.querySelector('.log-location')?.textContent ?? '',
      buttons: [...item.querySelectorAll('button')].map((b) => b.textContent),
      message: item.querySelector('.log-message').textContent,
    })),
  );
  return entries.filter((entry) => !entry.message.startsWith('기본 편집기로 열었습니다.'));
}

async function waitForEntry(page, check, what, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const entries = await consoleEntries(page);
    if (entries.some(check)) return entries;
    if (Date.now() > deadline) throw new Error(`no console entry ${what}; the panel holds ${JSON.stringify(entries).slice(0, 2000)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function counter(page) {
  return page.$eval('#console-error-count', (c) => [c.textContent, c.classList.contains('has-errors')]);
}

// A browser-storage project whose index.html is `html`, opened from the
// recent list with editing on.
async function openBrowserPage(html) {
  const page = await openWorkspace(site, { noFolderAccess: true, init: recordClipboard });
  await createProject(page, '콘솔 확인');
  await waitForEditor(page);
  await startEditing(page);
  await typeInEditor(page, html);
  return page;
}

const LOGGING_PAGE = [
  '<!doctype html>',
  '<html><head><meta charset="utf-8"></head><body>',
  '<script>',
  'console.log({ a: 1 }, "x");',
  'const cyclic = {}; cyclic.self = cyclic; console.log(cyclic);',
  'console.warn("조심하세요");',
  'console.log("<img src=x onerror=\\"parent.injected = 1\\">");',
  'console.info("not forwarded");',
  '</script>',
  '</body></html>',
].join('\n');

const FAILING_PAGE = [
  '<!doctype html>',
  '<html><head><meta charset="utf-8"></head><body>',
  '<script>',
  'console.error("Failed");',
  'console.error(new Error("plain"));',
  'setTimeout(() => { missingFunction(); }, 0);',
  'setTimeout(() => { Promise.reject(); }, 50);',
  'setTimeout(() => { throw new Error("<b>굵게</b>"); }, 100);',
  '</script>',
  '</body></html>',
].join('\n');

test('a browser project\'s logs, warnings and errors become entries of their kind, as text', async () => {
  const page = await openBrowserPage(LOGGING_PAGE);
  let entries = await waitForEntry(page, (e) => e.message.startsWith('<img'), 'for the markup-like text');
  assert.deepEqual(
    entries.map(({ type, label, place, buttons, message }) => [type, label, place, buttons, message]),
    [
      ['log', '출력', '', [], '{"a":1} x'],
      ['log', '출력', '', [], '[내용을 글자로 바꿀 수 없는 객체]'],
      ['warn', '주의', '', [], '조심하세요'],
      ['log', '출력', '', [], '<img src=x onerror="parent.injected = 1">'],
    ],
  );
  assert.deepEqual(entries.map((e) => e.id - entries[0].id), [0, 1, 2, 3], 'ids one after another');
  assert.equal(await page.$('#console-logs img'), null, 'a logged text never becomes markup');
  assert.deepEqual(await counter(page), ['오류 0', false]);
  assert.equal(await page.isDisabled('#btn-copy-error-for-ai'), true, 'no error yet, nothing to ask about');
  assert.equal(
    await page.$eval('#console-logs .log-item.log', (e) => getComputedStyle(e).color),
    'rgb(186, 230, 253)',
  );

  await typeInEditor(page, FAILING_PAGE);
  // The rejection's report may come after the later throw's.
  await page.waitForFunction(() => document.getElementById('console-error-count').textContent === '오류 5');
  entries = await consoleEntries(page);
  const errors = entries.filter((e) => e.type === 'error');
  const byMessage = (start) => errors.find((e) => e.message.startsWith(start));
  assert.deepEqual(
    ['Failed', 'Error: plain', 'Uncaught ReferenceError', '처리되지 않은 비동기 오류', 'Uncaught Error: <b>'].map((start) => {
      const e = byMessage(start);
      return e && [e.label, e.buttons];
    }),
    [
      ['JavaScript 오류', ['이 오류를 AI 질문으로 복사']],
      ['JavaScript 오류', ['이 오류를 AI 질문으로 복사']],
      ['ReferenceError', ['이 오류를 AI 질문으로 복사', '코드 위치 열기']],
      ['비동기 오류', ['이 오류를 AI 질문으로 복사']],
      ['JavaScript 오류', ['이 오류를 AI 질문으로 복사', '코드 위치 열기']],
    ],
  );
  assert.match(byMessage('Error: plain').message, /^Error: plain\n\s+at /, 'a logged error gives its stack');
  // The page was built in memory, and its script keeps the lines of index.html.
  assert.equal(byMessage('Uncaught ReferenceError').place, 'index.html · 6줄 20칸');
  assert.equal(await page.$('#console-logs b'), null, 'an error message never becomes markup');
  assert.deepEqual(await counter(page), ['오류 5', true]);
  assert.equal(await page.isDisabled('#btn-copy-error-for-ai'), false);
  assert.deepEqual(
    await page.$eval('#console-logs .log-item.error', (e) => [getComputedStyle(e).borderLeftWidth, getComputedStyle(e).borderLeftColor, getComputedStyle(e).color]),
    ['3px', 'rgb(239, 68, 68)', 'rgb(254, 226, 226)'],
  );
  assert.deepEqual(
    await page.$eval('#console-error-count', (e) => [getComputedStyle(e).backgroundColor, getComputedStyle(e).borderTopColor]),
    ['rgb(127, 29, 29)', 'rgb(248, 113, 113)'],
  );
  assert.equal(await page.evaluate(() => window.injected), undefined);
});

test('errors copied as AI questions: the latest kept one and a chosen one, with their places as far as known', async () => {
  const page = await openBrowserPage(FAILING_PAGE);
  // The rejection's report may come before or after the later throw's: all
  // five, and the newest of them is whichever came last.
  await page.waitForFunction(() => document.getElementById('console-error-count').textContent === '오류 5');
  const entries = await consoleEntries(page);
  const newest = entries.filter((e) => e.type === 'error').at(-1);
  // The thrown error keeps its place in index.html; a rejection has none.
  const placed = newest.label !== '비동기 오류';
  await page.click('#btn-copy-error-for-ai');
  await page.waitForFunction(() => window.__copied.length === 1);
  const [latest] = await copied(page);
  const lines = latest.split('\n');
  // Chromium places an uncaught error either where it was made (column 26,
  // `new Error`) or where it was thrown (column 20, `throw`), and which it gives
  // varies from run to run; both are that error's own place on line 8.
  if (placed) lines[11] = lines[11].replace(/ · 20번째 칸$/, ' · 26번째 칸');
  assert.deepEqual(lines.slice(0, 13), [
    '오벨린 스쿨에서 웹페이지를 실행했을 때 아래 오류가 발생했습니다.',
    '',
    '초보자도 이해할 수 있게 다음 순서로 답해 주세요.',
    '1. 오류가 뜻하는 내용',
    '2. 먼저 확인할 파일과 코드 부분',
    '3. 필요한 경우 전체 코드를 다시 쓰지 말고 바꿀 부분만 전후로 비교',
    '',
    '프로젝트: 콘솔 확인',
    '실행 환경: 브라우저 안 미리보기',
    '현재 열어 둔 파일: index.html',
    `오류 종류: ${newest.label}`,
    placed ? '확인된 위치: index.html · 8번째 줄 · 26번째 칸' : '확인된 위치: 파일과 줄을 자동으로 확인하지 못함',
    '오류 원문:',
  ]);
  assert.equal(lines[13], newest.message.split('\n')[0], 'the newest error');
  if (placed) {
    assert.ok(latest.endsWith([' 8 | setTimeout(() => { throw new Error("<b>굵게</b>"); }, 100);', ' 9 | </script>', '10 | </body></html>', '```'].join('\n')), latest);
  } else {
    assert.equal(
      lines.at(-1),
      '관련 코드는 자동으로 포함하지 않았습니다. 필요한 코드가 있다면 어떤 부분을 추가로 보내야 하는지 먼저 알려 주세요.',
    );
  }
  assert.equal(await page.textContent('#console-copy-status'), 'AI 질문 형식으로 복사했습니다. 옆에 열어 둔 AI 창에 붙여넣으세요.');

  const failed = entries.find((e) => e.message === 'Failed');
  await page.click(`[data-console-copy-ai="${failed.id}"]`);
  await page.waitForFunction(() => window.__copied.length === 2);
  assert.match((await copied(page))[1], /\n오류 종류: JavaScript 오류\n확인된 위치: 파일과 줄을 자동으로 확인하지 못함\n오류 원문:\nFailed\n\n관련 코드는/);

  // "AI 창 열기": the three services, each in a new tab without opener or referrer.
  await page.click('#console-ai-menu summary');
  assert.deepEqual(
    await page.$$eval('#console-ai-menu a', (links) => links.map((a) => [a.textContent, a.href, a.target, a.rel])),
    [
      ['Gemini', 'https://gemini.google.com/app', '_blank', 'noopener noreferrer'],
      ['ChatGPT', 'https://chatgpt.com/', '_blank', 'noopener noreferrer'],
      ['Claude', 'https://claude.ai/new', '_blank', 'noopener noreferrer'],
    ],
  );
  assert.ok(await page.isVisible('#console-ai-menu a'));
});

// Places a browser project's preview gives that are the pupil's own, each error on a
// line of its file: after a loop on the same line (the guard's text is on that line
// too), a module or a classic file that does not parse, a stack overflow, and a trace
// through a fetch the preview answers. Every place opens, no message names the
// loader's document.write, and a trace holds only the pupil's frames.
const PUPIL_PLACES = [
  // why, files, the error's text, its place, the trace it shows (or null)
  [
    'an error after a loop on its line',
    { 'index.html': '<!doctype html>\n<html><body>\n<script>\nlet a = 1;\nfor (let i = 0; i < 3; i++) { a++; } missingFn();\n</script>\n</body></html>' },
    'Uncaught ReferenceError: missingFn is not defined',
    'index.html · 5줄 38칸',
    null,
  ],
  [
    'a module file that ends early',
    { 'index.html': '<!doctype html>\n<html><body>\n<script type="module" src="script.js"></script>\n</body></html>', 'script.js': 'export const x = 1;\nfunction f( {\n' },
    'Uncaught SyntaxError: Unexpected end of input',
    'script.js · 3줄 1칸',
    null,
  ],
  [
    'a classic file that does not parse',
    { 'index.html': '<!doctype html>\n<html><body>\n<script src="script.js"></script>\n</body></html>', 'script.js': 'let a = 1;\nlet b = (a + ;\n' },
    "Uncaught SyntaxError: Unexpected token ';'",
    'script.js · 2줄 14칸',
    null,
  ],
  [
    'a stack overflow',
    { 'index.html': '<!doctype html>\n<html><body>\n<script>\nfunction r(n) { return r(n + 1) + 1; }\nr(0);\n</script>\n</body></html>' },
    'Uncaught RangeError: Maximum call stack size exceeded',
    /^index\.html · 4줄 \d+칸$/,
    null,
  ],
  [
    'a trace through a fetch the preview answers',
    {
      'index.html': '<!doctype html>\n<html><body>\n<script src="index.js"></script>\n</body></html>',
      'index.js': 'async function getEmoji() {\n  for (let i = 0; i < 1; i++) {} await fetch("http://127.0.0.1:9/x");\n}\ngetEmoji();\n',
    },
    'TypeError: Failed to fetch',
    '',
    'TypeError: Failed to fetch\n    at getEmoji (index.js:2:40)\n    at index.js:4:1',
  ],
];

test('every place a browser project\'s console shows is in the pupil\'s text, and traces hold the pupil\'s frames only', async () => {
  for (const [why, files, text, place, trace] of PUPIL_PLACES) {
    const page = await openBrowserProject(site, why.slice(0, 20), files);
    await page.waitForFunction((text) => [...document.querySelectorAll('#console-logs .log-item.error .log-message')].some((m) => m.textContent.startsWith(text)), text, { timeout: 30_000 });
    const entry = (await consoleEntries(page)).find((e) => e.type === 'error' && e.message.startsWith(text));
    if (typeof place === 'string') assert.equal(entry.place, place, why);
    else assert.match(entry.place, place, why);
    if (trace !== null) assert.equal(entry.message, trace, why);
    else assert.equal(entry.message, text, why);
    assert.doesNotMatch(entry.message, /write|<anonymous>|data:/, why);
    if (place) {
      assert.deepEqual(entry.buttons, ['이 오류를 AI 질문으로 복사', '코드 위치 열기'], why);
      const [file, line, column] = /^(\S+) · (\d+)줄 (\d+)칸$/.exec(entry.place).slice(1);
      await page.click(`[data-console-open-location="${entry.id}"]`);
      await page.waitForFunction(`JSON.stringify((${caretPlace})()) === ${JSON.stringify(JSON.stringify([file, Number(line), Number(column)]))}`, null, { timeout: 30_000 });
    }
    await page.context().close();
  }
});

test('"전체 복사", "지우기" and its status, and ids that go on after clearing', async () => {
  const page = await openBrowserPage(LOGGING_PAGE);
  const first = await waitForEntry(page, (e) => e.message.startsWith('<img'), 'for the last log');
  await page.click('#btn-copy-console');
  await page.waitForFunction(() => window.__copied.length === 1);
  assert.deepEqual((await copied(page))[0].split('\n').filter((line) => !line.startsWith('[출력] 기본 편집기로 열었습니다.')), [
    '[출력] {"a":1} x',
    '[출력] [내용을 글자로 바꿀 수 없는 객체]',
    '[주의] 조심하세요',
    '[출력] <img src=x onerror="parent.injected = 1">',
  ]);
  assert.equal(await page.textContent('#console-copy-status'), '콘솔 전체 내용을 복사했습니다.');

  await page.click('#btn-clear-console');
  assert.equal(await page.textContent('#console-copy-status'), '콘솔 내용을 지웠습니다.');
  assert.deepEqual(await consoleEntries(page), []);
  assert.deepEqual(await counter(page), ['오류 0', false]);
  assert.equal(await page.isDisabled('#btn-copy-error-for-ai'), true);
  assert.match(await page.textContent('#console-logs [data-console-empty]'), /미리보기에서 발생한 오류와 console 출력이 이곳에 표시됩니다\./);

  const dialogs = page.dialogs.length;
  await page.click('#btn-copy-console');
  await waitForDialogs(page, dialogs + 1);
  assert.deepEqual(page.dialogs.at(-1), { type: 'alert', message: '복사할 콘솔 내용이 없습니다.', defaultValue: '' });
  assert.equal((await copied(page)).length, 1, 'nothing copied');

  // The status leaves on its own.
  await page.waitForFunction(() => document.getElementById('console-copy-status').textContent === '', null, { timeout: 10_000 });

  await page.click('#btn-refresh-preview');
  const again = await waitForEntry(page, (e) => e.message.startsWith('<img'), 'after the refresh');
  assert.equal(again[0].id, first.at(-1).id + 1, 'ids go on from before the clearing');
});

// In the workspace, until stopped: how many animation frames ran, how many
// of them changed the list, and the most entry elements one change added.
// Frames wait for every long task, so a list that fills over many frames,
// each adding a bounded few elements, is a workspace that goes on drawing
// and answering while the flood arrives.
function watchFlood() {
  const watch = { frames: 0, changes: 0, mostAdded: 0, running: true };
  window.__flood = watch;
  const frame = () => {
    watch.frames++;
    if (watch.running) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  new MutationObserver((records) => {
    let added = 0;
    for (const record of records) for (const node of record.addedNodes) if (node.classList?.contains('log-item')) added++;
    if (added > 0) watch.changes++;
    watch.mostAdded = Math.max(watch.mostAdded, added);
  }).observe(document.getElementById('console-logs'), { childList: true });
}

test('a page that floods the console: the list fills a bounded few elements a frame, and ends at the cap with a running error count', async () => {
  // Every tenth line an error: two thousand in all, a hundred of them among the newest thousand. Made without a loop
  // statement: on a busy machine twenty thousand lines take the task longer than the
  // preview's loop guard lets a loop run, and the guard is not what this is about.
  const flood = [
    '<!doctype html><html><head><meta charset="utf-8"></head><body><script>',
    'Array.from({ length: 20000 }, (_, i) => { if (i % 10 === 9) console.error("bad " + i); else console.log("line " + i); });',
    '</script></body></html>',
  ].join('\n');
  const page = await openBrowserPage('<p>곧 바뀝니다</p>');
  await page.evaluate(watchFlood);
  await typeInEditor(page, flood);
  await page.waitForFunction(() => document.querySelectorAll('#console-logs .log-item').length === 1000 && document.querySelector('#console-logs .log-item:last-child .log-message').textContent === 'bad 19999', null, { timeout: 120_000 });
  const watch = await page.evaluate(() => Object.assign(window.__flood, { running: false }));
  assert.ok(watch.mostAdded <= CONSOLE_ELEMENTS_PER_FRAME, `${watch.mostAdded} entry elements built at once`);
  assert.ok(watch.changes >= 1000 / CONSOLE_ELEMENTS_PER_FRAME, `the list filled in ${watch.changes} changes`);
  const entries = await consoleEntries(page);
  assert.equal(entries.length, 1000);
  assert.equal(entries[0].message, 'line 19000');
  assert.equal(entries.at(-1).id - entries[0].id, 999, 'one run of kept entries, none missing');
  assert.deepEqual(await counter(page), ['오류 2000', true]);
  // Counted with the lines the bridge left out of its batches, and whatever the page made before.
  assert.match(await page.$eval('#console-logs > [data-console-left-out]', (line) => line.textContent), /^이전 항목 19,0\d\d개는 목록에서 생략했습니다\.$/);
  assert.ok(
    await page.$eval('#console-logs', (list) => list.scrollTop + list.clientHeight >= list.scrollHeight - 1),
    'the list is scrolled to its end',
  );
  // The AI copy takes the newest kept error.
  await page.click('#btn-copy-error-for-ai');
  await page.waitForFunction(() => window.__copied.length === 1);
  assert.match((await copied(page))[0], /\n오류 원문:\nbad 19999\n/);
});

// The cap is on drawn entries: errors that it let go still count, the newest
// of them is still the AI copy's, and the list says how much it left out.
test('errors pushed out of the list by later logs still count and still go to the AI copy', async () => {
  const page = await openBrowserPage(
    [
      '<!doctype html><html><head><meta charset="utf-8"></head><body><script>',
      'console.error("first failure");',
      'Promise.reject(new RangeError("second failure"));',
      'setTimeout(() => Array.from({ length: 1500 }, (_, i) => console.log("line " + i)), 50);',
      '</script></body></html>',
    ].join('\n'),
  );
  await page.waitForFunction(() => document.querySelector('#console-logs .log-item:last-child .log-message')?.textContent === 'line 1499', null, { timeout: 60_000 });
  await page.waitForFunction(() => document.querySelectorAll('#console-logs .log-item').length === 1000, null, { timeout: 60_000 });
  const entries = await consoleEntries(page);
  assert.equal(entries[0].message, 'line 500');
  assert.ok(entries.every((entry) => entry.type === 'log'), 'both errors left the list');
  assert.deepEqual(await counter(page), ['오류 2', true]);
  // Whatever else the page made before (the editor's notice), 502 or more left.
  const line = await page.$eval('#console-logs', (list) => [list.firstElementChild.className, list.firstElementChild.textContent]);
  assert.equal(line[0], 'console-left-out');
  assert.match(line[1], /^이전 항목 (50[2-9]|5[1-9]\d)개는 목록에서 생략했습니다\.$/);
  assert.equal(await page.$eval('#btn-copy-error-for-ai', (button) => button.disabled), false);
  await page.click('#btn-copy-error-for-ai');
  await page.waitForFunction(() => window.__copied.length === 1);
  const question = (await copied(page))[0];
  assert.match(question, /\n오류 종류: 비동기 오류\n/);
  assert.match(question, /\n오류 원문:\nRangeError: second failure\n/);
  // A clear forgets them, and the line with them.
  await page.click('#btn-clear-console');
  await page.waitForFunction(() => document.getElementById('console-error-count').textContent === '오류 0');
  assert.equal(await page.$('#console-logs [data-console-left-out]'), null);
  assert.equal(await page.$eval('#btn-copy-error-for-ai', (button) => button.disabled), true);
});

// What the panel's line on left-out entries says, and the id of the entry
// made first since the panel was last emptied that the line implies (the
// list's first entry's id less the count).
async function leftOutOrigin(page) {
  return page.$eval('#console-logs', (list) => {
    const line = list.querySelector(':scope > [data-console-left-out]')?.textContent ?? '';
    const count = Number((/^이전 항목 ([\d,]+)개는 목록에서 생략했습니다\.$/.exec(line)?.[1] ?? 'NaN').replaceAll(',', ''));
    return { line, count, origin: Number(list.querySelector('.log-item').dataset.consoleEntryId) - count };
  });
}

// A loop the guard stopped, run again without the limit, that logs without
// end: the frame goes on logging for as long as the pupil lets it, and the
// workspace must go on answering, so that the pupil can switch editing on
// and type the fix. The panel keeps what it had, its count right.
test('a logging loop run without the time limit leaves the workspace answering: editing on, the fix typed and shown', async () => {
  // Longish lines: each one a pupil's page might log, many a second.
  const looping = '<!doctype html><html><body><p>처음</p><script>const tail = " 가나다라".repeat(50); let i = 0, n = 0; while (i < 10) { console.log("줄 " + n++, { tail }); }</script></body></html>';
  const page = await openBrowserProject(site, '끝없는 출력', { 'index.html': looping });
  try {
    const frameLines = [];
    page.on('console', (message) => {
      if (message.text().startsWith('줄 ')) frameLines.push(Date.now());
    });
    const stop = page.locator('[data-console-run-unlimited]').first();
    await stop.waitFor({ timeout: 60_000 });
    await page.waitForFunction(() => document.querySelectorAll('#console-logs .log-item').length === 1000, null, { timeout: 60_000 });
    // The kept lines are the loop's newest: "줄 n" is the page's n-th entry,
    // so the count says how many entries came before it, the page's lines
    // and at most the editor's notice.
    const entries = await consoleEntries(page);
    const first = entries[0];
    const base = first.id - Number(/^줄 (\d+) /.exec(first.message)[1]);
    const before = await leftOutOrigin(page);
    assert.ok(before.origin === base || before.origin === base - 1, `${before.line} for a list starting at ${first.message}`);
    assert.match(entries.at(-1).message, /^LoopTimeLimitError: /);

    const pressed = Date.now();
    await stop.click();
    // Logging without end: its lines reach the frame's own console.
    const deadline = Date.now() + 60_000;
    while (!frameLines.some((time) => time > pressed)) {
      if (Date.now() > deadline) throw new Error('the loop run without the limit never logged');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await page.click('#btn-toggle-edit');
    await page.waitForFunction(() => document.getElementById('btn-toggle-edit').getAttribute('aria-pressed') === 'true');
    await typeInEditor(page, '<!doctype html><html><body><p>고침</p></body></html>');
    await waitForPreviewText(page, '고침', 60_000);
    // The list still ends with the newest it was given, and its count is
    // still that of the entries made before its first.
    const after = await leftOutOrigin(page);
    assert.equal(after.origin, before.origin, after.line);
    assert.ok(after.count >= before.count, after.line);
    assert.match((await consoleEntries(page)).at(-1).message, /^(LoopTimeLimitError: |줄 \d+ )/);
  } finally {
    // The loop's process ends with the page's.
    await page.context().close();
  }
});

test('the newest entry, several lines tall, shows whole at the end of a list scrolled there', async () => {
  const page = await openBrowserPage(
    [
      '<!doctype html><html><head><meta charset="utf-8"></head><body><script>',
      'for (let i = 0; i < 30; i++) console.log("short " + i);',
      // Later, so the list already shows the short ones when it comes.
      'setTimeout(() => console.log(Array.from({ length: 5 }, (_, i) => "tall line " + i).join("\\n")), 300);',
      '</script></body></html>',
    ].join('\n'),
  );
  await waitForEntry(page, (e) => e.message.startsWith('tall line 0'), 'for the tall entry');
  // Two frames: one to lay out what the last one drew.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  // The entry's text ends inside the entry (an entry drawn at a stand-in
  // height clips it), and the entry inside the list.
  const seen = await page.$eval('#console-logs', (list) => {
    const box = list.getBoundingClientRect();
    const item = list.lastElementChild;
    const text = item.querySelector('.log-message');
    const itemBox = item.getBoundingClientRect();
    return {
      lines: text.textContent.split('\n').length,
      atEnd: list.scrollTop + list.clientHeight >= list.scrollHeight - 1,
      overflows: list.scrollHeight > list.clientHeight,
      textCutBy: Math.max(0, Math.round(text.getBoundingClientRect().bottom - itemBox.bottom)),
      entryCutBy: Math.max(0, Math.round(itemBox.bottom - (box.top + list.clientTop + list.clientHeight))),
    };
  });
  assert.deepEqual(seen, { lines: 5, atEnd: true, overflows: true, textCutBy: 0, entryCutBy: 0 });
});

test('messages from any window but the preview frame change nothing, nor a batch that is not the bridge\'s', async () => {
  const html = [
    '<!doctype html><html><head><meta charset="utf-8"></head><body>',
    '<iframe srcdoc="<script>',
    "top.postMessage({ type: 'IFRAME_CONSOLE_ERROR', data: 'forged by a nested frame' }, '*');",
    "top.postMessage({ type: 'IFRAME_CONSOLE_BATCH', messagesJson: JSON.stringify([{ type: 'IFRAME_CONSOLE_ERROR', data: 'forged batch' }]) }, '*');",
    "parent.postMessage({ type: 'UPDATE_CSS', css: 'body { background: rgb(1, 2, 3); }' }, '*');",
    "parent.postMessage({ type: 'nested-done' }, '*');",
    '</script>"></iframe>',
    '<script>',
    "addEventListener('message', (e) => { if (e.data && e.data.type === 'nested-done') console.log('nested done', getComputedStyle(document.body).backgroundColor, !!document.getElementById('ovelin-hot-css')); });",
    '</script></body></html>',
  ].join('\n');
  const page = await openBrowserPage(html);
  await waitForEntry(page, (e) => e.message.startsWith('nested done'), 'from the preview page');
  await page.evaluate(() => {
    window.postMessage({ type: 'IFRAME_CONSOLE_ERROR', data: 'forged by the workspace itself' }, '*');
    window.postMessage({ type: 'IFRAME_CONSOLE_BATCH', messagesJson: JSON.stringify([{ type: 'IFRAME_CONSOLE_ERROR', data: 'forged batch' }]) }, '*');
  });
  // Posted after the forged message, so it arrives after it.
  const frame = await (await page.$('#preview-frame')).contentFrame();
  await frame.evaluate(() => console.log('after'));
  const entries = await waitForEntry(page, (e) => e.message === 'after', 'from the preview page');
  assert.deepEqual(entries.map((e) => e.message), ['nested done rgba(0, 0, 0, 0) false', 'after']);
  assert.deepEqual(await counter(page), ['오류 0', false]);

  // From the frame itself, a batch the bridge would not send is ignored and
  // the ones after it are still taken.
  const error = { type: 'IFRAME_CONSOLE_ERROR', data: 'in a broken batch' };
  for (const broken of [
    { type: 'IFRAME_CONSOLE_BATCH', messagesJson: '[{"type":' },
    { type: 'IFRAME_CONSOLE_BATCH', messagesJson: JSON.stringify(error) },
    { type: 'IFRAME_CONSOLE_BATCH', messages: [error] },
    { type: 'IFRAME_CONSOLE_BATCH', messagesJson: JSON.stringify([{ type: 'IFRAME_CONSOLE_BATCH', messagesJson: JSON.stringify([error]) }, null, 7]) },
  ]) {
    await postFromFrame(page, broken);
  }
  await postFromFrame(page, { type: 'IFRAME_CONSOLE_BATCH', messagesJson: JSON.stringify([{ type: 'IFRAME_CONSOLE_LOG', data: 'batched 1' }, { type: 'IFRAME_CONSOLE_WARN', data: 'batched 2' }]) });
  const later = await waitForEntry(page, (e) => e.message === 'batched 2', 'from the batch');
  assert.deepEqual(later.map((e) => [e.type, e.message]).slice(2), [['log', 'batched 1'], ['warn', 'batched 2']]);
  assert.deepEqual(await counter(page), ['오류 0', false]);
});

// ---------- The desktop window's way ----------

const ROOT = '/home/pupil/Desktop/오벨린 스쿨 프로젝트';
const FOLDER = `${ROOT}/콘솔 확인`;

// Line 11, column 5 holds the inline error.
const INDEX = [
  '<!doctype html>',
  '<html>',
  '<head>',
  '<meta charset="utf-8">',
  '<script src="js/app.js"></script>',
  '</head>',
  '<body>',
  '<p>hi</p>',
  '<script>',
  "console.log('index ready');",
  '    notDefinedHere();',
  '</script>',
  '</body>',
  '</html>',
].join('\n');

// Twenty lines; line 12, column 5 throws.
const APP = Array.from({ length: 20 }, (_, i) => {
  if (i === 0) return "console.log({ a: 1 }, 'x');";
  if (i === 11) return '    missing();';
  return `// line ${i + 1}`;
}).join('\n');

// The shell's two globals, in the top frame only as the shell defines them,
// with what opening and saving a folder needs (the commands themselves are
// the desktop tests' concern), and the clipboard recorded as recordClipboard
// does.
function desktopShell({ folder, files }) {
  if (window !== window.top) return;
  const encoder = new TextEncoder();
  const disk = new Map(Object.entries(files));
  // Each write makes a new version, as the program's answers do.
  let writes = 0;
  const versionOf = (text) => ({ size: encoder.encode(text).length, modified: writes, hash: '' });
  const entryOf = ([path, text]) => ({ path, bytes: [...encoder.encode(text)], version: versionOf(text) });
  const invoke = async (command, args) => {
    if (command === 'list_project_files') return [...disk].map(entryOf);
    if (command === 'list_project_versions') return [...disk].map(([path, text]) => ({ path, ...versionOf(text) }));
    if (command === 'read_project_files') return [...disk].filter(([path]) => args.filePaths.includes(path)).map(entryOf);
    if (command === 'write_project_file') {
      disk.set(args.filePath, args.content);
      writes += 1;
      return versionOf(args.content);
    }
    throw `command ${command} not found`;
  };
  window.__OVELIN_INTERNALS__ = { invoke };
  window.__OVELIN__ = { core: { invoke }, dialog: { open: async () => folder } };
  window.__disk = disk;
  window.__copied = [];
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: { writeText: (text) => (window.__copied.push(text), Promise.resolve()) },
  });
}

// The frame's virtual-server requests are answered the way the shell does:
// a GET_VIRTUAL_FILE message to the page's service-worker container, and its
// one reply.
async function serveVirtualFiles(page) {
  await page.route('**/virtual-server/**', async (route) => {
    const filePath = decodeURIComponent(new URL(route.request().url()).pathname.split('/virtual-server/').pop());
    const reply = await page.evaluate(
      (path) =>
        new Promise((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = (event) => resolve(event.data);
          navigator.serviceWorker.dispatchEvent(new MessageEvent('message', { data: { type: 'GET_VIRTUAL_FILE', filePath: path }, ports: [channel.port2] }));
        }),
      filePath,
    );
    const type = filePath.endsWith('.js') ? 'text/javascript; charset=utf-8' : 'text/html; charset=utf-8';
    await route.fulfill({ status: reply.status, contentType: type, body: reply.status === 200 ? reply.data : reply.error });
  });
}

async function openDesktopFolder(options = {}, moreFiles = {}) {
  const page = await openWorkspace(site, {
    options,
    init: desktopShell,
    initArg: { folder: FOLDER, files: { 'index.html': INDEX, 'js/app.js': APP, ...moreFiles } },
    prepare: serveVirtualFiles,
  });
  await page.click('#web-start');
  await page.click('#modal-confirm');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  return page;
}

const caret = (page) => page.evaluate(caretPlace);

async function waitForCaretLine(page, line) {
  await page.waitForFunction(`(${caretPlace})()[1] === ${line}`);
}

async function postFromFrame(page, message) {
  const frame = await (await page.$('#preview-frame')).contentFrame();
  await frame.evaluate((m) => parent.postMessage(m, '*'), message);
}

test('desktop: an error in a project file gets its place, and "코드 위치 열기" puts the caret on it', async () => {
  const page = await openDesktopFolder();
  // Scripts and the page's own dialogs: no popups, forms or origin of the page's own.
  assert.equal(await page.getAttribute('#preview-frame', 'sandbox'), 'allow-scripts allow-modals');
  const entries = await waitForEntry(page, (e) => e.label === 'ReferenceError', 'for the inline error');
  const inline = entries.find((e) => e.label === 'ReferenceError');
  assert.deepEqual([inline.place, inline.buttons], ['index.html · 11줄 5칸', ['이 오류를 AI 질문으로 복사', '코드 위치 열기']]);
  assert.ok(entries.some((e) => e.message === '{"a":1} x'), 'the script file\'s log');
  // To the browser a script file is another origin's than the sandboxed
  // frame's own: its error comes as "Script error." without a place, and the
  // entry shows what there is.
  const muted = entries.find((e) => e.message === 'Script error.');
  assert.deepEqual([muted?.label, muted?.place, muted?.buttons], ['JavaScript 오류', '', ['이 오류를 AI 질문으로 복사']]);
  assert.ok(entries.some((e) => e.message === 'index ready'));

  // The Part's case: line 12, column 5 of a 20-line js/app.js, and a line
  // past its end.
  await postFromFrame(page, { type: 'IFRAME_RUNTIME_ERROR', message: 'Uncaught TypeError: x', lineno: 12, colno: 5, fileName: 'app.js', source: 'http://x/virtual-server/js/app.js?t=1' });
  await postFromFrame(page, { type: 'IFRAME_RUNTIME_ERROR', message: 'Uncaught TypeError: y', lineno: 21, colno: 5, fileName: 'app.js', source: 'http://x/virtual-server/js/app.js?t=1' });
  const placed = await waitForEntry(page, (e) => e.message === 'Uncaught TypeError: y', 'for the posted errors');
  const inApp = placed.find((e) => e.message === 'Uncaught TypeError: x');
  const pastEnd = placed.find((e) => e.message === 'Uncaught TypeError: y');
  assert.deepEqual([inApp.label, inApp.place, inApp.buttons], ['TypeError', 'js/app.js · 12줄 5칸', ['이 오류를 AI 질문으로 복사', '코드 위치 열기']]);
  assert.deepEqual([pastEnd.place, pastEnd.buttons], ['js/app.js · 21줄 5칸 · 원본 위치 확인 필요', ['이 오류를 AI 질문으로 복사']]);

  await page.click(`[data-console-open-location="${inApp.id}"]`);
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'js/app.js');
  await waitForCaretLine(page, 12);
  assert.deepEqual(await caret(page), ['js/app.js', 12, 5]);

  // The question of a trusted place carries the code around it.
  await page.click(`[data-console-copy-ai="${inline.id}"]`);
  await page.waitForFunction(() => window.__copied.length === 1);
  const question = (await copied(page))[0];
  assert.ok(question.includes('\n실행 환경: 데스크톱 앱 미리보기\n현재 열어 둔 파일: js/app.js\n오류 종류: ReferenceError\n확인된 위치: index.html · 11번째 줄 · 5번째 칸\n'), question);
  assert.ok(
    question.endsWith(
      ['관련 코드 (8~14줄):', '```html', ' 8 | <p>hi</p>', ' 9 | <script>', "10 | console.log('index ready');", '11 |     notDefinedHere();', '12 | </script>', '13 | </body>', '14 | </html>', '```'].join('\n'),
    ),
    question,
  );
});

// WebKit names a syntax error's line but gives no column.
const SYNTAX_ERRORS = [
  // why, the error as the frame posts it, its place
  ['a script file that stops parsing on the named line', { message: "SyntaxError: Unexpected token ';'. Expected ')' to end an argument list.", lineno: 3, fileName: 'bad.js', source: 'ovelin://preview-1/bad.js' }, 'bad.js · 3줄 18칸'],
  ['a script that parses, so the line alone', { message: 'SyntaxError: Unexpected token', lineno: 12, fileName: 'app.js', source: 'ovelin://preview-1/js/app.js' }, 'js/app.js · 12줄'],
  ['another kind of error, the line alone', { message: 'TypeError: x is not a function', lineno: 3, fileName: 'bad.js', source: 'ovelin://preview-1/bad.js' }, 'bad.js · 3줄'],
];

test('desktop: a syntax error named by its line alone gets the column where its script stops parsing', async () => {
  const page = await openDesktopFolder({}, { 'bad.js': 'const greeting = "안녕";\n\nconsole.log("안녕!";\n' });
  for (const [, error] of SYNTAX_ERRORS) await postFromFrame(page, { type: 'IFRAME_RUNTIME_ERROR', colno: 0, ...error });
  const entries = await waitForEntry(page, (e) => e.message === SYNTAX_ERRORS.at(-1)[1].message, 'for the posted errors');
  for (const [why, error, place] of SYNTAX_ERRORS) {
    const entry = entries.find((e) => e.message === error.message);
    assert.deepEqual([entry?.place, entry?.buttons], [place, ['이 오류를 AI 질문으로 복사', '코드 위치 열기']], why);
  }
  await page.click(`[data-console-open-location="${entries.find((e) => e.place === 'bad.js · 3줄 18칸').id}"]`);
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'bad.js');
  await waitForCaretLine(page, 3);
  assert.deepEqual(await caret(page), ['bad.js', 3, 18]);
});

test('desktop: "코드 위치 열기" from a file with unsaved changes asks first, and saves before it moves', async () => {
  const page = await openDesktopFolder();
  const entries = await waitForEntry(page, (e) => e.label === 'ReferenceError', 'for the inline error');
  const inline = entries.find((e) => e.label === 'ReferenceError');
  await page.click('#file-list .file-item[data-path="js/app.js"]');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'js/app.js');
  await startEditing(page);
  await typeInEditor(page, '// 고친 내용');
  const question = '"js/app.js" 파일에 저장되지 않은 변경 사항이 있습니다. 저장하고 오류 위치를 열까요?';

  // Declined: nothing saved, nothing moves.
  const before = page.dialogs.length;
  page.answers.push(false);
  await page.click(`[data-console-open-location="${inline.id}"]`);
  await waitForDialogs(page, before + 1);
  assert.deepEqual(page.dialogs.at(-1), { type: 'confirm', message: question, defaultValue: '' });
  assert.equal(await page.textContent('#active-tab-name'), 'js/app.js');
  assert.equal(await page.evaluate(() => window.__disk.get('js/app.js').startsWith("console.log")), true);

  // Accepted: saved, then the caret is on the error.
  page.answers.push(true);
  await page.click(`[data-console-open-location="${inline.id}"]`);
  await waitForDialogs(page, before + 2);
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'index.html');
  await waitForCaretLine(page, 11);
  assert.deepEqual(await caret(page), ['index.html', 11, 5]);
  assert.equal(await page.evaluate(() => window.__disk.get('js/app.js')), '// 고친 내용');
});

test('desktop, compact layout: "코드 위치 열기" leaves the full-screen preview for the code panel, with the caret on the error', async () => {
  const page = await openDesktopFolder({ viewport: { width: 700, height: 800 } });
  const entries = await waitForEntry(page, (e) => e.label === 'ReferenceError', 'for the inline error');
  const inline = entries.find((e) => e.label === 'ReferenceError');
  await page.click('[data-mobile-workspace-panel="files"]');
  await page.click('#file-list .file-item[data-path="js/app.js"]');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'js/app.js');
  await page.click('[data-mobile-workspace-panel="preview"]');
  await page.waitForFunction(() => history.state?.ovelinMobilePreview === true);
  const length = await page.evaluate(() => history.length);
  // The full-screen preview hides the console; the button is pressed as the
  // list's click listener receives it.
  await page.$eval(`[data-console-open-location="${inline.id}"]`, (button) => button.click());
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'index.html');
  await waitForCaretLine(page, 11);
  assert.deepEqual(await caret(page), ['index.html', 11, 5]);
  await page.waitForFunction(() => !history.state?.ovelinMobilePreview);
  assert.deepEqual(
    await page.evaluate(() => ({
      fullscreen: document.body.classList.contains('mobile-preview-open'),
      code: getComputedStyle(document.getElementById('editor-panel')).display !== 'none',
      preview: getComputedStyle(document.getElementById('workspace-preview-panel')).display !== 'none',
      pressed: [...document.querySelectorAll('[data-mobile-workspace-panel][aria-pressed="true"]')].map((b) => b.dataset.mobileWorkspacePanel),
    })),
    { fullscreen: false, code: true, preview: false, pressed: ['code'] },
  );
  assert.ok(await page.isVisible('#editor-panel'), 'the editor shows');
  assert.equal(await page.evaluate(() => history.length), length, 'no entry pushed');
});

test('the absolute-path notice shows with the first file that holds such a path and leaves with the last', async () => {
  const page = await openBrowserPage('<img src="C:\\Users\\pupil\\사진.png">');
  await page.waitForSelector('#fairy-box:not(.hidden)');
  assert.equal(
    await page.textContent('#fairy-message'),
    'index.html 파일에 C:\\로 시작하는 Windows 절대 경로나 file:// 주소가 있습니다. localhost로 실행한 웹페이지는 이 컴퓨터 파일 주소를 불러오지 못할 수 있습니다. 사용할 파일을 프로젝트 폴더 안에 넣고 상대 경로로 연결했는지 확인하세요.',
  );
  assert.deepEqual(
    await page.$eval('#fairy-box', (box) => [getComputedStyle(box).backgroundColor, getComputedStyle(box).color]),
    ['rgb(255, 247, 237)', 'rgb(113, 63, 18)'],
  );
  await typeInEditor(page, '<img src="사진.png">');
  await page.waitForSelector('#fairy-box.hidden', { state: 'attached' });
  assert.equal(await page.isVisible('#fairy-box'), false);
});
