// The dialog service: the folder picker answered with a folder and cancelled (xdotool
// drives the GTK dialog) and the refused operations; and the page's dialogs (alert,
// confirm, prompt), which the program draws itself: the editor page's titled with the
// program's name, the pupil's page's with the project's name and a mark of the page's.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { REPO, displayOf, inPage, openFixture, startApp } from '../harness/app.js';
import { start, waitUntil, withTimeout } from '../harness/processes.js';
import { makeHome } from '../harness/home.js';
import { useApp } from '../harness/run.js';
import { answerPageDialog, pageSays, previewSays, typeIntoNewProject } from '../harness/page.js';
import { WINDOW_TITLE, answerWindowDialog, pageDialog, pickFolder, windowShows, windowTitled, xdotool } from '../harness/window.js';

const ctx = useApp();
const TITLE = 'Pick the e2e folder';
const START_PAGE = 'ovelin://localhost/index.html';

const pickerKeys = (...args) => xdotool(ctx.display.display, ...args);

async function findDialog() {
  return waitUntil(() => {
    try {
      return pickerKeys('search', '--onlyvisible', '--name', `^${TITLE}$`).split('\n').filter(Boolean)[0];
    } catch {
      return null; // not showing yet (xdotool exits 1 when nothing matches)
    }
  }, 15000, 200, 'the folder dialog to show');
}

// Opens the picker from the page without waiting for it; the answer lands in window.pick.
async function openPicker(options) {
  await ctx.driver.executeScript(
    `window.pick = undefined;
     window.__OVELIN__.dialog.open(arguments[0]).then(
       (value) => { window.pick = { ok: true, value }; },
       (error) => { window.pick = { ok: false, error, type: typeof error }; });`,
    options,
  );
}

async function pickResult() {
  return waitUntil(() => ctx.driver.executeScript('return window.pick'), 15000, 100, 'the picker to answer');
}

test('the folder picker answers with the chosen folder', async () => {
  await openFixture(ctx.driver, 'index.html');
  // ASCII only: xdotool types other characters through keymap changes that GTK may miss.
  const folder = join(ctx.home.root, 'picked', 'chosen folder');
  mkdirSync(folder, { recursive: true });
  await openPicker({ directory: true, multiple: false, title: TITLE });
  // Typed again while the dialog stays open: one that has just shown on a busy machine
  // can miss the keys (GTK drops a key that reaches it before its field is realized).
  await pickFolder(ctx.display.display, TITLE, folder);
  assert.deepEqual(await pickResult(), { ok: true, value: folder });
});

test('a cancelled folder picker gives null, and one picker shows at a time', async () => {
  await openPicker({ directory: true, title: TITLE });
  const id = await findDialog();
  const second = await inPage(ctx.driver, 'return window.__OVELIN__.dialog.open({ directory: true });');
  assert.deepEqual(second, { ok: false, error: 'a dialog is already open', type: 'string' });
  // Escape again while the dialog stays open, as for the keys above.
  for (let attempt = 0; windowShows(ctx.display.display, id); attempt++) {
    if (attempt === 3) throw new Error('the folder dialog stayed open after three Escapes');
    pickerKeys('windowfocus', '--sync', id);
    pickerKeys('key', 'Escape');
    await waitUntil(() => !windowShows(ctx.display.display, id), 5000, 100, 'the folder dialog to go').catch(() => {});
  }
  assert.deepEqual(await pickResult(), { ok: true, value: null });
});

test('save, message, ask and confirm of the dialog service are refused', async () => {
  for (const name of ['save', 'message', 'ask', 'confirm']) {
    const r = await inPage(ctx.driver, `return window.__OVELIN__.dialog[args[0]]({ title: 'x' });`, name);
    assert.deepEqual(r, { ok: false, error: `"dialog.${name}" is not allowed in the window "main"`, type: 'string' });
  }
  const bad = await inPage(ctx.driver, 'return window.__OVELIN__.dialog.open({ directory: "yes" });');
  assert.equal(bad.ok, false);
  assert.equal(bad.type, 'string');
});

// The editor page's own dialogs, each with the answer given and what the page's call
// gives back: the program's, titled with its name, and the page waits for the answer.
const EDITOR_DIALOGS = [
  { call: "confirm('계속할까요?')", answer: true, text: '계속할까요?', value: true },
  { call: "confirm('계속할까요?')", answer: false, text: '계속할까요?', value: false },
  { call: "prompt('파일 이름?', 'memo.txt')", answer: true, text: '파일 이름?', value: 'memo.txt' },
  { call: "prompt('파일 이름?', 'memo.txt')", answer: 'notes.md', text: '파일 이름?', value: 'notes.md' },
  { call: "prompt('파일 이름?')", answer: false, text: '파일 이름?', value: null },
  { call: "alert('저장했습니다.')", answer: true, text: '저장했습니다.', value: null },
  { call: 'alert()', answer: false, text: '', value: null },
];

