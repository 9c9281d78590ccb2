// A pupil's loops in the real window, where the preview frame runs in the editor's own
// web process: a loop that never ends, typed into a desktop project (the forgotten i++),
// is stopped with what is known (it ran past the limit; it may be endless or just long),
// the console names its line, the editor answers again within 2 s and Ctrl+S writes the
// file; the renders while the pupil goes on typing stop it after 0.1 s. The project saved
// so opens again, its loops in the page and in a script file are stopped at their lines,
// and it can be fixed and saved. "브라우저로 열기" serves the files as they are written,
// without a guard, to a real browser. A loop that ends only late finishes with one press
// of the stop's "제한 없이 한 번 실행", and a different page's ordinary 0.3 s loop runs
// after it on every edit, and after a script of 0.8 s too; an endless loop inside another
// is named itself, not the loop round it; pressed for a loop that never ends, the program's watchdog
// asks whether to open the editor again.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launchChromium } from '../../web/tests/browser/harness.js';
import { click, pageSays, previewSays, waitForPage } from '../harness/page.js';
import { alive, waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { answerWindowDialog, mainWindow, pickFolder } from '../harness/window.js';

const ctx = useApp();
// ASCII and no subfolder: the folder dialog is typed into by xdotool, and its location
// field would complete into a subfolder.
const NAME = 'loop-check';
const folder = () => join(ctx.home.root, 'picked', NAME);
const onDisk = (file) => readFileSync(join(folder(), file), 'utf8');

// The loop is on line 3, at column 20.
const ENDLESS = '<!doctype html>\n<p>my unsaved paragraph</p>\n<script>let i = 0; while (i < 10) { console.log(i); }</script>\n<script src="app.js"></script>\n';
const ENDLESS_APP = 'let n = 0;\nfor (;;) n++;\n';
const FIXED =
  '<!doctype html>\n<p id="out"></p>\n<script>let i = 0; while (i < 10) { i++; }\n' +
  "document.getElementById('out').textContent = 'count ' + i + ', guard ' + typeof __ovelinLoopGuard;</script>\n";

// A longest wait of the workspace's timer while a project opens that only a busy
// machine gives.
const QUIET_WAIT_MS = 1000;

// About 2.5 s of real work on a quiet machine; longer in the window, busy or not.
const LATE =
  '<!doctype html>\n<p id="out">start</p>\n<script>let s = 0;\nfor (let i = 0; i < 3e8; i++) { s = (s + i * 7) % 1000003; }\n' +
  "document.getElementById('out').textContent = 'sum ' + s;</script>\n";
const LONG_RUN_MS = 120000;

const STOPPED = `[...document.querySelectorAll('#console-logs .log-item.error')].map((item) => ({
  id: Number(item.dataset.consoleEntryId),
  label: item.querySelector('.log-level').textContent,
  place: item.querySelector('.log-location')?.textContent ?? '',
  buttons: [...item.querySelectorAll('button')].map((b) => b.textContent),
  message: item.querySelector('.log-message').textContent,
})).filter((entry) => entry.label === 'LoopTimeLimitError')`;

// The newest stopped loop after the console entry `afterId`.
const stopAfter = (afterId, what, timeoutMs = 60000) =>
  waitForPage(ctx.driver, `(() => { const s = ${STOPPED}.filter((entry) => entry.id > ${afterId}); return s.length > 0 && s.at(-1); })()`, what, timeoutMs);
const newestEntry = () => pageSays(ctx.driver, "Number([...document.querySelectorAll('#console-logs .log-item')].at(-1)?.dataset.consoleEntryId ?? 0)");

async function openFolder() {
  await click(ctx.driver, '#web-start');
  await click(ctx.driver, '#modal-confirm');
  await pickFolder(ctx.display.display, '프로젝트 폴더를 선택하세요', folder());
  await click(ctx.driver, '#folder-check-confirm');
  await waitForPage(ctx.driver, "document.querySelector('#monaco-editor-container .monaco-editor')", 'the code editor', 60000);
}

async function startEditing() {
  await click(ctx.driver, '#btn-toggle-edit');
  await waitForPage(
    ctx.driver,
    "document.getElementById('btn-toggle-edit').getAttribute('aria-pressed') === 'true' && " +
      '!monaco.editor.getEditors()[0].getOption(monaco.editor.EditorOption.readOnly)',
    'editing to be on',
  );
}

// Replaces the open file's text as a paste does: typing a long text key by key takes the
// editor's work per key hundreds of times over, and its typing command would close the
// tags typed.
async function typeText(text) {
  await ctx.driver.executeScript(
    "const editor = monaco.editor.getEditors()[0]; editor.focus(); editor.executeEdits('keyboard', [{ range: editor.getModel().getFullModelRange(), text: arguments[0] }])",
    text,
  );
  await waitForPage(ctx.driver, `monaco.editor.getEditors()[0].getModel().getValue() === ${JSON.stringify(text)}`, 'the text in the editor');
}

async function pressSave() {
  const input = await ctx.driver.findElement(By.css('#monaco-editor-container .monaco-editor textarea'));
  await input.sendKeys(Key.chord(Key.CONTROL, 's'));
}

// The workspace's longest wait between two ticks of a 50 ms timer since `watchTimer()`:
// how long the page could not answer.
const watchTimer = () =>
  ctx.driver.executeScript(`window.__longestWait = 0; clearInterval(window.__watch); let last = performance.now();
    window.__watch = setInterval(() => { const now = performance.now(); window.__longestWait = Math.max(window.__longestWait, now - last); last = now; }, 50);`);

test('an endless loop typed into a desktop project is stopped at its line, the editor answers and Ctrl+S saves', async () => {
  await waitForPage(ctx.driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  mkdirSync(folder(), { recursive: true });
  writeFileSync(join(folder(), 'index.html'), '<!doctype html>\n<p>hi</p>\n');
  writeFileSync(join(folder(), 'app.js'), "console.log('app');\n");
  // What the machine alone makes the workspace wait, while the project opens: a busy
  // machine stretches every wait, the loop's as well.
  await watchTimer();
  await openFolder();
  await startEditing();
  const unloaded = await pageSays(ctx.driver, 'window.__longestWait');
  await watchTimer();
  await typeText(ENDLESS);

  const stopped = await stopAfter(0, 'the stopped loop');
  assert.deepEqual([stopped.place, stopped.buttons], ['index.html · 3줄 20칸', ['이 오류를 AI 질문으로 복사', '코드 위치 열기', '제한 없이 한 번 실행']]);
  assert.match(stopped.message, /^LoopTimeLimitError: index\.html 3줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. 끝없이 도는 반복문일 수도 있고, 시간이 오래 걸리는 반복문일 수도 있습니다\./);
  // The loop held the editor's process for about the limit, and no longer: within 2 s.
  // A machine so busy that the opening alone kept the workspace waiting a second says
  // nothing about the loop; its figures are printed, and the editor's answers below are
  // what counts there.
  const longest = await pageSays(ctx.driver, 'window.__longestWait');
  console.log(`longest wait of the workspace: ${Math.round(longest)} ms with the loop, ${Math.round(unloaded)} ms while opening`);
  if (unloaded < QUIET_WAIT_MS) assert.ok(longest < 2000, `the workspace did not answer for ${Math.round(longest)} ms`);

  await pressSave();
  await waitUntil(() => onDisk('index.html') === ENDLESS, 15000, 100, 'index.html written by Ctrl+S');
  await waitForPage(ctx.driver, "document.getElementById('btn-save-file').textContent === '저장'", 'the save to be marked');

  // Typing on while the loop is still there: the render after the stop waits 0.1 s.
  const last = await newestEntry();
  await watchTimer();
  await typeText(ENDLESS.replace('my unsaved paragraph', 'still typing'));
  const again = await stopAfter(last, 'the loop stopped again while typing');
  assert.match(again.message, /^LoopTimeLimitError: index\.html 3줄의 반복문이 0\.1초가 지나도록 끝나지 않아 멈췄습니다\./);
  console.log(`longest wait of the workspace while typing after the stop: ${Math.round(await pageSays(ctx.driver, 'window.__longestWait'))} ms`);
  await typeText(ENDLESS);
  await pressSave();
  await waitForPage(ctx.driver, "document.getElementById('btn-save-file').textContent === '저장'", 'the save to be marked');
});

test('a project saved with endless loops opens again, says where they are, and can be fixed and saved', async () => {
  writeFileSync(join(folder(), 'app.js'), ENDLESS_APP);
  await click(ctx.driver, '#btn-back-home');
  await openFolder();
  const stopped = await waitForPage(ctx.driver, `(() => { const s = ${STOPPED}; return s.length > 1 && s; })()`, 'both stopped loops', 60000);
  assert.deepEqual(stopped.map((s) => s.place).sort(), ['app.js · 2줄 1칸', 'index.html · 3줄 20칸']);

  await startEditing();
  await typeText(FIXED);
  await pressSave();
  await waitUntil(() => onDisk('index.html') === FIXED, 15000, 100, 'the fixed index.html written');
  assert.equal(onDisk('app.js'), ENDLESS_APP, 'nothing else written');
});

test('"브라우저로 열기" serves the page exactly as written, and a real browser runs it without a guard', async () => {
  const pressed = Date.now();
  await click(ctx.driver, '#btn-open-browser');
  const clicked = Date.now();
  // The press's answer is the address handed to xdg-open, or a failure said in the
  // address box. The box alone is not waited on: a render of the in-app preview that
  // lands after the answer writes its own label there, and a poll can miss the address
  // in between.
  const boxSays = () => pageSays(ctx.driver, "document.getElementById('preview-address').value");
  const url = await waitUntil(
    async () => ctx.home.openedUrls().find((call) => call.url.startsWith('http://localhost:'))?.url || ((text) => (text.includes('실패') ? `box: ${text}` : null))(await boxSays()),
    30000,
    150,
    'the page handed to xdg-open',
  ).catch(async (error) => {
    throw new Error(`${error.message} (the press took ${clicked - pressed} ms; the box says "${await boxSays().catch((e) => e.message)}")`);
  });
  assert.match(url, /^http:\/\/localhost:\d+\/index\.html$/);
  const address = url.replace('localhost', '127.0.0.1');
  const served = await fetch(address);
  assert.equal(await served.text(), FIXED);

  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(address);
    await page.waitForFunction(() => document.getElementById('out')?.textContent);
    assert.equal(await page.textContent('#out'), 'count 10, guard undefined');
    assert.equal(await page.evaluate(() => document.scripts[0].text.includes('__ovelinLoopGuard(')), false);
  } finally {
    await browser.close();
  }
});

test('a loop that ends only late finishes with one press of the stop\'s button, and typing after is held 0.1 s at most', async () => {
  // Editing is still on from the fix before.
  if ((await pageSays(ctx.driver, "document.getElementById('btn-toggle-edit').getAttribute('aria-pressed')")) !== 'true') await startEditing();
  const last = await newestEntry();
  await typeText(LATE);
  const stopped = await stopAfter(last, 'the late loop stopped', LONG_RUN_MS);
  assert.equal(stopped.place, 'index.html · 4줄 1칸');
  await click(ctx.driver, `[data-console-run-unlimited="${stopped.id}"]`);
  await waitUntil(async () => (await previewSays(ctx.driver, "document.getElementById('out')?.textContent")) === 'sum 838144', LONG_RUN_MS, 250, 'the late loop to finish');

  const before = await newestEntry();
  await watchTimer();
  await typeText(LATE.replace('start', 'again'));
  const typed = await stopAfter(before, 'the late loop stopped while typing');
  assert.match(typed.message, /0\.1초가 지나도록/);
  console.log(`longest wait of the workspace while typing in the late page: ${Math.round(await pageSays(ctx.driver, 'window.__longestWait'))} ms`);
});

// 0.3 s of the clock however busy the machine: an ordinary loop that ends.
const SLOW = (shown) =>
  `<!doctype html>\n<p id="out">start</p>\n<script>const end = Date.now() + 300;\nwhile (Date.now() < end) {}\ndocument.getElementById('out').textContent = '${shown}';</script>\n`;

test('after a stop, a different loop of 0.3 s runs on every edit and on the refresh', async () => {
  const last = await newestEntry();
  for (const shown of ['done 1', 'done 2', 'done 3', 'done 4']) {
    await typeText(SLOW(shown));
    await waitUntil(async () => (await previewSays(ctx.driver, "document.getElementById('out')?.textContent")) === shown, 60000, 100, `the page to show ${shown}`);
  }
  await click(ctx.driver, '#btn-refresh-preview');
  await waitUntil(async () => (await previewSays(ctx.driver, "document.getElementById('out')?.textContent")) === 'done 4', 60000, 100, 'the refreshed page');
  const short = (await pageSays(ctx.driver, STOPPED)).filter((entry) => entry.id > last && /0\.1초가 지나도록/.test(entry.message));
  assert.ok(short.length <= 1, `stopped at 0.1 s ${short.length} times: ${short.map((entry) => entry.place).join(', ')}`);
});

// The limit is each loop's own: a first script that holds the page 0.8 s and a next
// script whose loop takes 0.3 s (both of the clock) run to their end, with no stop.
const LONG_THEN_SHORT = (shown) =>
  '<!doctype html>\n<p id="out">start</p>\n<script>const firstEnd = Date.now() + 800;\nwhile (Date.now() < firstEnd) {}</script>\n' +
  `<script>const end = Date.now() + 300;\nlet turns = 0;\nwhile (Date.now() < end) { turns++; }\ndocument.getElementById('out').textContent = '${shown}';</script>\n`;

test('a 0.3 s loop after a script of 0.8 s runs to its end', async () => {
  const last = await newestEntry();
  for (const shown of ['both 1', 'both 2']) {
    await typeText(LONG_THEN_SHORT(shown));
    await waitUntil(async () => (await previewSays(ctx.driver, "document.getElementById('out')?.textContent")) === shown, 60000, 100, `the page to show ${shown}`);
  }
  assert.deepEqual((await pageSays(ctx.driver, STOPPED)).filter((entry) => entry.id > last), [], 'never stopped');
});

// The forgotten b++ in the outer loop's first turn: the inner loop on line 5, at column 3.
const INNER_ENDLESS = '<!doctype html>\n<p id="out">start</p>\n<script>\nfor (let a = 0; a < 3; a++) {\n  for (let b = 0; b < 3; ) {}\n}\n</script>\n';

test('an endless inner loop is named as the loop that was stopped, and its place opens', async () => {
  const last = await newestEntry();
  await typeText(INNER_ENDLESS);
  const stopped = await stopAfter(last, 'the inner loop stopped');
  assert.equal(stopped.place, 'index.html · 5줄 3칸');
  assert.match(stopped.message, /^LoopTimeLimitError: index\.html 5줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. /);
  await click(ctx.driver, `[data-console-open-location="${stopped.id}"]`);
  await waitForPage(ctx.driver, 'JSON.stringify(monaco.editor.getEditors()[0].getPosition()) === \'{"lineNumber":5,"column":3}\'', 'the caret on the inner loop');
});

// Last: the page hangs the editor's process, and WebKitWebDriver's session ends with it.
test('run without the limit, a loop that never ends is caught by the program\'s watchdog', async () => {
  const last = await newestEntry();
  await typeText(ENDLESS);
  const stopped = await stopAfter(last, 'the endless loop stopped');
  // Pressed from a timer: the click's own answer would wait on the page that hangs.
  await ctx.driver.executeScript(`setTimeout(() => document.querySelector('[data-console-run-unlimited="${stopped.id}"]').click(), 0)`);
  await answerWindowDialog(ctx.display.display, '편집기가 응답하지 않음', 'Return');
  assert.ok(mainWindow(ctx.display.display), 'the window still shows');
  assert.ok(alive(ctx.app.programPid()), 'the program runs on');
});
