// Shared steps of the workspace page's browser tests: opening the page with
// its dialogs answered from a queue, the new-project wizard, editing in
// whichever editor the page chose, and reading what the page stored.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import JSZip from 'jszip';

// Opens index.html in a fresh context. `init` runs before any page script
// (with `initArg`); `prepare(page)` runs before the page loads. Every browser dialog is recorded in page.dialogs; alerts
// are accepted, and each confirm or prompt takes the next entry of
// page.answers: true accepts, a text accepts a prompt with that text, false
// or an empty queue dismisses. A test that sets page.beforeAnswer (a
// function giving a promise) has each dialog answered only once that promise
// settles.
export async function openWorkspace(site, { options = {}, init = null, initArg = null, prepare = null, noFolderAccess = false } = {}) {
  const page = await site.newPage(options);
  if (prepare) await prepare(page);
  if (noFolderAccess) {
    await page.addInitScript(() => {
      delete window.showDirectoryPicker;
    });
  }
  if (init) await page.addInitScript(init, initArg);
  page.dialogs = [];
  page.answers = [];
  page.warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'warning' || message.type() === 'error') page.warnings.push(message.text());
  });
  page.on('dialog', async (dialog) => {
    page.dialogs.push({ type: dialog.type(), message: dialog.message(), defaultValue: dialog.defaultValue() });
    // A page that a finished test left behind may still be talking; its
    // dialog can be gone by the time it is answered. On a live page a failed
    // answer leaves the page waiting, so it is said in the test's output.
    const ignoreGone = (error) => {
      if (!page.isClosed()) console.error(`the ${dialog.type()} "${dialog.message()}" was not answered: ${error.message}`);
    };
    // A wait that fails is said, and the dialog is answered all the same: a
    // dialog left open would hold the page and every later step.
    if (page.beforeAnswer) await page.beforeAnswer().catch((error) => console.error(`before answering the ${dialog.type()}: ${error.message}`));
    if (dialog.type() === 'alert') return dialog.accept().catch(ignoreGone);
    const answer = page.answers.shift();
    if (answer === undefined || answer === false) return dialog.dismiss().catch(ignoreGone);
    if (answer === true) return dialog.accept().catch(ignoreGone);
    return dialog.accept(String(answer)).catch(ignoreGone);
  });
  await gotoWorkspace(page, site);
  return page;
}

export async function gotoWorkspace(page, site) {
  await page.goto(site.url('index.html'));
  await page.waitForSelector('body[data-workspace-ready]');
}