test("the editor page's alert, confirm and prompt are the program's, titled with its name; the page waits for the answer", async () => {
  const { driver } = ctx;
  const display = displayOf(driver);
  for (const c of EDITOR_DIALOGS) {
    await driver.executeScript(`
      window.branch = undefined;
      setTimeout(() => {
        const value = ${c.call};
        window.branch = { value: value === undefined ? null : value };
      }, 0);`);
    const shown = await waitUntil(() => pageDialog(display), 15000, 100, `the dialog of ${c.call}`);
    assert.equal(shown.title, WINDOW_TITLE, c.call);
    assert.equal(await answerPageDialog(driver, c.answer), c.text, c.call);
    const branch = await waitUntil(() => driver.executeScript('return window.branch'), 10000, 100, 'the page to go on');
    // The page has the answer given: it waited for it.
    assert.deepEqual(branch.value, c.value, `${c.call} answered ${c.answer}`);
  }
});

// What each dialog looks like and gives, from build/tests/programs/page_dialogs, which
// answers a page's dialogs as the program does and reads their buttons, field and check
// box, which nothing outside the program can: a frame sandboxed as the preview is asks
// first (its dialogs titled with the project's name), then the page with the marker of
// its own (titled with the program's); the marker is gone from the text, and a frame's
// guess at it is only text.
// What marks a pupil's page's dialog, which the editor's own never carry: the page
// writes only the text above it.
const PUPIL_TITLE = '퀴즈 놀이 — 페이지의 메시지';
const PUPIL_DETAIL = '프로젝트의 페이지가 띄운 창입니다. 이 프로그램이 묻는 말이 아닙니다.';

test("the dialogs say 확인 and 취소, prompt has a field with its default, and a pupil's page's third dialog offers to stop them", async () => {
  const STOP = '미리보기를 새로 그릴 때까지 이 페이지의 대화 상자 띄우지 않기';
  const probe = start(join(REPO, 'build', 'tests', 'programs', 'page_dialogs'),
    ['ok', 'ok=Mina', 'ok', 'check+ok', 'cancel', 'ok', 'ok'],
    { env: { ...ctx.home.env, DISPLAY: ctx.display.display } });
  assert.deepEqual(await withTimeout(probe.exited, 60000, 'the probe to end'), { code: 0, signal: null });
  const lines = probe.output().split('\n').filter((line) => /^(dialog|frame|page)\t/.test(line)).map((line) => line.split('\t'));
  assert.deepEqual(lines, [
    ['dialog', PUPIL_TITLE, '\u2063guess\u2063퀴즈를 시작할까요?', PUPIL_DETAIL, '취소|확인', '-', '-'],
    ['dialog', PUPIL_TITLE, '이름은?', PUPIL_DETAIL, '취소|확인', '철수', '-'],
    ['dialog', PUPIL_TITLE, '고마워요', PUPIL_DETAIL, '확인', '-', STOP],
    ['dialog', PUPIL_TITLE, '한 번 더? 0', PUPIL_DETAIL, '취소|확인', '-', STOP],
    // Stopped: the two confirms and the prompt after it gave false and null unseen.
    ['frame', JSON.stringify([true, 'Mina', null, true, false, false, null])],
    ['dialog', 'probe-program', '계속할까요?', '-', '취소|확인', '-', '-'],
    ['dialog', 'probe-program', '파일 이름?', '-', '취소|확인', 'memo.txt', '-'],
    ['dialog', 'probe-program', '저장했습니다.', '-', '확인', '-', '-'],
    ['page', JSON.stringify([false, 'memo.txt', null])],
  ]);
});

// A pupil's page in the workspace's preview frame, which may show dialogs: they stand
// over the window titled with the project's name, and the pupil's answers reach the
// pupil's script.
const PROJECT = '퀴즈 놀이';
const pupilPage = (body) => `<!DOCTYPE html><html><body><script>\n${body}\n</script></body></html>`;

async function openProject() {
  const { driver } = ctx;
  await driver.get(START_PAGE);
  await typeIntoNewProject(driver, PROJECT, ' ');
}

