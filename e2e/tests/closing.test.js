// Closing the window with the window manager's close (WM_DELETE_WINDOW): the page is
// asked first, so unsaved edits meet the page's leave-page question; with nothing
// unsaved, or once the pupil chooses to leave, the program ends with exit code 0. A page
// that never answers is left behind by a second close after the program's limit; with
// unsaved text the program first asks from the drafts it holds.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as delay } from 'node:timers/promises';
import { By } from 'selenium-webdriver';
import { startApp } from '../harness/app.js';
import { answerPageDialog, click as clickInSidebar, pageDialogText, pageSays } from '../harness/page.js';
import { makeHome } from '../harness/home.js';
import { alive, end, groupMembers, groupOf, waitUntil } from '../harness/processes.js';
import { answerWindowDialog, closeByWindowManager, mainWindow, windowTitled, xdotool } from '../harness/window.js';
import { usePlace } from '../harness/run.js';

const ROOT = '오벨린 스쿨 프로젝트';
const LEAVE = '수정된 코드가 아직 저장되지 않았습니다. 정말 나갈까요?';
// The program's limit for a page that does not answer a close, shortened for the test
// (3 s by default, src/shell/window_close.h).
const UNANSWERED_CLOSE_MS = 1000;
// The program's own question when the page cannot answer a close.
const CLOSE_TITLE = '창 닫기';

const place = usePlace();

async function click(driver, selector) {
  const element = await waitUntil(async () => (await driver.findElements(By.css(selector)))[0], 20000, 150, selector);
  await element.click();
}

// The text of the page's question once it shows (it stays until answered).
function question(driver) {
  return waitUntil(() => pageDialogText(driver), 15000, 100, 'the leave-page question');
}

async function waitForExit(app) {
  const pid = app.programPid();
  await waitUntil(() => !alive(pid), 15000, 100, 'the program to end');
  return waitUntil(() => (app.exitCode() === null ? null : { code: app.exitCode() }), 5000, 50, 'the exit code');
}

// Opens a new desktop project with the one-file starter and types into index.html.
// Returns the path of index.html on disk, below `home`'s Desktop.
async function editNewProject(driver, name, text, home = place.home) {
  await waitUntil(() => pageSays(driver, "document.body.dataset.workspaceReady === 'true'"), 30000, 150, 'the workspace page');
  await click(driver, '#btn-new-project');
  await driver.findElement(By.id('new-project-name')).sendKeys(name);
  await click(driver, '#new-project-next');
  await click(driver, '[data-starter-mode="single"]');
  await click(driver, '.project-created-confirm');
  await waitUntil(() => pageSays(driver, "document.querySelector('#monaco-editor-container .monaco-editor')"), 60000, 150, 'the code editor');
  await click(driver, '#btn-toggle-edit');
  await driver.findElement(By.css('#monaco-editor-container textarea')).sendKeys(text);
  await waitUntil(() => pageSays(driver, "document.getElementById('btn-save-file').textContent === '저장*'"), 10000, 150, 'the unsaved marking');
  const file = join(home.desktop, ROOT, name, 'index.html');
  assert.equal(readFileSync(file, 'utf8'), '');
  return file;
}

test('closing with unsaved edits asks first; staying keeps them to save, and then the window closes at once with 0', async () => {
  const app = await startApp({ display: place.display.display, home: place.home });
  const { driver } = app;
  try {
    const file = await editNewProject(driver, 'stay', 'keep me');
    closeByWindowManager(place.display.display);
    assert.equal(await answerPageDialog(driver, false), LEAVE);
    assert.ok(alive(app.programPid()));
    assert.equal(await pageSays(driver, "document.getElementById('btn-save-file').textContent"), '저장*');

    await click(driver, '#btn-save-file');
    await waitUntil(() => readFileSync(file, 'utf8') === 'keep me', 10000, 100, 'the edits saved on disk');
    await waitUntil(() => pageSays(driver, "document.getElementById('btn-save-file').textContent === '저장'"), 10000, 100, 'the saved marking');
    closeByWindowManager(place.display.display);
    assert.deepEqual(await waitForExit(app), { code: 0 });
  } finally {
    await app.stop();
  }
});

test('choosing to leave at the question ends the program with 0 and writes nothing', async () => {
  const app = await startApp({ display: place.display.display, home: place.home });
  try {
    const file = await editNewProject(app.driver, 'leave', 'not kept');
    closeByWindowManager(place.display.display);
    assert.equal(await answerPageDialog(app.driver, true), LEAVE);
    assert.deepEqual(await waitForExit(app), { code: 0 });
    assert.equal(readFileSync(file, 'utf8'), '');
  } finally {
    await app.stop();
  }
});

