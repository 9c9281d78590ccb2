// Steps on the workspace page in the real window, shared by the test files: waiting on
// the page, clicking what may not be there yet, and answering the page's dialogs
// (alert, confirm, prompt), which block the page's script until answered.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { displayOf } from './app.js';
import { waitUntil } from './processes.js';
import { pageDialog, windowShows, xdotool } from './window.js';

// The value of a script expression in the page. An element is given as true: handed
// back as itself it would become a reference that WebKitWebDriver makes after the
// script has run, and an element that the page draws again meanwhile (the file list
// after a re-read) fails that with StaleElementReferenceError. The tests only ask
// whether it is there.
const valueOf = (expression) => `const value = (${expression}); return value instanceof Node ? true : value;`;

export function pageSays(driver, expression) {
  return driver.executeScript(valueOf(expression));
}

// Waits until the expression is truthy in the page and gives its value.
// A timeout says which document the window held then.
export function waitForPage(driver, expression, what, timeoutMs = 30000) {
  return waitUntil(() => pageSays(driver, expression), timeoutMs, 150, what).catch(async (error) => {
    const held = await pageSays(driver, "`${location.href} (${document.readyState})`").catch((e) => `unreadable: ${e.message}`);
    error.message += `; the window held ${held}`;
    throw error;
  });
}

// The value of a script expression in the page that the preview frame shows, or null
// while it shows none (the frame is put back for each load, so it is found again).
export async function previewSays(driver, expression) {
  try {
    await driver.switchTo().frame(await driver.findElement(By.id('preview-frame')));
    return await driver.executeScript(valueOf(expression));
  } catch {
    return null;
  } finally {
    await driver.switchTo().defaultContent();
  }
}

// The middle of an element of the page, in the window's coordinates, once it has been
// scrolled into view; `inPreview`: of the page that the preview frame shows.
export async function elementMiddle(driver, selector, { inPreview = false } = {}) {
  const middle = `const e = document.querySelector(arguments[0]);
    e.scrollIntoView({ block: 'center', inline: 'center' });
    const r = e.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];`;
  if (!inPreview) return driver.executeScript(middle, selector);
  // The frame's picture may be scaled down to the panel: a point of the
  // pupil's page shows at the frame's corner plus the point times the scale.
  const [fx, fy, scale] = await driver.executeScript(`const f = document.getElementById('preview-frame');
    f.scrollIntoView({ block: 'center', inline: 'center' });
    const r = f.getBoundingClientRect(); return [r.left + f.clientLeft, r.top + f.clientTop, r.width / f.offsetWidth];`);
  await driver.switchTo().frame(await driver.findElement(By.id('preview-frame')));
  try {
    const [x, y] = await driver.executeScript(middle, selector);
    return [fx + x * scale, fy + y * scale];
  } finally {
    await driver.switchTo().defaultContent();
  }
}

// At the window's default width (1080 px or less) every project opens with
// the file sidebar folded to a strip, as a pupil sees it; a pupil unfolds it
// with its button before pressing what is inside.
// It widens over a short transition: the press waits until it has stopped,
// or WebDriver finds the element still partly outside the strip.
export async function unfoldSidebarFor(driver, element) {
  const unfolded = await driver.executeScript(
    `const sidebar = document.getElementById('sidebar-panel');
     const toggle = document.getElementById('btn-toggle-sidebar');
     if (!sidebar?.contains(arguments[0]) || !sidebar.classList.contains('collapsed')) return false;
     if (toggle?.contains(arguments[0])) return false;
     toggle.click();
     return true;`,
    element,
  );
  if (!unfolded) return;
  await waitUntil(
    () => driver.executeScript(`return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() =>
      resolve(document.getElementById('sidebar-panel').getAnimations().length === 0))))`),
    5000,
    50,
    'the sidebar to unfold',
  );
}

export async function click(driver, selector) {
  const element = await waitUntil(async () => (await driver.findElements(By.css(selector)))[0], 20000, 150, `${selector} to exist`);
  await unfoldSidebarFor(driver, element);
  await element.click();
}

// The marker the program's top-frame script puts before the editor page's own dialog
// texts (src/shell/page_interface.cc), which WebDriver hands on as it stands.
const DIALOG_MARKER = /^\u2063[0-9a-f]+\u2063/;

