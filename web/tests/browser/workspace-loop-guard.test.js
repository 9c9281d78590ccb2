// A pupil's loops in Chromium's preview, tried as a pupil tries them:
// - a loop that never ends (the forgotten i++) is stopped past the limit; the console
//   names its own line of index.html (the page is built in memory, so the engine's lines
//   are the built page's), says only what is known (it ran past the limit; it may be
//   endless or just long), and "코드 위치 열기" puts the caret on the loop; the renders
//   while the pupil types the fix are stopped after 0.1 s, and the fix runs;
// - a loop that ends, only late (2.5 s of real work), and a 20,000-line console.log loop
//   finish with one press of "제한 없이 한 번 실행" at most, and typing afterwards asks
//   nothing: no dialog, the renders stopped quickly;
// - a page written in capitals and a module script from a file that only parses as a
//   module are guarded like any other.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import {
  createProject,
  dialogsSince,
  openBrowserProject,
  openWorkspace,
  startEditing,
  typeInEditor,
  waitForEditor,
  waitForPreviewText,
} from './workspace-support.js';

const site = useSite();

// How long a late loop may take on a busy machine, once it runs without the limit.
const LONG_RUN_MS = 120_000;

const STOP_LABEL = 'LoopTimeLimitError';
const RUN_UNLIMITED = '제한 없이 한 번 실행';

// The forgotten i++ on line 6.
const ENDLESS = [
  '<!doctype html>',
  '<html><head><meta charset="utf-8"></head><body>',
  '<p id="out">멈춤</p>',
  '<script>',
  'let i = 0;',
  'while (i < 10) { console.log(i); }',
  '</script>',
  '</body></html>',
].join('\n');

const FIXED = ENDLESS.replace('console.log(i); }', 'i++; }\ndocument.getElementById(\'out\').textContent = \'센 수: \' + i;');

const page = (script) => `<!doctype html>\n<html><head><meta charset="utf-8"></head><body>\n<p id="out">시작</p>\n<script>\n${script}\n</script>\n</body></html>`;
// About 2.5 s of real work on a quiet machine.
const LATE = page("let s = 0;\nfor (let i = 0; i < 3e8; i++) { s = (s + i * 7) % 1000003; }\ndocument.getElementById('out').textContent = '합: ' + s;");
const LOGGING = page("for (let i = 0; i < 20000; i++) console.log('line ' + i);\ndocument.getElementById('out').textContent = '다 찍음';");

const stoppedLoops = (p) =>
  p.$$eval(
    '#console-logs .log-item.error',
    (items, label) =>
      items
        .map((item) => ({
          id: Number(item.dataset.consoleEntryId),
          label: item.querySelector('.log-level').textContent,
          place: item.querySelector('.log-location')?.textContent ?? '',
          buttons: [...item.querySelectorAll('button')].map((b) => b.textContent),
          message: item.querySelector('.log-message').textContent,
        }))
        .filter((entry) => entry.label === label),
    STOP_LABEL,
  );

// Waits for a stopped loop newer than the entry `afterId`, and gives the newest. A
// logging loop's lines can push older entries out of the console's list, so entries are
// told apart by their ids, never counted.
async function stopAfter(p, afterId, timeoutMs = 30_000) {
  await p.waitForFunction(
    ([label, id]) =>
      [...document.querySelectorAll('#console-logs .log-item.error')].some(
        (item) => Number(item.dataset.consoleEntryId) > id && item.querySelector('.log-level').textContent === label,
      ),
    [STOP_LABEL, afterId],
    { timeout: timeoutMs },
  );
  return (await stoppedLoops(p)).at(-1);
}

// The id of the newest console entry, or 0.
const newestEntry = (p) => p.$$eval('#console-logs .log-item', (items) => Number(items.at(-1)?.dataset.consoleEntryId ?? 0));

// Waits for the preview to show `text`, or for a stop after the entry `afterId`; presses
// that stop's button once if it comes first. Gives the stop, or null.
async function letFinish(p, text, afterId) {
  const stopped = stopAfter(p, afterId, LONG_RUN_MS);
  const shown = waitForPreviewText(p, text, LONG_RUN_MS).then(() => null);
  const first = await Promise.race([stopped, shown]);
  stopped.catch(() => {});
  if (first === null) return null;
  await p.click(`[data-console-run-unlimited="${first.id}"]`);
  await waitForPreviewText(p, text, LONG_RUN_MS);
  return first;
}

