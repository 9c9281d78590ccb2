// Closing the window with the window manager's close (WM_DELETE_WINDOW): the page is
// asked first, so unsaved edits meet WebKit's own leave-page question; with nothing
// unsaved, or once the pupil chooses to leave, the program ends with exit code 0.
//
// WebKit answers that question itself while a WebDriver session drives the view, so each
// test sets the project up through WebDriver, then ends the driver and goes on with the
// keyboard (xdotool) and the window manager's close alone. The question is drawn inside
// the view, out of reach of the X tools; while it shows, the page's script waits, which
// the test sees as a stop in the page's heartbeat (a fetch to the test's own server).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startApp } from '../harness/app.js';
import { startDisplay } from '../harness/display.js';
import { makeHome } from '../harness/home.js';
import { alive, endAllStarted, waitUntil } from '../harness/processes.js';
import { closeByWindowManager, mainWindow, xdotool } from '../harness/window.js';

const ROOT = '오벨린 스쿨 프로젝트';
const BEAT_MS = 100;
// Silence this long while the program runs means the page waits on a question (or hangs).
const SILENT_MS = 1500;

let display;
let home;
let heart;
let lastBeat = 0;

before(async () => {
  display = await startDisplay();
  home = makeHome();
  heart = createServer((req, res) => {
    lastBeat = Date.now();
    res.setHeader('Access-Control-Allow-Origin', '*');
    res.end();
  });
  await new Promise((resolve) => heart.listen(0, '127.0.0.1', resolve));
});
after(async () => {
  heart?.close();
  await display?.stop();
  await endAllStarted();
  await home?.remove();
});

const beating = () => Date.now() - lastBeat < SILENT_MS / 2;
const key = (...keys) => {
  xdotool(display.display, 'windowfocus', '--sync', mainWindow(display.display));
  xdotool(display.display, 'key', '--delay', '50', ...keys);
};

async function startBeating(driver) {
  await driver.executeScript(
    `setInterval(() => fetch('http://127.0.0.1:${heart.address().port}/').catch(() => {}), ${BEAT_MS});`,
  );
  await waitUntil(beating, 10000, 50, 'the page to beat');
}

async function waitForQuestion(app) {
  const pid = app.programPid();
  await waitUntil(() => {
    if (!alive(pid)) throw new Error('the program ended instead of asking');
    return Date.now() - lastBeat > SILENT_MS;
  }, 10000, 50, 'the leave-page question');
}

async function waitForExit(app) {
  const pid = app.programPid();
  await waitUntil(() => !alive(pid), 15000, 100, 'the program to end');
  return waitUntil(() => (app.exitCode() === null ? null : { code: app.exitCode() }), 5000, 50, 'the exit code');
}

// Opens a new desktop project with the one-file starter and types into index.html
// through WebDriver, then ends the driver: from here on only the keyboard and the window
// manager reach the window. Returns the path of index.html on disk.
async function editNewProject(app, name, text) {
  const { driver } = app;
  const click = async (selector) => {
    const element = await waitUntil(async () => (await driver.findElements(By.css(selector)))[0], 20000, 150, selector);
    await element.click();
  };
  await waitUntil(() => driver.executeScript("return document.body.dataset.workspaceReady === 'true'"), 30000, 150, 'the workspace page');
  await click('#btn-new-project');
  await driver.findElement(By.id('new-project-name')).sendKeys(name);
  await click('#new-project-next');
  await click('[data-starter-mode="single"]');
  await click('.project-created-confirm');
  await waitUntil(() => driver.executeScript("return document.querySelector('#monaco-editor-container .monaco-editor')"), 60000, 150, 'the code editor');
  await click('#btn-toggle-edit');
  await driver.findElement(By.css('#monaco-editor-container textarea')).sendKeys(text);
  await waitUntil(() => driver.executeScript("return document.getElementById('btn-save-file').textContent === '저장*'"), 10000, 150, 'the unsaved marking');
  await startBeating(driver);
  await app.endDriver();
  const file = join(home.desktop, ROOT, name, 'index.html');
  assert.equal(readFileSync(file, 'utf8'), '');
  return file;
}

test('closing with unsaved edits asks first; staying keeps them to save, and then the window closes at once with 0', async () => {
  const app = await startApp({ display: display.display, home });
  try {
    const file = await editNewProject(app, 'stay', 'keep me');
    closeByWindowManager(display.display);
    await waitForQuestion(app);
    key('Escape'); // "stay on the page"
    await waitUntil(beating, 10000, 50, 'the page to go on after the answer');
    assert.ok(alive(app.programPid()));

    key('ctrl+s');
    await waitUntil(() => readFileSync(file, 'utf8') === 'keep me', 10000, 100, 'the edits saved on disk');
    closeByWindowManager(display.display);
    assert.deepEqual(await waitForExit(app), { code: 0 });
  } finally {
    await app.stop();
  }
});

test('choosing to leave at the question ends the program with 0 and writes nothing', async () => {
  const app = await startApp({ display: display.display, home });
  try {
    const file = await editNewProject(app, 'leave', 'not kept');
    closeByWindowManager(display.display);
    await waitForQuestion(app);
    key('Return'); // "leave the page"
    assert.deepEqual(await waitForExit(app), { code: 0 });
    assert.equal(readFileSync(file, 'utf8'), '');
  } finally {
    await app.stop();
  }
});

test('a page caught in an endless loop still lets the window close', async () => {
  const app = await startApp({ display: display.display, home });
  try {
    await waitUntil(() => app.driver.executeScript("return document.body.dataset.workspaceReady === 'true'"), 30000, 150, 'the workspace page');
    await startBeating(app.driver);
    await app.driver.executeScript('setTimeout(() => { for (;;); }, 100);');
    await app.endDriver();
    await waitUntil(() => Date.now() - lastBeat > SILENT_MS, 10000, 50, 'the page to hang');
    closeByWindowManager(display.display);
    assert.deepEqual(await waitForExit(app), { code: 0 });
  } finally {
    await app.stop();
  }
});
