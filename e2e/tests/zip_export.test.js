// "ZIP 압축" in the real window: the shell's save dialog (answered with xdotool) starts in
// the projects folder on the Desktop with the project's name, the file written is an
// archive of the project's files as the pupil sees them; cancelling writes nothing, and
// saving over an existing file asks first. A backup restored into a deleted folder
// writes it again on disk.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { inPage } from '../harness/app.js';
import { click as clickIn, answerPageDialog, waitForPage as waitForPageIn } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const SAVE_TITLE = 'ZIP 파일 저장';
const projectsRoot = () => join(ctx.home.desktop, '오벨린 스쿨 프로젝트');
const script = (body, ...args) => ctx.driver.executeScript(body, ...args);

const waitForPage = (condition, what, timeoutMs) => waitForPageIn(ctx.driver, condition, what, timeoutMs);

// The shared click unfolds the file sidebar first when the element is in it: the
// window opens at a size where the sidebar starts folded.
const click = (selector) => clickIn(ctx.driver, selector);

function xdotool(...args) {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: ctx.display.display }, encoding: 'utf8', timeout: 10000 });
}

function visibleWindows(name) {
  try {
    return xdotool('search', '--onlyvisible', '--name', name).split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

// Focuses the window and says whether it could: a window that is just going away
// (the last dialog, still listed for a moment after it closed) cannot take focus.
function focusWindow(id) {
  try {
    xdotool('windowfocus', '--sync', id);
    return true;
  } catch {
    return false;
  }
}

function windowName(id) {
  try {
    return xdotool('getwindowname', id).trim();
  } catch {
    return null; // gone between the search and this question
  }
}

function isHelperWindow(id) {
  try {
    const [, width, height] = /Geometry: (\d+)x(\d+)/.exec(xdotool('getwindowgeometry', id));
    return Number(width) <= 1 && Number(height) <= 1;
  } catch {
    return true; // gone already
  }
}

async function saveDialog() {
  return waitUntil(() => visibleWindows(`^${SAVE_TITLE}$`).find(focusWindow), 15000, 200, 'the save dialog');
}

// The entries of the archive at `path`, name to text, read by Python's zipfile.
function archiveEntries(path) {
  const read = 'import json, sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(json.dumps({n: z.read(n).decode() for n in z.namelist() if not n.endswith("/")}))';
  return JSON.parse(execFileSync('python3', ['-c', read, path], { encoding: 'utf8' }));
}

// The window event the shell sends the page about its downloads, as the page saw them.
async function downloadReports() {
  return script('return window.downloadReports.map((r) => r.state)');
}

test('the save dialog starts in the projects folder with the project name, and the file holds the project', async () => {
  await waitForPage("document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  await click('#btn-new-project');
  await (await ctx.driver.findElement(By.id('new-project-name'))).sendKeys('zip-site');
  await click('#new-project-next');
  await click('[data-starter-mode="split"]');
  await click('.project-created-confirm');
  await waitForPage(
    "document.querySelector('#monaco-editor-container .monaco-editor, #monaco-editor-container textarea.basic-code-editor')",
    'the editor',
    60000,
  );
  await script(`window.downloadReports = [];
    window.addEventListener('ovelin-download', (event) => window.downloadReports.push(event.detail));`);
  // An edit that is not saved: the archive holds it all the same.
  await click('#btn-toggle-edit');
  await (await ctx.driver.findElement(By.css('#monaco-editor-container textarea'))).sendKeys('Hello zip');
  await waitForPage("document.getElementById('btn-save-file').textContent === '저장*'", 'the unsaved marking');

  await click('#btn-download-zip');
  await saveDialog();
  xdotool('key', 'Return');
  const saved = join(projectsRoot(), 'zip-site.zip');
  await waitUntil(() => existsSync(saved) && (downloadReports().then((s) => s.includes('saved'))), 15000, 150, 'the archive');
  assert.deepEqual(archiveEntries(saved), { 'index.html': 'Hello zip', 'style.css': '', 'script.js': '' });
  assert.deepEqual(await downloadReports(), ['started', 'saved']);
  assert.equal(await script("return document.getElementById('sync-status').textContent"), '변경 사항 저장 필요');
  assert.equal(readFileSync(join(projectsRoot(), 'zip-site', 'index.html'), 'utf8'), '');
});

test('cancelling the dialog writes nothing; saving over a file asks first', async () => {
  const out = join(ctx.home.root, 'out');
  mkdirSync(out, { recursive: true });
  await script('window.downloadReports = [];');
  await click('#btn-download-zip');
  await saveDialog();
  xdotool('key', 'Escape');
  await waitForPage("window.downloadReports.some((r) => r.state === 'cancelled')", 'the cancelled report');
  assert.deepEqual(await downloadReports(), ['started', 'cancelled']);
  assert.equal(await script("return document.getElementById('sync-status').textContent"), '변경 사항 저장 필요');

  // ASCII only: xdotool types the path into the name field.
  const target = join(out, 'handed-in.zip');
  writeFileSync(target, 'an earlier file');
  for (const replace of [false, true]) {
    await script('window.downloadReports = [];');
    await click('#btn-download-zip');
    const dialog = await saveDialog();
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '15', target);
    const before = new Set(visibleWindows('.*'));
    xdotool('key', 'Return');
    // The question is a window of its own above the dialog: one that was not there
    // before the name was given, untitled and larger than GTK's 1x1 helper windows.
    const question = await waitUntil(
      () => visibleWindows('.*').find((id) => !before.has(id) && id !== dialog && windowName(id) === '' && !isHelperWindow(id)),
      15000,
      200,
      'the replace question',
    );
    assert.equal(readFileSync(target, 'utf8'), 'an earlier file');
    assert.ok(focusWindow(question), 'the replace question takes focus');
    xdotool('key', replace ? 'alt+r' : 'Escape');
    if (!replace) {
      // Back in the dialog, found again by its title: the window it was found
      // by at first need not be the one that stays.
      await saveDialog();
      xdotool('key', 'Escape');
    }
    await waitForPage(`window.downloadReports.some((r) => r.state === '${replace ? 'saved' : 'cancelled'}')`, 'the report');
  }
  assert.deepEqual(Object.keys(archiveEntries(target)).sort(), ['index.html', 'script.js', 'style.css']);
});

// The folder picker and the save dialog take turns over the window: while one shows, the
// other is refused (the export cancelled, the pick rejected), and the turn comes back
// once the one showing is answered.
test('the folder picker and the save dialog show one at a time', async () => {
  const pickerTitle = 'Pick while exporting';
  await script(
    `window.pick = undefined;
     window.__OVELIN__.dialog.open({ directory: true, title: arguments[0] }).then(
       (value) => { window.pick = { value }; }, (error) => { window.pick = { error }; });`,
    pickerTitle,
  );
  const picker = await waitUntil(() => visibleWindows(`^${pickerTitle}$`).find(focusWindow), 15000, 200, 'the folder picker');
  await script("window.downloadReports = []; document.getElementById('btn-download-zip').click();");
  await waitForPage("window.downloadReports.some((r) => r.state === 'cancelled')", 'the export refused');
  assert.deepEqual(await downloadReports(), ['started', 'cancelled']);
  assert.ok(focusWindow(picker), 'the picker takes focus');
  xdotool('key', 'Escape');
  await waitForPage('window.pick !== undefined', 'the picker to answer');
  assert.deepEqual(await script('return window.pick'), { value: null });

  await script('window.downloadReports = [];');
  await click('#btn-download-zip');
  await saveDialog();
  const refused = await inPage(ctx.driver, 'return window.__OVELIN__.dialog.open({ directory: true });');
  assert.deepEqual(refused, { ok: false, error: 'a dialog is already open', type: 'string' });
  await saveDialog();
  xdotool('key', 'Escape');
  await waitForPage("window.downloadReports.some((r) => r.state === 'cancelled')", 'the cancelled report');
  assert.deepEqual(await downloadReports(), ['started', 'cancelled']);
});

// Answers the page's next browser dialog; gives its text.
const answerDialog = (answer) => answerPageDialog(ctx.driver, answer);

test('a backup restored into a project whose folder was deleted writes the folder again', async () => {
  const folder = join(projectsRoot(), 'zip-site');
  mkdirSync(join(folder, 'css'));
  writeFileSync(join(folder, 'css', 'site.css'), 'p { color: teal; }');
  await click('#btn-save-file');
  await waitForPage("document.getElementById('btn-save-file').textContent === '저장'", 'the save');
  // Making a file re-reads the folder, so the page knows css/site.css.
  await click('#btn-new-file');
  await answerDialog('about.html');
  await waitForPage("document.querySelector('#file-list [data-path=\"css/site.css\"]')", 'css/site.css in the list');
  await script("document.getElementById('backup-slot-select').value = '3'");
  await click('#btn-save-backup');
  await waitForPage("document.getElementById('backup-status').textContent.startsWith('슬롯 3에 5개')", 'the backup');
  assert.equal(readFileSync(join(folder, 'index.html'), 'utf8'), 'Hello zip');

  rmSync(join(folder, 'css'), { recursive: true });
  await click('#btn-restore-backup');
  assert.match(await answerDialog(true), /^슬롯 3 백업으로 되돌릴까요\?/);
  await waitForPage("document.getElementById('backup-status').textContent === '슬롯 3 백업 복원 완료 (5개 파일)'", 'the restore');
  assert.equal(readFileSync(join(folder, 'css', 'site.css'), 'utf8'), 'p { color: teal; }');
});