test('a page caught in an endless loop keeps the window through the first close; a second one after the limit closes it with 0', async () => {
  // A home of its own: the tests above leave unsaved text behind as drafts, and with
  // drafts the program asks before it closes a window whose page cannot answer.
  const home = makeHome();
  const app = await startApp({ display: place.display.display, home, args: [`--unanswered-close-ms=${UNANSWERED_CLOSE_MS}`] });
  const group = groupOf(app.programPid());
  try {
    const { driver } = app;
    await waitUntil(() => pageSays(driver, "document.body.dataset.workspaceReady === 'true'"), 30000, 150, 'the workspace page');
    // The page spins for good in a script that never returns (so it is not awaited). It
    // first asks the program for a project folder: once the folder is on disk, the page
    // runs nothing else, not even the question a close asks it.
    driver
      .executeScript("window.__OVELIN__.core.invoke('create_desktop_project', { projectName: 'busy' }); for (;;) {}")
      .catch(() => {});
    await waitUntil(() => existsSync(join(home.desktop, ROOT, 'busy')), 20000, 100, 'the busy page to begin its loop');

    closeByWindowManager(place.display.display);
    // The limit itself is what is tested here, so it is waited out, with room for a
    // loaded machine to deliver the first close late.
    await delay(UNANSWERED_CLOSE_MS + 1000);
    assert.ok(mainWindow(place.display.display), 'the window still shows after the first close');
    assert.ok(alive(app.programPid()));

    closeByWindowManager(place.display.display);
    assert.deepEqual(await waitForExit(app), { code: 0 });
    // The spinning page goes with the program, not left behind to use the processor.
    await waitUntil(() => groupMembers(group).length === 0, 10000, 100, "the program's web processes to end");
  } finally {
    await app.stop();
    // However the test failed: a page process outlives a killed program, spinning.
    await Promise.all(groupMembers(group).map((pid) => end(pid)));
    await home.remove();
  }
});

test("a second close while the page's own question shows is asked by the program; cancelling keeps the window and the text", async () => {
  const app = await startApp({ display: place.display.display, home: place.home, args: [`--unanswered-close-ms=${UNANSWERED_CLOSE_MS}`] });
  try {
    const { driver } = app;
    const file = await editNewProject(driver, 'switch', 'kept through closes');
    // The file-switch question, which holds the page until the pupil answers it.
    await clickInSidebar(driver, '#btn-add-style-file');
    assert.match(await question(driver), /저장되지 않은 변경 사항/);

    // Closes keep coming, past the limit, until the program asks; without it the window
    // would go with the edits.
    closeByWindowManager(place.display.display);
    await waitUntil(() => {
      closeByWindowManager(place.display.display);
      return windowTitled(place.display.display, CLOSE_TITLE);
    }, 15000, UNANSWERED_CLOSE_MS / 2, "the program's close question");
    await answerWindowDialog(place.display.display, CLOSE_TITLE, 'Escape');
    assert.ok(mainWindow(place.display.display), 'the window still shows');

    // The page's question, then the close's own that waited behind it: stay on both.
    assert.match(await answerPageDialog(driver, false), /저장되지 않은 변경 사항/);
    assert.equal(await answerPageDialog(driver, false), LEAVE);
    assert.equal(await pageSays(driver, "document.getElementById('btn-save-file').textContent"), '저장*');
    assert.match(await pageSays(driver, "window.monaco.editor.getEditors()[0].getModel().getValue()"), /kept through closes/);
    assert.equal(readFileSync(file, 'utf8'), '');
    assert.ok(alive(app.programPid()));
  } finally {
    await app.stop();
  }
});

test('a page caught in a loop with unsaved text: the program asks from its drafts, and "저장하고 닫기" writes the text to disk and ends with 0', async () => {
  // A home of its own: drafts that other tests leave behind would be saved too.
  const home = makeHome();
  // The hang question, which would stand in front of the close's, is kept away: its
  // modal window would hold back the window manager's closes.
  const args = [`--unanswered-close-ms=${UNANSWERED_CLOSE_MS}`, '--unresponsive-page-ms=600000'];
  const app = await startApp({ display: place.display.display, home, args });
  const group = groupOf(app.programPid());
  try {
    const { driver } = app;
    const typed = 'saved by the program at the close';
    const file = await editNewProject(driver, 'hung-save', typed, home);
    const drafts = join(home.data, 'com.kestrane.ovelinschool.launcher', 'drafts.json');
    await waitUntil(() => existsSync(drafts) && readFileSync(drafts, 'utf8').includes(typed), 10000, 100, 'the draft in the program');

    // As above: once the folder is on disk the page spins and answers nothing more.
    driver
      .executeScript("window.__OVELIN__.core.invoke('create_desktop_project', { projectName: 'busy' }); for (;;) {}")
      .catch(() => {});
    await waitUntil(() => existsSync(join(home.desktop, ROOT, 'busy')), 20000, 100, 'the busy page to begin its loop');

    // Closes keep coming until the program asks, past the limit for the page's answer.
    closeByWindowManager(place.display.display);
    const id = await waitUntil(() => {
      closeByWindowManager(place.display.display);
      return windowTitled(place.display.display, CLOSE_TITLE);
    }, 15000, UNANSWERED_CLOSE_MS / 2, "the program's close question");
    assert.ok(alive(app.programPid()));
    assert.equal(readFileSync(file, 'utf8'), '');
    // Its buttons: "저장하고 닫기", "저장하지 않고 닫기" and "취소", the last one focused.
    xdotool(place.display.display, 'windowfocus', '--sync', id);
    xdotool(place.display.display, 'key', 'shift+Tab', 'shift+Tab', 'Return');

    assert.deepEqual(await waitForExit(app), { code: 0 });
    assert.equal(readFileSync(file, 'utf8'), typed);
    await waitUntil(() => groupMembers(group).length === 0, 10000, 100, "the program's web processes to end");
  } finally {
    await app.stop();
    await Promise.all(groupMembers(group).map((pid) => end(pid)));
    await home.remove();
  }
});
