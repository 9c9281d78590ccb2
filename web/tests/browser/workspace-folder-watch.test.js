// A folder project while the browser observes the folder: a file switch asks the
// browser only about the paths it reported changed and the file opening, and
// whatever another program did reaches the list, the editor and the preview; where
// the observer cannot be trusted or is not there, every file is asked again.
// "Another program" writes into the origin-private file system that answers the
// directory picker (folder-access.js), which the browser observes as it would the
// pupil's disk.
import assert from 'node:assert/strict';
import { mkdtempSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { disk, dropFolder, folderAccess, openExisting, pick } from './folder-access.js';
import { useSite } from './harness.js';
import {
  editorText,
  fileListPaths,
  openFileFromList,
  openWorkspace,
  startEditing,
  typeInEditor,
  waitForEditor,
  waitForPreview,
} from './workspace-support.js';

const site = useSite();

const PAGE = '<link rel="stylesheet" href="style.css"><p id="p">page</p>';

// Opens the folder `name` holding `files`, with every file handle's size and time
// asked counted by name (window.__asked).
async function openCounted(name, files, prepare = null) {
  const page = await openWorkspace(site, { init: folderAccess, prepare });
  for (const [path, text] of Object.entries(files)) await disk.write(page, `${name}/${path}`, text);
  await openExisting(page, name);
  return countAsks(page);
}

async function countAsks(page) {
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  await page.evaluate(() => {
    window.__asked = [];
    const getFile = FileSystemFileHandle.prototype.getFile;
    FileSystemFileHandle.prototype.getFile = function counted() {
      window.__asked.push(this.name);
      return getFile.call(this);
    };
  });
  return page;
}

// The file handles asked while `action` runs, by name.
async function askedDuring(page, action) {
  await page.evaluate(() => { window.__asked.length = 0; });
  await action();
  return page.evaluate(() => [...new Set(window.__asked)].sort());
}

const observing = (page) => page.waitForFunction(() => window.__observations.length > 0, null, { timeout: 30_000 });
const sorted = (paths) => [...paths].sort();

const colourOfPage = (colour) => getComputedStyle(document.getElementById('p') ?? document.body).color === colour;

test('with the folder observed, a switch asks only about what changed and misses nothing another program did', async () => {
  const files = { 'index.html': PAGE, 'style.css': 'p { color: rgb(0, 0, 255); }', 'a.js': '// a', 'b.js': '// b', 'lib/c.js': '// c' };
  const page = await openCounted('observed', files);
  await observing(page);
  // The first look once the folder is observed asks about every file: changes
  // made before the observer ran are not reported.
  await openFileFromList(page, 'a.js');

  // What another program does, the file then opened, the handles the switch may ask
  // for, and the list after it.
  const cases = [
    ['a stylesheet rewritten', () => disk.write(page, 'observed/style.css', 'p { color: rgb(255, 0, 0); }'), 'b.js', ['b.js', 'style.css'],
      ['index.html', 'a.js', 'b.js', 'style.css', 'lib/c.js']],
    ['a file made', () => disk.write(page, 'observed/e.js', '// e'), 'a.js', ['a.js', 'e.js'],
      ['index.html', 'a.js', 'b.js', 'e.js', 'style.css', 'lib/c.js']],
    ['a file removed', () => disk.remove(page, 'observed/b.js'), 'e.js', ['e.js'],
      ['index.html', 'a.js', 'e.js', 'style.css', 'lib/c.js']],
    ['a file renamed', () => disk.move(page, 'observed/e.js', 'f.js'), 'a.js', ['a.js', 'f.js'],
      ['index.html', 'a.js', 'f.js', 'style.css', 'lib/c.js']],
    ['a folder made', () => disk.write(page, 'observed/more/g.js', '// g'), 'f.js', ['f.js', 'g.js'],
      ['index.html', 'a.js', 'f.js', 'style.css', 'lib/c.js', 'more/g.js']],
    ['a folder removed', () => disk.remove(page, 'observed/lib'), 'a.js', ['a.js'],
      ['index.html', 'a.js', 'f.js', 'style.css', 'more/g.js']],
    ['the file opening rewritten', () => disk.write(page, 'observed/f.js', '// f, rewritten'), 'f.js', ['f.js'],
      ['index.html', 'a.js', 'f.js', 'style.css', 'more/g.js']],
  ];
  for (const [what, change, opening, mayAsk, list] of cases) {
    await change();
    const asked = await askedDuring(page, () => openFileFromList(page, opening));
    assert.ok(asked.every((name) => mayAsk.includes(name)), `${what}: asked ${asked}, not only ${mayAsk}`);
    assert.deepEqual(sorted(await fileListPaths(page)), sorted(list), what);
  }
  assert.equal(await editorText(page), '// f, rewritten');
  // The preview is built from what the switches read.
  await page.click('#btn-refresh-preview');
  await waitForPreview(page, colourOfPage, 'rgb(255, 0, 0)');
  await openFileFromList(page, 'style.css');
  assert.equal(await editorText(page), 'p { color: rgb(255, 0, 0); }');
  assert.deepEqual(page.errors, []);
});

// Each way the observer can fail the page, and the page's answer: every file is
// asked again, and a file made elsewhere that nobody reported reaches the list.
test('where the observer may have missed a change, or is not there, a switch checks every file', async () => {
  const files = { 'index.html': PAGE, 'style.css': 'p { color: rgb(0, 0, 255); }', 'a.js': '// a', 'b.js': '// b' };
  const every = ['a.js', 'b.js', 'index.html', 'style.css'];
  const cases = [
    // name, what the test does to the browser before the page starts, and to the observer once it runs
    ['it reports that changes may be lost', null, (page) => page.evaluate(() => {
      window.__observations[0].muted = true;
      window.__unheard = () => window.__observations[0].report({ type: 'unknown' });
    })],
    ['its observation ends', null, (page) => page.evaluate(() => {
      window.__observations[0].muted = true;
      window.__unheard = () => window.__observations[0].report({ type: 'errored' });
    })],
    ['the browser has none', (page) => page.addInitScript(() => { delete window.FileSystemObserver; }), null],
    ['it refuses the folder', (page) => page.addInitScript(() => {
      // The preview's frames have no observer.
      if (!window.FileSystemObserver) return;
      FileSystemObserver.prototype.observe = () => Promise.reject(new DOMException('The folder cannot be observed.', 'NotSupportedError'));
    }), null],
  ];
  for (const [what, prepare, fail] of cases) {
    const page = await openCounted('unwatched', files, prepare);
    if (fail) {
      await observing(page);
      await openFileFromList(page, 'a.js');
      await fail(page);
    }
    await disk.write(page, 'unwatched/style.css', 'p { color: rgb(255, 0, 0); }');
    await disk.write(page, 'unwatched/e.js', '// e');
    await page.evaluate(() => window.__unheard?.());
    const asked = await askedDuring(page, () => openFileFromList(page, 'b.js'));
    assert.deepEqual(asked, [...every, 'e.js'].sort(), what);
    assert.deepEqual(sorted(await fileListPaths(page)), [...every, 'e.js'].sort(), what);
    await page.click('#btn-refresh-preview');
    await waitForPreview(page, colourOfPage, 'rgb(255, 0, 0)');
    assert.deepEqual(page.errors, [], what);
    await page.context().close();
  }
});

// The browser reports the page's own writes as it does another program's, but maybe
// only after the switch that follows at once: here it never tells the page. Each
// change still reaches the list and the preview.
test('the page\'s own saves, creates, renames and deletes are seen by the next look, however late the browser reports them', async () => {
  const files = { 'index.html': PAGE, 'style.css': 'p { color: rgb(0, 0, 255); }', 'a.js': '// a', 'b.js': '// b' };
  const page = await openCounted('own', files);
  await observing(page);
  await openFileFromList(page, 'a.js');
  await page.evaluate(() => { window.__observations[0].muted = true; });

  await openFileFromList(page, 'style.css');
  await startEditing(page);
  await typeInEditor(page, 'p { color: rgb(255, 0, 0); }');
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  await openFileFromList(page, 'a.js');
  await page.click('#btn-refresh-preview');
  await waitForPreview(page, colourOfPage, 'rgb(255, 0, 0)');

  await openFileFromList(page, 'b.js');
  page.answers.push('c.js');
  await page.click('#btn-rename-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'c.js');
  await openFileFromList(page, 'a.js');
  assert.deepEqual(await fileListPaths(page), ['index.html', 'a.js', 'c.js', 'style.css']);

  await openFileFromList(page, 'c.js');
  page.answers.push(true);
  await page.click('#btn-delete-file');
  await page.waitForFunction(() => !document.querySelector('#file-list [data-path="c.js"]'));
  page.answers.push('about.html');
  await page.click('#btn-new-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'about.html');
  await openFileFromList(page, 'a.js');
  assert.deepEqual(sorted(await fileListPaths(page)), ['a.js', 'about.html', 'index.html', 'style.css']);
  assert.deepEqual(page.errors, []);
});

// The real thing: a folder of this computer, observed by the browser, which this
// test (another program) changes through the operating system.
test('a folder of the computer changed by another program shows the change at the next switch, asked about alone', async () => {
  const root = mkdtempSync(join(tmpdir(), 'ovelin-observed-'));
  try {
    const files = { 'index.html': PAGE, 'style.css': 'p { color: rgb(0, 0, 255); }', 'a.js': '// a', 'b.js': '// b' };
    for (const [path, text] of Object.entries(files)) writeFileSync(join(root, path), text);
    const page = await openWorkspace(site, { init: folderAccess });
    await dropFolder(page, root);
    await pick(page, '', { dropped: true });
    await page.click('#web-start');
    await page.click('#modal-confirm');
    await page.waitForSelector('.folder-check-modal');
    await countAsks(page);
    await observing(page);
    await openFileFromList(page, 'a.js');

    // Saved as some editors do: the old file kept aside under a name that ends in
    // "~" (which the browser refuses to look up), the new one written in its place.
    renameSync(join(root, 'style.css'), join(root, 'style.css~'));
    writeFileSync(join(root, 'style.css'), 'p { color: rgb(255, 0, 0); }');
    writeFileSync(join(root, 'e.js'), '// e');
    // The pupil comes back after the browser has reported them (within milliseconds).
    await page.waitForFunction(() => ['style.css~', 'style.css', 'e.js'].every((path) => window.__observations[0].heard.includes(path)), null, { timeout: 30_000 });
    const asked = await askedDuring(page, () => openFileFromList(page, 'b.js'));
    assert.ok(asked.every((name) => ['b.js', 'e.js', 'style.css'].includes(name)), `asked ${asked}`);
    assert.deepEqual(sorted(await fileListPaths(page)), ['a.js', 'b.js', 'e.js', 'index.html', 'style.css']);
    await page.click('#btn-refresh-preview');
    await waitForPreview(page, colourOfPage, 'rgb(255, 0, 0)');
    assert.deepEqual(page.errors, []);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});

// Counts the preview's renders from here on: each puts the frame back into the page
// (frame-document.js). A frame whose loader does not answer in time is put back once
// more by the page itself, which says so; those are counted apart.
async function countRenders(page) {
  await page.evaluate(() => {
    window.__renders = 0;
    window.__retries = 0;
    const frame = document.getElementById('preview-frame');
    new MutationObserver((records) => {
      for (const record of records) if ([...record.addedNodes].includes(frame)) window.__renders += 1;
    }).observe(document.body, { childList: true, subtree: true });
    const warn = console.warn;
    console.warn = (...args) => {
      if (String(args[0]).includes('응답하지 않아 다시 띄웁니다')) window.__retries += 1;
      warn.apply(console, args);
    };
  });
}

// The renders since the last call, the page's own retries left out.
async function rendersTaken(page) {
  return page.evaluate(() => {
    const renders = window.__renders - window.__retries;
    window.__renders = 0;
    window.__retries = 0;
    return renders;
  });
}

// The window's return: WebKit and Chromium send the focus and the visibility change
// together.
const returnToWindow = (page) => page.evaluate(() => {
  window.dispatchEvent(new Event('focus'));
  document.dispatchEvent(new Event('visibilitychange'));
});

const pageShows = ([colour, text]) => {
  const p = document.getElementById('p');
  return Boolean(p) && getComputedStyle(p).color === colour && p.textContent === text;
};

test('the preview renders once when a switch or the window\'s return reads changes, and not when it reads none', async () => {
  const files = { 'index.html': PAGE, 'style.css': 'p { color: rgb(0, 0, 255); }', 'a.js': '// a', 'b.js': '// b' };
  const page = await openCounted('renders', files);
  await observing(page);
  await openFileFromList(page, 'a.js');
  await waitForPreview(page, pageShows, ['rgb(0, 0, 255)', 'page']);
  await countRenders(page);

  // Each step: what another program does (nothing, for the first), how the pupil
  // comes back, and what the preview then shows. A step that reads nothing new
  // renders nothing: its render would have come before the next step's, which
  // waits on the page the next step shows.
  const steps = [
    ['a switch that reads nothing new', async () => {}, () => openFileFromList(page, 'b.js'), null],
    ['a return that reads nothing new', async () => {}, () => returnToWindow(page), null],
    ['a return after two files were rewritten', async () => {
      await disk.write(page, 'renders/style.css', 'p { color: rgb(255, 0, 0); }');
      await disk.write(page, 'renders/index.html', PAGE.replace('>page<', '>returned<'));
    }, () => returnToWindow(page), ['rgb(255, 0, 0)', 'returned']],
    ['a switch after a stylesheet was rewritten', () => disk.write(page, 'renders/style.css', 'p { color: rgb(0, 128, 0); }'),
      () => openFileFromList(page, 'a.js'), ['rgb(0, 128, 0)', 'returned']],
  ];
  let quiet = 0;
  for (const [what, change, comeBack, shown] of steps) {
    await change();
    await comeBack();
    if (!shown) {
      quiet += 1;
      continue;
    }
    await waitForPreview(page, pageShows, shown);
    assert.equal(await rendersTaken(page), 1, `${what}, after ${quiet} that read nothing new`);
    quiet = 0;
  }
  assert.deepEqual(page.errors, []);
});