// Replaces the text of the open file at once, as one edit of the code editor's own;
// the preview shows the page anew.
function setEditorText(text) {
  return ctx.driver.executeScript(
    `const model = window.monaco.editor.getEditors()[0].getModel();
     window.monaco.editor.getEditors()[0].executeEdits('test', [{ range: model.getFullModelRange(), text: arguments[0] }]);`,
    text,
  );
}

// Waits for the pupil's dialog and gives its title and text, answering it.
async function answerPupilDialog(answer) {
  const shown = await waitUntil(() => pageDialog(displayOf(ctx.driver)), 30000, 100, "the pupil's dialog");
  return { title: shown.title, text: await answerPageDialog(ctx.driver, answer) };
}

// Longer than the editor's mark, which a message must begin with to be the editor's:
// only the mark's secret tells them apart.
const LONG_QUESTION = '"index.html" 파일에 저장되지 않은 변경 사항이 있습니다. 저장하고 다른 파일을 열까요? '.repeat(4).trim();

test("a pupil's alert, confirm and prompt show over the window titled with the project's name and marked as the page's, and give the pupil's answers", async () => {
  await openProject();
  await setEditorText(pupilPage(`const answers = [confirm('퀴즈를 시작할까요?'), prompt('이름은?', '철수'), alert('고마워요'), prompt('별명은?', 'x'), confirm(${JSON.stringify(LONG_QUESTION)})];
window.answers = answers.map((a) => (a === undefined ? 'none' : a));`));
  assert.deepEqual(await answerPupilDialog(true), { title: PUPIL_TITLE, text: '퀴즈를 시작할까요?' });
  assert.deepEqual(await answerPupilDialog('Mina'), { title: PUPIL_TITLE, text: '이름은?' });
  assert.deepEqual(await answerPupilDialog(true), { title: PUPIL_TITLE, text: '고마워요' });
  assert.deepEqual(await answerPupilDialog(false), { title: PUPIL_TITLE, text: '별명은?' });
  assert.deepEqual(await answerPupilDialog(true), { title: PUPIL_TITLE, text: LONG_QUESTION });
  const answers = await waitUntil(() => previewSays(ctx.driver, 'window.answers'), 20000, 150, "the pupil's script to go on");
  assert.deepEqual(answers, [true, 'Mina', 'none', null, true]);
});

// Ticks the check box of the pupil's dialog that shows (Tab from the focused default
// button comes round to it), then dismisses the dialog.
async function stopPupilDialogs() {
  const display = displayOf(ctx.driver);
  const { id } = await waitUntil(() => pageDialog(display), 30000, 100, "the pupil's dialog");
  xdotool(display, 'windowfocus', '--sync', id);
  xdotool(display, 'key', 'Tab', 'space', 'Escape');
  await waitUntil(() => !windowShows(display, id), 10000, 100, 'the dialog to go');
}

test("a pupil's page asking again and again can be stopped from its third dialog until it is shown anew", async () => {
  if (!(await pageSays(ctx.driver, "document.getElementById('project-title')?.textContent === '퀴즈 놀이'"))) await openProject();
  const asking = (mark) => pupilPage(`const answers = [];
for (let i = 0; i < 6; i++) answers.push(confirm('한 번 더? ' + i));
window.answers = answers; window.mark = '${mark}';`);
  await setEditorText(asking('first'));
  assert.equal((await answerPupilDialog(true)).text, '한 번 더? 0');
  assert.equal((await answerPupilDialog(true)).text, '한 번 더? 1');
  await stopPupilDialogs();
  // The three after it were answered unseen: the loop ended without them.
  const stopped = await waitUntil(() => previewSays(ctx.driver, "window.mark === 'first' && window.answers"), 20000, 150, 'the loop to end');
  assert.deepEqual(stopped, [true, true, false, false, false, false]);

  // Shown anew, the page asks again.
  await setEditorText(asking('again'));
  for (let i = 0; i < 6; i++) assert.equal((await answerPupilDialog(i % 2 === 0)).text, `한 번 더? ${i}`);
  const again = await waitUntil(() => previewSays(ctx.driver, "window.mark === 'again' && window.answers"), 20000, 150, 'the loop to end');
  assert.deepEqual(again, [true, false, true, false, true, false]);
});