// The text of the page's dialog that shows, as WebDriver reads it, or null while none does.
export async function pageDialogText(driver) {
  try {
    return (await (await driver.switchTo().alert()).getText()).replace(DIALOG_MARKER, '');
  } catch {
    return null;
  }
}

// How often the keys of an answer are sent before answerPageDialog gives up, and how
// long the dialog may take to go after each.
const ANSWER_TRIES = 3;
const ANSWER_GONE_MS = 10000;

// Answers the dialog that the page shows next: true accepts, false dismisses, a text
// (ASCII: xdotool types other characters through keymap changes that GTK may miss)
// answers a prompt. Gives the dialog's text. The program draws the page's dialogs
// itself, so WebDriver reads the text but cannot answer: the keys go to the program's
// dialog through the X server. A dialog that has just shown on a busy machine can miss
// them; they are sent again while that same dialog still shows.
export async function answerPageDialog(driver, answer = true) {
  const display = displayOf(driver);
  const { text } = await waitUntil(async () => {
    const shown = await pageDialogText(driver);
    return shown === null ? null : { text: shown };
  }, 15000, 150, 'a dialog');
  const { id } = await waitUntil(() => pageDialog(display), 15000, 100, "the program's dialog to show");
  for (let attempt = 1; windowShows(display, id); attempt++) {
    if (attempt > ANSWER_TRIES) throw new Error(`the dialog "${text}" stayed open after ${ANSWER_TRIES} answers`);
    try {
      xdotool(display, 'windowfocus', '--sync', id);
      if (typeof answer === 'string') {
        xdotool(display, 'key', 'ctrl+a');
        xdotool(display, 'type', '--delay', '15', answer);
      }
      xdotool(display, 'key', answer === false ? 'Escape' : 'Return');
    } catch (error) {
      if (windowShows(display, id)) throw error; // else it went with an earlier key
    }
    await waitUntil(() => !windowShows(display, id), ANSWER_GONE_MS, 100, 'the dialog to go').catch(() => {});
  }
  return text;
}

// Makes a new desktop project with the one-file starter from the home view, turns
// editing on and types `text` into its index.html; resolves once the text shows as
// unsaved.
export async function typeIntoNewProject(driver, name, text) {
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page');
  await click(driver, '#btn-new-project');
  await driver.findElement(By.id('new-project-name')).sendKeys(name);
  await click(driver, '#new-project-next');
  await click(driver, '[data-starter-mode="single"]');
  await click(driver, '.project-created-confirm');
  await waitForPage(driver, "document.querySelector('#monaco-editor-container .monaco-editor')", 'the code editor', 60000);
  await click(driver, '#btn-toggle-edit');
  await driver.findElement(By.css('#monaco-editor-container textarea')).sendKeys(text);
  await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking', 10000);
}

// Makes a new desktop project `name` with the split starter under `home`'s Desktop,
// then writes `files` (path to text or bytes) into its folder as a pupil's other
// program would leave them; making a file reads the folder again. Resolves once the
// file list shows the files.
export async function newProjectWithFiles(driver, home, name, files) {
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  await click(driver, '#btn-new-project');
  await driver.findElement(By.id('new-project-name')).sendKeys(name);
  await click(driver, '#new-project-next');
  await click(driver, '[data-starter-mode="split"]');
  await waitForPage(driver, "document.querySelector('.project-created-modal')", 'the created-project notice');
  await click(driver, '.project-created-confirm');
  await waitForPage(driver, "document.querySelector('#monaco-editor-container .monaco-editor')", 'the code editor', 60000);
  const folder = join(home.desktop, '오벨린 스쿨 프로젝트', name);
  for (const [path, content] of Object.entries(files)) {
    mkdirSync(join(folder, path, '..'), { recursive: true });
    writeFileSync(join(folder, path), content);
  }
  await click(driver, '#btn-new-file');
  await answerPageDialog(driver, 'notes.txt');
  await waitForPage(driver, "document.querySelector('#file-list [data-path=\"notes.txt\"]')", 'the folder read again');
  return folder;
}

// Adds text at the end of the open file as an edit of the code editor's own (so no
// bracket or tag is closed for it, as typing would).
export function appendToEditor(driver, text) {
  return driver.executeScript(
    `const editor = window.monaco.editor.getEditors()[0];
     const end = editor.getModel().getFullModelRange().getEndPosition();
     editor.executeEdits('test', [{ range: new window.monaco.Range(end.lineNumber, end.column, end.lineNumber, end.column), text: arguments[0] }]);`,
    text,
  );
}