// Waits for the editor's caret at `line`, `column` (the plain editor: at `line`).
const waitForCaret = (p, line, column) =>
  p.waitForFunction(
    ([line, column]) => {
      const editor = window.monaco?.editor.getEditors()[0];
      if (editor) return editor.getPosition().lineNumber === line && editor.getPosition().column === column;
      const area = document.querySelector('textarea.basic-code-editor');
      return area && area.value.slice(0, area.selectionStart).split('\n').length === line;
    },
    [line, column],
  );

test('an endless loop in a browser project is stopped at its own line, says only what is known, and the fix runs', async () => {
  const p = await openWorkspace(site, { noFolderAccess: true });
  await createProject(p, '끝없는 반복');
  await waitForEditor(p);
  await startEditing(p);
  await typeInEditor(p, ENDLESS);
  const stopped = await stopAfter(p, 0);
  assert.deepEqual([stopped.place, stopped.buttons], ['index.html · 6줄 1칸', ['이 오류를 AI 질문으로 복사', '코드 위치 열기', RUN_UNLIMITED]]);
  assert.match(stopped.message, /^LoopTimeLimitError: index\.html 6줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. 끝없이 도는 반복문일 수도 있고, 시간이 오래 걸리는 반복문일 수도 있습니다\./);
  assert.equal((await stoppedLoops(p)).length, 1, 'stopped once');

  await p.click(`[data-console-open-location="${stopped.id}"]`);
  await waitForCaret(p, 6, 1);

  // Typing while the loop is still there: the render after a stop waits 0.1 s only.
  await typeInEditor(p, ENDLESS.replace('<p id="out">멈춤</p>', '<p id="out">고치는 중</p>'));
  const again = await stopAfter(p, stopped.id);
  assert.match(again.message, /^LoopTimeLimitError: index\.html 6줄의 반복문이 0\.1초가 지나도록 끝나지 않아 멈췄습니다\..*0\.1초까지만 실행합니다\./);

  const last = await newestEntry(p);
  await typeInEditor(p, FIXED);
  await waitForPreviewText(p, '센 수: 10');
  assert.deepEqual((await stoppedLoops(p)).filter((entry) => entry.id > last), [], 'the fixed page runs to its end');
  assert.deepEqual(dialogsSince(p), [], 'nothing was asked');
  await p.context().close();
});

// The forgotten b++ of a loop in another one's first turn: the inner loop is the one that
// never ends, and the one named, not the outer loop round it.
test('an endless inner loop is named as the loop that was stopped', async () => {
  const p = await openWorkspace(site, { noFolderAccess: true });
  await createProject(p, '안쪽 반복');
  await waitForEditor(p);
  await startEditing(p);
  await typeInEditor(p, page('for (let a = 0; a < 3; a++) {\n  for (let b = 0; b < 3; ) {}\n}'));
  const stopped = await stopAfter(p, 0);
  assert.equal(stopped.place, 'index.html · 6줄 3칸');
  assert.match(stopped.message, /^LoopTimeLimitError: index\.html 6줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. /);
  await p.click(`[data-console-open-location="${stopped.id}"]`);
  await waitForCaret(p, 6, 3);
  await p.context().close();
});

// 0.3 s of the clock, however busy the machine: a loop that ends, beside the limit.
const SLOW = (shown) => page(`const end = Date.now() + 300;\nwhile (Date.now() < end) {}\ndocument.getElementById('out').textContent = '${shown}';`);

// A stop belongs to the loop that was stopped: the pupil who forgot i++ and then writes
// another page whose ordinary loop takes 0.3 s sees that page run on every edit and on
// the refresh, never stopped at the short limit (the first keystrokes may still render
// the stopped loop as it was).
test('after a stop, a different loop of 0.3 s runs on every edit and on the refresh', async () => {
  const p = await openWorkspace(site, { noFolderAccess: true });
  await createProject(p, '다른 반복');
  await waitForEditor(p);
  await startEditing(p);
  await typeInEditor(p, ENDLESS);
  const stopped = await stopAfter(p, 0);
  assert.match(stopped.message, /1초가 지나도록/);
  for (const shown of ['끝남 1', '끝남 2', '끝남 3', '끝남 4']) {
    await typeInEditor(p, SLOW(shown));
    await waitForPreviewText(p, shown);
  }
  await p.click('#btn-refresh-preview');
  await waitForPreviewText(p, '끝남 4');
  const short = (await stoppedLoops(p)).filter((entry) => entry.id > stopped.id && /0\.1초가 지나도록/.test(entry.message));
  assert.ok(short.length <= 1, `stopped at 0.1 s ${short.length} times: ${short.map((entry) => entry.place).join(', ')}`);
  await p.context().close();
});