// Waits until the page has shown `count` dialogs in all.
export async function waitForDialogs(page, count, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  while (page.dialogs.length < count) {
    if (Date.now() > deadline) throw new Error(`expected ${count} dialogs, saw ${JSON.stringify(page.dialogs)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// How long one look into a frame may take. A frame whose document is not
// there yet, or whose scripts never stop, would keep an evaluation waiting
// for ever; the next look tries again.
const FRAME_LOOK_MS = 1000;

// What `read` gives in a frame's document, or '' when it cannot be read in
// time.
async function frameValue(frame, read, lookMs = FRAME_LOOK_MS) {
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(() => resolve(''), lookMs);
  });
  const value = frame.evaluate(read).catch(() => '');
  try {
    return await Promise.race([value, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Waits until `frames()` (the frames attached so far, newest last) has a
// newest frame whose own document has come (its address is no longer the
// empty first document's, but begins with `start`: a built preview's loader
// comes from a data: address).
export async function waitForFrameDocument(frames, start = 'data:text/html', timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const frame = frames().at(-1);
    if (frame && String(await frameValue(frame, () => location.href)).startsWith(start)) return;
    if (Date.now() > deadline) throw new Error(`no frame came to ${url}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Waits until the preview frame shows a document whose text holds `text`.
// Each render gives the frame a new document (and Playwright a new frame),
// so the frames are looked at afresh each time. The preview's documents run
// in a process of their own, so this works while the workspace shows a
// dialog.
export async function waitForPreviewText(page, text, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    for (const frame of page.mainFrame().childFrames()) {
      if ((await frameValue(frame, () => document.body?.innerText ?? '')).includes(text)) return;
    }
    if (Date.now() > deadline) {
      const frames = page.mainFrame().childFrames().map((frame) => frame.url());
      throw new Error(`the preview never showed ${JSON.stringify(text)} (frames: ${JSON.stringify(frames)})`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The preview frame's document, read through the test's own access to it
// (the page itself cannot reach into the sandboxed frame).
export async function previewFrame(page) {
  return (await page.$('#preview-frame'))?.contentFrame();
}

// How long one look at the preview frame waits for its answer.
const PREVIEW_LOOK_MS = 2_000;

// Waits until the preview frame's document of the moment gives a true
// `check` (run in the frame with `arg`), and gives that frame; each render
// gives the frame a new document.
export async function waitForPreview(page, check, arg, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  let last = 'no frame';
  for (;;) {
    const frame = await previewFrame(page);
    if (frame) {
      try {
        // A document that never stops running never answers: each look waits a
        // little, so that a frame put in its place meanwhile is looked at next.
        let timer;
        const answer = new Promise((resolve, reject) => {
          frame.evaluate(check, arg).then(resolve, reject);
          timer = setTimeout(() => reject(new Error('the frame did not answer')), Math.min(PREVIEW_LOOK_MS, Math.max(0, deadline - Date.now())));
        });
        const shown = await answer.finally(() => clearTimeout(timer));
        if (shown) return frame;
        last = await frame.evaluate(() => document.documentElement?.outerHTML.replace(/<script id="ovelin-[^]*?<\/script>/g, '[bridge]').slice(0, 1500));
      } catch (error) {
        // The frame is being replaced; look again.
        last = String(error);
      }
    }
    if (Date.now() > deadline) throw new Error(`the preview never showed what was expected; it showed ${last}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Gives the only project record `files` in place of its own: path -> text,
// or { bytes, type } for a file kept as a Blob. The bytes cross into the page
// as base64, which stays small for big pictures.
export async function storeProjectFiles(page, files) {
  const sent = Object.fromEntries(
    Object.entries(files).map(([path, value]) =>
      typeof value === 'string' ? [path, value] : [path, { base64: Buffer.from(value.bytes).toString('base64'), type: value.type }],
    ),
  );
  await page.evaluate(
    (given) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('OvelinSchoolDB');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction('projects', 'readwrite');
          const projects = tx.objectStore('projects');
          projects.getAll().onsuccess = (event) => {
            const record = event.target.result[0];
            record.files = Object.fromEntries(
              Object.entries(given).map(([path, value]) =>
                typeof value === 'string'
                  ? [path, value]
                  : [path, new Blob([Uint8Array.from(atob(value.base64), (c) => c.charCodeAt(0))], { type: value.type })],
              ),
            );
            projects.put(record);
          };
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    sent,
  );
}

// A browser-storage project named `name` whose record is given `files` (as
// storeProjectFiles takes them), then opened again from the recent list, as
// a pupil comes back to it. `init` and `initArg` go to openWorkspace.
export async function openBrowserProject(site, name, files, { init = null, initArg = null } = {}) {
  const page = await openWorkspace(site, { noFolderAccess: true, init, initArg });
  await createProject(page, name);
  await page.click('#btn-back-home');
  await storeProjectFiles(page, files);
  // The recent cards hold the records as they were drawn: draw them again.
  await gotoWorkspace(page, site);
  await page.click('#recent-list .recent-open');
  await waitForEditor(page);
  return page;
}

// Waits until the page has written a console warning or error holding `text`.
export async function waitForWarning(page, text, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  while (!page.warnings.some((warning) => warning.includes(text))) {
    if (Date.now() > deadline) throw new Error(`no console warning with ${JSON.stringify(text)} in ${JSON.stringify(page.warnings)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The messages of the dialogs since `from` (an index into page.dialogs).
export function dialogsSince(page, from = 0) {
  return page.dialogs.slice(from).map((d) => `${d.type}: ${d.message}`);
}

// Runs the wizard and answers the created-project notice. Returns the
// notice's text.
export async function createProject(page, name, starter = 'single') {
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', name);
  await page.click('#new-project-next');
  await page.click(`[data-starter-mode="${starter}"]`);
  const notice = await page.waitForSelector('.project-created-modal');
  const text = await notice.innerText();
  await page.click('.project-created-confirm');
  await page.waitForSelector('.project-created-modal', { state: 'detached' });
  return text;
}

export async function fileListPaths(page) {
  return page.$$eval('#file-list .file-item', (items) => items.map((item) => item.dataset.path));
}

export async function openFileFromList(page, path) {
  await page.click(`#file-list .file-item[data-path="${path}"]`);
  await page.waitForFunction((p) => document.getElementById('active-tab-name').textContent === p, path);
}

export async function startEditing(page) {
  await page.click('#btn-toggle-edit');
  await page.waitForFunction(() => document.getElementById('btn-toggle-edit').getAttribute('aria-pressed') === 'true');
}

// Waits until the editor (code editor or text area) shows the open file.
export async function waitForEditor(page) {
  await page.waitForFunction(
    () => document.querySelector('#monaco-editor-container .monaco-editor, #monaco-editor-container textarea.basic-code-editor'),
    null,
    { timeout: 60_000 },
  );
}

// Replaces the open file's text the way a pupil's typing does.
export async function typeInEditor(page, text) {
  await waitForEditor(page);
  if (await page.$('textarea.basic-code-editor')) {
    await page.fill('textarea.basic-code-editor', text);
    return;
  }
  await page.click('#monaco-editor-container .view-lines');
  await page.keyboard.press('ControlOrMeta+a');
  await page.keyboard.insertText(text);
}

// The open file and the caret's line and column, in whichever editor the
// page chose (a busy machine may have it fall back to the basic one).
export function caretPlace() {
  const area = document.querySelector('textarea.basic-code-editor');
  if (area) {
    const lines = area.value.slice(0, area.selectionStart).split('\n');
    return [document.getElementById('active-tab-name').textContent, lines.length, lines.at(-1).length + 1];
  }
  const editor = window.monaco.editor.getEditors()[0];
  const { lineNumber, column } = editor.getPosition();
  return [editor.getModel().uri.path.replace(/^\//, ''), lineNumber, column];
}

export async function editorText(page) {
  return page.evaluate(() => {
    const area = document.querySelector('textarea.basic-code-editor');
    if (area) return area.value;
    return window.monaco.editor.getEditors()[0].getModel().getValue();
  });
}

// A project whose files' text alone would not give their bytes back: a
// UTF-8 file that begins with a byte-order mark and an EUC-KR file, beside a
// plain one.
export const BOM = [0xef, 0xbb, 0xbf];
export const KEPT_BYTES = Object.freeze({
  'index.html': Buffer.from('<p>보통 파일</p>'),
  'bom.html': Buffer.from([...BOM, ...Buffer.from('<p>표시가 있는 파일</p>')]),
  // "<p>안녕</p>" in EUC-KR.
  'old.html': Buffer.from([...Buffer.from('<p>'), 0xbe, 0xc8, 0xb3, 0xe7, ...Buffer.from('</p>')]),
});

// The notice above the editor for an open file that is not UTF-8.
export function encodingNotice(path) {
  return `${path} 파일은 UTF-8이 아닌 글자 인코딩(예: EUC-KR)으로 저장되어 있어 한글 등이 깨져 보일 수 있습니다. 고치지 않으면 파일은 원래 내용 그대로 남고, 고친 뒤 저장하면 UTF-8로 바뀌어 저장됩니다.`;
}

// The entries of the ZIP export, as bytes.
export async function exportedBytes(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#btn-download-zip')]);
  const zip = await JSZip.loadAsync(await readFile(await download.path()));
  const entries = {};
  for (const entry of Object.values(zip.files)) if (!entry.dir) entries[entry.name] = Buffer.from(await entry.async('uint8array'));
  return entries;
}

export async function syncBadge(page) {
  return page.$eval('#sync-status', (badge) => ({ text: badge.textContent, colour: badge.className }));
}

// Every record of an object store of OvelinSchoolDB, files turned into plain text.
export async function storedRecords(page, storeName = 'projects') {
  return page.evaluate(
    (name) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('OvelinSchoolDB');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const request = db.transaction(name, 'readonly').objectStore(name).getAll();
          request.onsuccess = () => {
            db.close();
            resolve(
              request.result.map((record) => ({
                ...record,
                handle: record.handle ? record.handle.name : undefined,
                files: record.files
                  ? Object.fromEntries(
                      Object.entries(record.files).map(([path, value]) => [path, typeof value === 'string' ? value : `[${value.type}]`]),
                    )
                  : undefined,
              })),
            );
          };
          request.onerror = () => reject(request.error);
        };
      }),
    storeName,
  );
}

// The question that a switch to another file asks while the open file holds
// unsaved edits.
export function switchQuestion(openPath) {
  return `confirm: "${openPath}" 파일에 저장되지 않은 변경 사항이 있습니다. 저장하고 다른 파일을 열까요?`;
}

// A project on disk with only an empty index.html open, editing off: the
// pupil types, then presses buttons that create and open another file. Each
// such press meets the switch question first; keeping on editing changes
// nothing, saving writes the file the edits were made in, and the dirty
// state never follows the pupil into another file. `read(page, path)` gives
// a file's text on disk, or undefined when there is no such file.
export async function checkCreatesWhileEditing(page, read) {
  const saved = () => page.waitForFunction(() => document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료');
  const unsavedMarks = async () => ({
    badge: (await syncBadge(page)).text,
    save: await page.textContent('#btn-save-file'),
  });
  const UNSAVED = { badge: '변경 사항 저장 필요', save: '저장*' };

  await startEditing(page);
  await typeInEditor(page, '<p>아직 저장 안 함</p>');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장*');

  // Keep editing: nothing is created, nothing is written, the edits stay.
  let mark = page.dialogs.length;
  page.answers.push(false);
  await page.click('#btn-add-style-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [switchQuestion('index.html')]);
  assert.equal(await page.textContent('#active-tab-name'), 'index.html');
  assert.deepEqual(await fileListPaths(page), ['index.html']);
  assert.equal(await read(page, 'style.css'), undefined);
  assert.equal(await read(page, 'index.html'), '');
  assert.equal(await editorText(page), '<p>아직 저장 안 함</p>');
  assert.deepEqual(await unsavedMarks(), UNSAVED);

  // Save: index.html is written first, then style.css is made and opened clean.
  mark = page.dialogs.length;
  page.answers.push(true);
  await page.click('#btn-add-style-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'style.css');
  await saved();
  assert.deepEqual(dialogsSince(page, mark), [switchQuestion('index.html')]);
  assert.equal(await read(page, 'index.html'), '<p>아직 저장 안 함</p>');
  assert.equal(await read(page, 'style.css'), '');
  assert.equal(await page.textContent('#btn-save-file'), '저장');
  assert.equal(await page.isDisabled('#btn-save-file'), true);

  // Back to index.html asks nothing: its edits are saved, and shown as saved.
  mark = page.dialogs.length;
  await openFileFromList(page, 'index.html');
  assert.equal(await editorText(page), '<p>아직 저장 안 함</p>');
  assert.deepEqual(dialogsSince(page, mark), []);

  // Edits in style.css, then "index.html 추가": the file exists, and opening
  // it asks about style.css, the file the edits were made in.
  await openFileFromList(page, 'style.css');
  await typeInEditor(page, 'p { color: teal; }');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장*');
  mark = page.dialogs.length;
  page.answers.push(false);
  await page.click('#btn-add-index-file');
  await waitForDialogs(page, mark + 2);
  assert.deepEqual(dialogsSince(page, mark), ['alert: index.html 파일이 이미 있습니다.', switchQuestion('style.css')]);
  assert.equal(await page.textContent('#active-tab-name'), 'style.css');
  assert.deepEqual(await unsavedMarks(), UNSAVED);
  assert.equal(await read(page, 'style.css'), '');

  // A name typed into "원하는 파일명" meets the same question after its prompt.
  mark = page.dialogs.length;
  page.answers.push('memo.txt', true);
  await page.click('#btn-new-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'memo.txt');
  await saved();
  assert.deepEqual(dialogsSince(page, mark), [
    'prompt: 새로 만들 파일 이름을 적어 주세요. (예: about.html 또는 memo.txt)',
    switchQuestion('style.css'),
  ]);
  assert.equal(await read(page, 'style.css'), 'p { color: teal; }');
  assert.equal(await read(page, 'memo.txt'), '');
  assert.equal(await read(page, 'index.html'), '<p>아직 저장 안 함</p>');

  // Nothing is left unsaved: going home asks nothing.
  mark = page.dialogs.length;
  await page.click('#btn-back-home');
  await page.waitForSelector('#home-view:not(.hidden)');
  assert.deepEqual(dialogsSince(page, mark), []);
}
