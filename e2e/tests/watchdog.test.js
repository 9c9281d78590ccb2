// The editor's page stops answering or its web process ends, in the real window: the
// program asks in Korean whether to load the editor again or wait. WebKitWebDriver ends
// its session when the page hangs or crashes, so what happens after is read from the
// window, the processes and the program's own questions.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { ORIGIN, startApp } from '../harness/app.js';
import { answerPageDialog, appendToEditor, click, pageSays, previewSays, typeIntoNewProject, waitForPage } from '../harness/page.js';
import { alive, end, groupMembers, groupOf, waitUntil } from '../harness/processes.js';
import { answerWindowDialog, closeByWindowManager, mainWindow, windowTitled } from '../harness/window.js';
import { usePlace } from '../harness/run.js';

const HANG_TITLE = '편집기가 응답하지 않음';
const ENDED_TITLE = '편집기가 멈춤';
const CLOSE_TITLE = '창 닫기';
// The program's limit for a silent page, shortened for the test (5 s by default,
// src/shell/watchdog.h).
const UNRESPONSIVE_PAGE_MS = 1000;
// A page statement that runs for hours with no loop in it, so that no loop guard stops it:
// a recursion forty calls deep that calls itself twice at every step.
const ENDLESS_STATEMENT = '(function f(n) { return n ? f(n - 1) + f(n - 1) : 0; })(40)';

const place = usePlace();

function webProcesses(group) {
  return groupMembers(group).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces');
    } catch {
      return false; // ended meanwhile
    }
  });
}

// Starts the program with the short limit; `body` gets the app and its process group,
// and whatever it leaves running is ended by id.
async function withApp(body) {
  const app = await startApp({ display: place.display.display, home: place.home, args: [`--unresponsive-page-ms=${UNRESPONSIVE_PAGE_MS}`] });
  const group = groupOf(app.programPid());
  try {
    await body(app, group);
  } finally {
    await app.stop();
    await Promise.all(groupMembers(group).map((pid) => end(pid)));
  }
}

test('a page busy for seconds brings the question, and waiting keeps the window', async () => {
  await withApp(async (app) => {
    const { driver } = app;
    await typeIntoNewProject(driver, 'busy', '<p>kept while busy</p>');
    // Busy for longer than the limit, then free again; not awaited, as it never answers in time.
    driver.executeScript('const end = Date.now() + 4000; while (Date.now() < end) {}').catch(() => {});
    await answerWindowDialog(place.display.display, HANG_TITLE, 'Escape');
    assert.ok(mainWindow(place.display.display), 'the window still shows');
    assert.ok(alive(app.programPid()));
  });
});

test('a hung page is ended and the editor loaded again in a new process; the window stays', async () => {
  await withApp(async (app, group) => {
    const { driver } = app;
    await typeIntoNewProject(driver, 'loop', '<p>my paragraph</p>');
    const hung = webProcesses(group);
    await appendToEditor(driver, `<script>${ENDLESS_STATEMENT}</script>`);
    await answerWindowDialog(place.display.display, HANG_TITLE, 'Return');
    await waitUntil(() => webProcesses(group).some((pid) => !hung.includes(pid)), 20000, 100, 'a new web process');
    await waitUntil(() => hung.every((pid) => !alive(pid)), 20000, 100, 'the hung web process to end');
    assert.ok(mainWindow(place.display.display), 'the window still shows');
    assert.ok(alive(app.programPid()));
  });
});

// What the program loads after a hang, with a live session: the page itself says that
// the project is open and usable (a preview of it would hang the page, and end the session).
test('loaded again after a hang, a project saved with an endless statement opens with the preview off and a notice, and can be edited', async () => {
  await withApp(async (app) => {
    const { driver } = app;
    await typeIntoNewProject(driver, 'saved-loop', '<p>my paragraph</p>');
    await click(driver, '#server-toggle');
    await waitForPage(driver, "document.getElementById('preview-address').value === '미리보기 꺼짐'", 'the preview off');
    await appendToEditor(driver, `<script>${ENDLESS_STATEMENT}</script>`);
    await click(driver, '#btn-save-file');
    await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장'", 'the save');

    await driver.get(`${ORIGIN}/index.html?reopened=hang`);
    const notice = await answerPageDialog(driver, true);
    assert.match(notice, /미리보기를 꺼 두었습니다/);
    await waitForPage(driver, "window.monaco?.editor.getEditors()[0]?.getModel()?.getValue().includes('f(n - 1)')", 'the saved file in the editor');
    assert.equal(await pageSays(driver, "document.getElementById('server-toggle').checked"), false);
    assert.equal(await pageSays(driver, "document.getElementById('preview-address').value"), '미리보기 꺼짐');
    // Only the preview in the window is off, and the frame says so.
    assert.equal(await previewSays(driver, "document.querySelector('h2')?.textContent"), '미리보기 꺼짐');
    assert.equal(await pageSays(driver, 'location.search'), '');
    await click(driver, '#btn-toggle-edit');
    await appendToEditor(driver, '<p>fixed</p>');
    await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장*'", 'the edit');
  });
});

test('an ended web process brings the question, and loading the editor again starts a new process', async () => {
  await withApp(async (app, group) => {
    const { driver } = app;
    await typeIntoNewProject(driver, 'crash', '<p>unsaved</p>');
    const ended = webProcesses(group);
    assert.ok(ended.length > 0);
    for (const pid of ended) process.kill(pid, 'SIGKILL');
    await answerWindowDialog(place.display.display, ENDED_TITLE, 'Return');
    await waitUntil(() => webProcesses(group).some((pid) => !ended.includes(pid)), 20000, 100, 'a new web process');
    assert.ok(mainWindow(place.display.display), 'the window still shows');
    assert.ok(alive(app.programPid()));
  });
});

// What the program loads after an ended process, with a live session (the ended page's
// session is gone with it): the unsaved text typed before the end is in the program's
// drafts, and the page offers it back as unsaved text of the project it reopens.
test('loaded again after its process ended, the editor reopens the project and offers back the text typed before', async () => {
  await withApp(async (app) => {
    const { driver } = app;
    const typed = '<p>typed before the end</p>';
    await typeIntoNewProject(driver, 'crash-back', typed);
    const drafts = join(place.home.data, 'com.kestrane.ovelinschool.launcher', 'drafts.json');
    await waitUntil(() => existsSync(drafts) && readFileSync(drafts, 'utf8').includes('typed before the end'), 10000, 100, 'the draft in the program');

    await driver.get(`${ORIGIN}/index.html?reopened=crash`);
    const question = await answerPageDialog(driver, true);
    assert.match(question, /저장하지 않은 변경 사항이 남아 있습니다/);
    assert.match(question, /- index\.html/);
    await waitForPage(driver, "window.monaco?.editor.getEditors()[0]?.getModel()?.getValue().includes('typed before the end')", 'the text back in the editor');
    await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장*'", 'the text marked unsaved');
    assert.equal(await pageSays(driver, "document.getElementById('active-tab-name').textContent"), 'index.html');
    // The badge says it too, before the pupil turns editing on.
    assert.equal(await pageSays(driver, "document.getElementById('sync-status').dataset.state"), 'unsaved');
  });
});