// A pupil's page that a link brought to the page window, beside the editor: its dialogs
// are the program's too (no project is open here, so they carry the program's name,
// marked as the page's).
test("a pupil's page in the page window asks through the program's dialog", async () => {
  const { driver } = ctx;
  await openFixture(driver, 'virtual/index.html');
  const editor = await driver.getWindowHandle();
  try {
    await driver.findElement({ id: 'pupil-link' }).click();
    const handle = await waitUntil(async () => (await driver.getAllWindowHandles()).find((h) => h !== editor), 10000, 100, 'the page window');
    await driver.switchTo().window(handle);
    await waitUntil(() => driver.executeScript("return document.readyState === 'complete' && document.title === 'probe'"), 10000, 100, "the pupil's page");
    await driver.executeScript("setTimeout(() => { window.answer = prompt('별명은?', 'x'); }, 0)");
    const shown = await waitUntil(() => pageDialog(displayOf(driver)), 15000, 100, "the page window's dialog");
    assert.equal(shown.title, `${WINDOW_TITLE} — 페이지의 메시지`);
    assert.equal(await answerPageDialog(driver, 'Bolt'), '별명은?');
    assert.equal(await waitUntil(() => driver.executeScript('return window.answer'), 10000, 100, 'the answer'), 'Bolt');
  } finally {
    await driver.switchTo().window(editor);
  }
});

// The program's limit for a silent page, shortened for the test (5 s by default,
// src/shell/watchdog.h), and its question when it finds the page hung.
const UNRESPONSIVE_PAGE_MS = 1000;
const HANG_TITLE = '편집기가 응답하지 않음';

test('a dialog that shows past the limit for a silent page is not taken for a hang; a page busy after it is', async () => {
  const display = ctx.display.display;
  // A home of its own: on the file's home a second start would hand over to the program
  // already running there, which is one per session.
  const home = makeHome();
  const app = await startApp({ display, home, args: [`--unresponsive-page-ms=${UNRESPONSIVE_PAGE_MS}`] });
  try {
    const { driver } = app;
    await driver.executeScript("setTimeout(() => { window.answer = confirm('기다릴까요?'); }, 0)");
    await waitUntil(() => pageDialog(display), 15000, 100, 'the dialog');
    // The watchdog asks the page at its beat (twice a second): a hang would be asked
    // about within the limit and a beat. Waited for four times the limit.
    const askedMeanwhile = await waitUntil(() => windowTitled(display, HANG_TITLE), 4 * UNRESPONSIVE_PAGE_MS, 100, 'the hang question')
      .then(() => true, () => false);
    assert.equal(askedMeanwhile, false, 'the page waiting on its dialog was taken for hung');
    assert.equal(await answerPageDialog(driver, true), '기다릴까요?');
    assert.equal(await waitUntil(() => driver.executeScript('return window.answer'), 10000, 100, 'the answer'), true);

    // The watchdog still watches: a page busy past the limit is asked about.
    driver.executeScript('const end = Date.now() + 4000; while (Date.now() < end) {}').catch(() => {});
    await answerWindowDialog(display, HANG_TITLE, 'Escape');
  } finally {
    await app.stop();
    await home.remove();
  }
});

// The pupil's stop holds until the preview draws the page anew, whatever documents the
// page loads into frames of its own meanwhile (here its own address, twice).
test("a pupil's page that loads frames of its own does not undo the stop of its dialogs", async () => {
  await ctx.driver.get(START_PAGE);
  await typeIntoNewProject(ctx.driver, '틀 놀이', ' ');
  await setEditorText(pupilPage(`if (!location.search.startsWith('?inner')) {
  const answers = [];
  for (let i = 0; i < 3; i++) answers.push(confirm('틀 전 ' + i));
  const inner = document.createElement('iframe');
  let loads = 0;
  inner.onload = () => {
    loads += 1;
    if (loads < 2) { inner.src = 'index.html?inner' + loads; return; }
    answers.push(confirm('틀 뒤'));
    window.answers = answers; window.mark = 'inner';
  };
  inner.src = 'index.html?inner';
  document.body.append(inner);
}`));
  assert.equal((await answerPupilDialog(true)).text, '틀 전 0');
  assert.equal((await answerPupilDialog(true)).text, '틀 전 1');
  await stopPupilDialogs();
  const display = displayOf(ctx.driver);
  const seen = await waitUntil(async () => {
    if (pageDialog(display)) return { shown: 'a dialog after the stop' };
    const answers = await previewSays(ctx.driver, "window.mark === 'inner' && window.answers");
    return answers ? { answers } : null;
  }, 30000, 150, 'the page to end its questions');
  assert.deepEqual(seen, { answers: [true, true, false, false] });
});