// The limit is each loop's own: a page whose first script holds the page 0.8 s and whose
// next script's loop takes 0.3 s (both of the clock, however busy the machine) runs to
// its end, with no stop.
const LONG_THEN_SHORT = [
  '<!doctype html>',
  '<html><head><meta charset="utf-8"></head><body>',
  '<p id="out">시작</p>',
  '<script>',
  'const firstEnd = Date.now() + 800;',
  'while (Date.now() < firstEnd) {}',
  '</script>',
  '<script>',
  'const end = Date.now() + 300;',
  'let turns = 0;',
  'while (Date.now() < end) { turns++; }',
  "document.getElementById('out').textContent = '둘 다 끝남';",
  '</script>',
  '</body></html>',
].join('\n');

test('a 0.3 s loop after a script of 0.8 s runs to its end', async () => {
  const p = await openBrowserProject(site, '이어지는 반복', { 'index.html': LONG_THEN_SHORT });
  await waitForPreviewText(p, '둘 다 끝남');
  await startEditing(p);
  for (const shown of ['다시 1', '다시 2']) {
    await typeInEditor(p, LONG_THEN_SHORT.replace('둘 다 끝남', shown));
    await waitForPreviewText(p, shown);
  }
  assert.deepEqual(await stoppedLoops(p), [], 'never stopped');
  await p.context().close();
});

test('a loop that ends late and a 20,000-line logging loop finish with one press at most, and typing after asks nothing', async () => {
  const p = await openBrowserProject(site, '오래 걸리는 반복', { 'index.html': LATE });
  const late = await letFinish(p, '합: ', 0);
  if (late) assert.match(late.message, /index\.html 6줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. 끝없이 도는 반복문일 수도 있고, 시간이 오래 걸리는/);

  // Typing in the page whose loop was stopped: the render stops it at 0.1 s, and the
  // console says so, with the button; no dialog, no question to answer.
  await startEditing(p);
  if (late) {
    const last = await newestEntry(p);
    await typeInEditor(p, LATE.replace('<p id="out">시작</p>', '<p id="out">다시 시작</p>'));
    const typed = await stopAfter(p, last);
    assert.match(typed.message, /0\.1초가 지나도록/);
    assert.equal(typed.buttons.at(-1), RUN_UNLIMITED);
  }

  await typeInEditor(p, LOGGING);
  const logging = await letFinish(p, '다 찍음', await newestEntry(p));
  const how = (stop) => (stop ? `stopped after ${/(\d+(?:\.\d+)?)초가/.exec(stop.message)?.[1]} s, then finished with one press` : 'finished by itself');
  console.log(`the late loop ${how(late)}; the logging loop ${how(logging)}`);
  await p.waitForFunction(() => [...document.querySelectorAll('#console-logs .log-message')].some((m) => m.textContent === 'line 19999'), null, { timeout: LONG_RUN_MS });
  assert.deepEqual(dialogsSince(p), [], 'nothing was asked');
  await p.context().close();
});

test('a page written in capitals and a module script from a file that only parses as a module are guarded', async () => {
  const p = await openBrowserProject(site, '대문자와 모듈', {
    'index.html': '<!DOCTYPE HTML>\n<HTML><BODY>\n<SCRIPT>let i = 0;\nwhile (i < 10) {}</SCRIPT>\n<script type="module" src="app.js"></script>\n</BODY></HTML>',
    'app.js': 'export const shown = import.meta.url;\nlet n = 0;\nfor (;;) n++;\n',
  });
  // Both stops, in whichever order they come: on a busy machine both may be in the
  // console by the first look, and a wait for one newer than the first seen never ends.
  await p.waitForFunction(
    (label) => [...document.querySelectorAll('#console-logs .log-item.error .log-level')].filter((l) => l.textContent === label).length >= 2,
    STOP_LABEL,
    { timeout: 30_000 },
  );
  assert.deepEqual((await stoppedLoops(p)).map((s) => s.place).sort(), ['app.js · 3줄 1칸', 'index.html · 4줄 1칸']);
  await p.context().close();
});
