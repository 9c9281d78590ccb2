// Projects in and out of the workspace: importing a ZIP or chosen files as a
// browser project, the ZIP download of the files as the pupil sees them,
// and the three backup slots in browser storage and in a folder. Archives
// are built here and read back with the same library the page loads.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import JSZip from 'jszip';
import { disk, folderAccess, openExisting } from './folder-access.js';
import { useSite } from './harness.js';
import {
  createProject,
  dialogsSince,
  editorText,
  fileListPaths,
  openFileFromList,
  openWorkspace,
  startEditing,
  storedRecords,
  syncBadge,
  typeInEditor,
  waitForDialogs,
  waitForEditor,
} from './workspace-support.js';

const site = useSite();

const ZIP_UNREADABLE = 'alert: ZIP 파일을 열지 못했습니다. 손상되지 않은 프로젝트 ZIP인지 확인해 주세요.';
const NOTHING_FOUND = 'alert: 오벨린 스쿨에서 열 수 있는 HTML, CSS, JavaScript 또는 이미지 파일을 찾지 못했습니다.';
const ADD_INDEX =
  'confirm: 가져온 파일에 index.html이 없습니다. 미리보기를 시작할 수 있도록 내용이 없는 빈 index.html을 추가할까요?';
const RESTORE_DROPS_EDITS = 'confirm: 복원하면 저장하지 않은 변경 사항이 사라집니다. 복원할까요?';
const PNG = [137, 80, 78, 71, 13, 10, 26, 10];

async function zipBuffer(entries) {
  const zip = new JSZip();
  for (const [name, content] of entries) zip.file(name, content, { createFolders: false });
  return Buffer.from(await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' }));
}

// Keeps the browser project's 350 ms autosave from running, so that an edit
// stays unsaved until the test saves it.
function holdAutosave(page) {
  return page.evaluate(() => {
    window.setTimeout = new Proxy(window.setTimeout, {
      apply: (target, self, args) => (args[1] === 350 ? 0 : Reflect.apply(target, self, args)),
    });
  });
}

// Chooses `files` ({ name, buffer }) in the import notice's file chooser.
async function chooseForImport(page, files) {
  await page.click('#web-start');
  await page.waitForSelector('.browser-import-modal');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#browser-import-confirm')]);
  assert.ok(chooser.isMultiple());
  await chooser.setFiles(files.map((file) => ({ mimeType: 'application/octet-stream', ...file })));
}

// Accepts the name step with `name` (or the offered one) and the file check.
async function acceptImport(page, name = null) {
  await page.waitForSelector('#new-project-name');
  const offered = await page.inputValue('#new-project-name');
  const text = await page.textContent('.new-project-modal');
  if (name !== null) await page.fill('#new-project-name', name);
  await page.click('#new-project-next');
  await page.waitForSelector('.folder-check-modal');
  const listed = await page.$$eval('.folder-check-name', (all) => all.map((n) => n.textContent));
  await page.click('#folder-check-confirm');
  return { offered, text, listed };
}

// The entries of the next download, as text (media as their byte count).
async function downloaded(page, start) {
  const [download] = await Promise.all([page.waitForEvent('download'), start()]);
  const zip = await JSZip.loadAsync(await readFile(await download.path()));
  const entries = {};
  for (const entry of Object.values(zip.files)) {
    if (entry.dir) continue;
    entries[entry.name] = /\.(png|svg)$/.test(entry.name) ? (await entry.async('uint8array')).length : await entry.async('string');
  }
  return { name: download.suggestedFilename(), entries };
}

test('a ZIP in one folder imports through the file chooser without that folder; leftovers stay out', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await page.click('#web-start');
  const notice = await page.textContent('.browser-import-modal');
  assert.match(notice, /작업을 마치면 ZIP 압축으로 내려받아 보관하세요\./);
  await page.click('#browser-import-cancel');

  const bom = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('h1 { color: teal; }')]);
  const archive = await zipBuffer([
    ['my-site/index.html', '<h1>우리 반</h1>'],
    ['my-site/css/style.css', bom],
    ['my-site/images/cat.png', Buffer.from(PNG)],
    ['my-site/sub/../index.html', 'from outside'],
    ['my-site/../evil.html', 'outside'],
    ['my-site/node_modules/lib/index.js', 'x'],
    ['my-site/.git/HEAD.txt', 'x'],
    ['my-site/report.docx', 'x'],
    ['my-site/a<b.html', 'x'],
  ]);
  await chooseForImport(page, [{ name: 'class-site.zip', buffer: archive }]);
  const { offered, text, listed } = await acceptImport(page);
  assert.equal(offered, 'my-site');
  assert.match(text, /가져온 프로젝트 이름 정하기/);
  assert.match(text, /이 브라우저 안의 작업 공간 · 원본 파일과 연결되지 않음/);
  assert.deepEqual(listed, ['index.html', 'css/style.css', 'images/cat.png']);

  await waitForEditor(page);
  assert.equal(await page.textContent('#project-title'), 'my-site');
  assert.equal(await editorText(page), '<h1>우리 반</h1>');
  assert.deepEqual(await fileListPaths(page), ['index.html', 'css/style.css', 'images/cat.png']);
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
  const [record] = await storedRecords(page);
  assert.match(record.id, /^browser:\d+:my-site$/);
  assert.deepEqual(record.files, { 'index.html': '<h1>우리 반</h1>', 'css/style.css': 'h1 { color: teal; }', 'images/cat.png': '[image/png]' });
  // The input was cleared, so the same archive can be chosen again.
  assert.equal(await page.inputValue('#browser-project-files'), '');
  assert.deepEqual(page.errors, []);
});

test('chosen files, an archive of both root and folder files, and archives with nothing to keep or past a limit', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  // Several files: bare names, the plain offer, and the empty index.html question declined.
  await chooseForImport(page, [
    { name: 'style.css', buffer: Buffer.from('p {}') },
    { name: 'app.js', buffer: Buffer.from('1;') },
    { name: 'notes.docx', buffer: Buffer.from('x') },
  ]);
  let mark = page.dialogs.length;
  const chosen = await acceptImport(page);
  assert.equal(chosen.offered, '가져온 프로젝트');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [ADD_INDEX]);
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
  assert.deepEqual((await fileListPaths(page)).sort(), ['app.js', 'style.css']);

  // Root and folder files mixed: every path kept, the archive's name offered; yes to index.html.
  await page.click('#btn-back-home');
  await chooseForImport(page, [{ name: 'Mixed.ZIP', buffer: await zipBuffer([['about.html', 'a'], ['js/app.js', 'b']]) }]);
  mark = page.dialogs.length;
  page.answers.push(true);
  const mixed = await acceptImport(page);
  assert.equal(mixed.offered, 'Mixed');
  assert.deepEqual(mixed.listed, ['about.html', 'js/app.js']);
  await waitForDialogs(page, mark + 1);
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
  assert.deepEqual(await fileListPaths(page), ['index.html', 'about.html', 'js/app.js']);

  // Nothing the workspace opens, an archive that is not one, and archives
  // past the page's own limits (more entries than it takes; one file that
  // unpacks past its size from a small archive): an alert each, the limit's
  // own text for a limit, nothing stored.
  await page.click('#btn-back-home');
  const before = (await storedRecords(page)).length;
  const manyEntries = Array.from({ length: 10_001 }, (_, i) => [`f${i}.txt`, '']);
  const pastFileSize = [['index.html', Buffer.alloc(100 * 1024 * 1024 + 1, 0x20)]];
  for (const [file, alert] of [
    [{ name: 'docs.zip', buffer: await zipBuffer([['a.docx', 'x'], ['node_modules/x.js', 'y']]) }, NOTHING_FOUND],
    [{ name: 'broken.zip', buffer: Buffer.from('not an archive at all') }, ZIP_UNREADABLE],
    [{ name: 'many.zip', buffer: await zipBuffer(manyEntries) }, 'alert: 파일이 10000개보다 많아 가져오지 않았습니다. 필요한 파일만 골라 다시 가져와 주세요.'],
    [
      { name: 'big.zip', buffer: await zipBuffer(pastFileSize) },
      'alert: "index.html" 파일이 100MB보다 커서 가져오지 않았습니다. 필요한 파일만 골라 다시 가져와 주세요.',
    ],
  ]) {
    mark = page.dialogs.length;
    await chooseForImport(page, [file]);
    await waitForDialogs(page, mark + 1);
    assert.deepEqual(dialogsSince(page, mark), [alert]);
  }
  assert.equal((await storedRecords(page)).length, before);
  assert.ok(await page.isVisible('#home-view'));
});

test('names that clash or mislead are left out of an import, and the file check says which and why', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  const long = `proj/${'긴이름'.repeat(40)}.html`;
  await chooseForImport(page, [
    {
      name: 'names.zip',
      buffer: await zipBuffer([
        ['proj/index.html', '<p>첫 페이지</p>'],
        ['proj/x/a.html', 'first'],
        ['proj\\x\\a.html', 'second'],
        ['proj/Index.html', 'upper'],
        ['proj/caf\u00e9.css', 'composed'],
        ['proj/cafe\u0301.css', 'decomposed'],
        [long, 'long'],
        ['proj/photo\u202Egnp.js', 'reversed'],
      ]),
    },
  ]);
  await page.waitForSelector('#new-project-name');
  await page.click('#new-project-next');
  await page.waitForSelector('.folder-check-modal');
  const listed = await page.$$eval('.folder-check-name', (all) => all.map((n) => n.textContent));
  assert.deepEqual(listed.sort(), ['caf\u00e9.css', 'index.html', 'x/a.html'].sort());
  const leftOut = await page.$$eval('.left-out-list li', (rows) =>
    rows.map((row) => [row.querySelector('.left-out-name').textContent, row.querySelector('.left-out-reason').textContent]),
  );
  assert.deepEqual(leftOut, [
    ['proj\\x\\a.html', '먼저 나온 "proj/x/a.html" 파일과 같은 이름으로 저장되어 먼저 나온 파일만 가져옵니다.'],
    ['proj/Index.html', '먼저 나온 "proj/index.html" 파일과 같은 이름으로 저장되어 먼저 나온 파일만 가져옵니다.'],
    ['proj/cafe\u0301.css', '먼저 나온 "proj/caf\u00e9.css" 파일과 같은 이름으로 저장되어 먼저 나온 파일만 가져옵니다.'],
    [long, '이름이 255바이트보다 길어 폴더에 저장할 수 없습니다.'],
    ['proj/photo[U+202E]gnp.js', '글자 방향을 바꾸는 보이지 않는 문자가 들어 있어 실제와 다른 이름으로 보입니다.'],
  ]);
  await page.click('#folder-check-confirm');
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
  const [record] = await storedRecords(page);
  assert.deepEqual(record.files, { 'index.html': '<p>첫 페이지</p>', 'x/a.html': 'first', 'caf\u00e9.css': 'composed' });
  assert.deepEqual(page.errors, []);
});

// An archive whose end record states `count` entries, whatever it holds.
function claimingCount(archive, count) {
  const out = Buffer.from(archive);
  const at = out.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  out.writeUInt16LE(count, at + 8);
  out.writeUInt16LE(count, at + 10);
  return out;
}

test('an archive that states more entries than an import takes is refused with the count text, nothing kept', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  const before = (await storedRecords(page)).length;
  const archive = claimingCount(await zipBuffer([['index.html', '<p>a</p>'], ['b.css', 'b']]), 60000);
  const mark = page.dialogs.length;
  await chooseForImport(page, [{ name: 'many.zip', buffer: archive }]);
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), ['alert: 파일이 10000개보다 많아 가져오지 않았습니다. 필요한 파일만 골라 다시 가져와 주세요.']);
  assert.equal(await page.$('#new-project-name'), null);
  assert.equal((await storedRecords(page)).length, before);
});

// The code editor's first load can take seconds; a pupil may go home and
// import again before it is done. Each import's record must be its own.
test('an import whose editor still loads, then home and a second import: both projects are stored as imported', async () => {
  /** @type {(() => void)[]} */
  const heldLoads = [];
  // Held from the page's start; the service worker would answer the editor's
  // files itself, past the route.
  const page = await openWorkspace(site, {
    noFolderAccess: true,
    options: { serviceWorkers: 'block' },
    prepare: (opened) => opened.route('**/monaco/vs/loader.js', (route) => heldLoads.push(() => route.continue())),
  });
  await chooseForImport(page, [{ name: 'index.html', buffer: Buffer.from('<p>첫째</p>') }]);
  await acceptImport(page, '첫째');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'index.html');
  // Home and the second import while the first one's editor still loads.
  await page.click('#btn-back-home');
  await chooseForImport(page, [{ name: 'index.html', buffer: Buffer.from('<p>둘째</p>') }]);
  await acceptImport(page, '둘째');
  for (const release of heldLoads.splice(0)) release();
  await page.unroute('**/monaco/vs/loader.js');
  await waitForEditor(page);
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
  const stored = Object.fromEntries((await storedRecords(page)).map((r) => [r.name, r.files]));
  assert.deepEqual(stored, { 첫째: { 'index.html': '<p>첫째</p>' }, 둘째: { 'index.html': '<p>둘째</p>' } });
});

test('the ZIP download holds the files as the pupil sees them, unsaved edits included', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await chooseForImport(page, [
    { name: 'index.html', buffer: Buffer.from('<p>처음</p>') },
    { name: 'logo.png', buffer: Buffer.from(PNG) },
  ]);
  await acceptImport(page, '우리 반 소개');
  await waitForEditor(page);
  await startEditing(page);
  // The autosave would make the edit a saved one; the test wants it unsaved.
  await holdAutosave(page);
  await typeInEditor(page, '고친 내용');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장*');
  const { name, entries } = await downloaded(page, () => page.click('#btn-download-zip'));
  assert.equal(name, '우리 반 소개.zip');
  assert.deepEqual(entries, { 'index.html': '고친 내용', 'logo.png': PNG.length });
  assert.equal((await syncBadge(page)).colour, 'status-badge orange');
});

test('backup slots in browser storage: a slot holds its last backup, media stay out, restore over unsaved edits asks before dropping them', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  assert.equal(await page.textContent('#backup-status .ko'), '선택한 슬롯에 HTML·CSS·JavaScript 파일의 현재 내용을 저장합니다.');
  // Only an image: nothing to back up.
  await chooseForImport(page, [{ name: 'cat.png', buffer: Buffer.from(PNG) }]);
  await acceptImport(page, '그림');
  let mark = page.dialogs.length;
  await page.click('#btn-save-backup');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), ['alert: 백업할 텍스트 파일이 없습니다.']);

  await page.click('#btn-back-home');
  await createProject(page, '슬롯', 'split');
  await waitForEditor(page);
  await startEditing(page);
  await holdAutosave(page);
  await page.selectOption('#backup-slot-select', '2');
  for (const text of ['첫 백업', '둘째 백업']) {
    await typeInEditor(page, text);
    await page.click('#btn-save-file');
    await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
    await page.click('#btn-save-backup');
    await page.waitForFunction(() => document.getElementById('backup-status').textContent.startsWith('슬롯 2에 3개'));
  }
  assert.match(await page.textContent('#backup-status'), /^슬롯 2에 3개 텍스트 파일 백업 완료 \(.+\)$/);
  const backups = await storedRecords(page, 'backups');
  const id = (await storedRecords(page)).find((record) => record.name === '슬롯').id;
  assert.deepEqual(
    backups.map((b) => [b.id, b.projectKey, b.slot, b.projectName, Object.keys(b.files), b.files['index.html']]),
    [[`${id}:slot:2`, id, '2', '슬롯', ['index.html', 'script.js', 'style.css'], '둘째 백업']],
  );

  // An empty slot, then slot 2 over an unsaved edit: cancel keeps the edit, nothing is written.
  await page.selectOption('#backup-slot-select', '3');
  mark = page.dialogs.length;
  await page.click('#btn-restore-backup');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), ['alert: 슬롯 3에 저장된 백업이 없습니다.']);
  await page.selectOption('#backup-slot-select', '2');
  await openFileFromList(page, 'style.css');
  await typeInEditor(page, 'p { color: red; }');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장*');
  mark = page.dialogs.length;
  page.answers.push(false);
  await page.click('#btn-restore-backup');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [RESTORE_DROPS_EDITS]);
  assert.equal(await editorText(page), 'p { color: red; }');
  assert.equal(await page.textContent('#btn-save-file'), '저장*');
  assert.equal((await storedRecords(page)).find((r) => r.name === '슬롯').files['style.css'], '');

  // Restore: the edit is dropped, the restore question follows, the files come back.
  mark = page.dialogs.length;
  page.answers.push(true, true);
  await page.click('#btn-restore-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent === '슬롯 2 백업 복원 완료 (3개 파일)');
  const [drops, question] = dialogsSince(page, mark);
  assert.equal(drops, RESTORE_DROPS_EDITS);
  assert.match(
    question,
    /^confirm: 슬롯 2 백업으로 되돌릴까요\?\n\n저장 시각: .+\n복원 파일:\n- index\.html\n- script\.js\n- style\.css\n\n현재 폴더의 같은 이름 파일은 백업 내용으로 덮어씁니다\. 백업 이후 새로 만든 파일은 자동 삭제하지 않습니다\.$/,
  );
  assert.equal(await editorText(page), '');
  assert.equal(await page.textContent('#active-tab-name'), 'style.css');
  assert.deepEqual(await syncBadge(page), { text: '브라우저 안에 저장됨', colour: 'status-badge green' });
  const record = (await storedRecords(page)).find((r) => r.name === '슬롯');
  assert.deepEqual(record.files, { 'index.html': '둘째 백업', 'script.js': '', 'style.css': '' });
  assert.deepEqual(page.errors, []);
});

test('a restore whose write the browser refuses is said as failed, never as done', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await createProject(page, '복원 실패', 'single');
  await waitForEditor(page);
  await page.click('#btn-save-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent.startsWith('슬롯 1에 1개'));
  await startEditing(page);
  await typeInEditor(page, '<p>백업 뒤</p>');
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
  // From now on the browser undoes every write of a project record.
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function undonePut(...args) {
      const request = put.apply(this, args);
      if (this.name === 'projects') this.transaction.abort();
      return request;
    };
  });
  const mark = page.dialogs.length;
  page.answers.push(true);
  await page.click('#btn-restore-backup');
  await waitForDialogs(page, mark + 2);
  assert.deepEqual(dialogsSince(page, mark).slice(1), ['alert: 백업을 복원하지 못했습니다. 폴더 권한이나 파일 이름을 확인해 주세요.']);
  await page.waitForFunction(() => document.getElementById('backup-status').textContent === '슬롯 1 백업을 복원하지 못했습니다.');
  assert.equal((await syncBadge(page)).text, '저장 실패 (권한 없음)');
  // The page shows what is stored: the text saved after the backup.
  await waitForEditor(page);
  assert.equal(await editorText(page), '<p>백업 뒤</p>');
  assert.equal((await storedRecords(page)).find((r) => r.name === '복원 실패').files['index.html'], '<p>백업 뒤</p>');
});

test('a folder backup comes back into a deleted folder, and is offered to another folder of that name', async () => {
  const page = await openWorkspace(site, { init: folderAccess });
  await disk.write(page, 'one/site/index.html', '<p>사이트</p>');
  await disk.write(page, 'one/site/css/style.css', 'p { color: teal; }');
  await disk.write(page, 'one/site/logo.png', PNG);
  await openExisting(page, 'one/site');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  await page.click('#btn-save-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent.startsWith('슬롯 1에 2개'));
  assert.deepEqual((await storedRecords(page, 'backups')).map((b) => b.id), ['folder:site:slot:1']);
  const { name, entries } = await downloaded(page, () => page.click('#btn-download-zip'));
  assert.equal(name, 'site.zip');
  assert.deepEqual(Object.keys(entries).sort(), ['css/style.css', 'index.html', 'logo.png']);

  await disk.remove(page, 'one/site/css');
  await disk.write(page, 'one/site/new.html', 'made after the backup');
  page.answers.push(true);
  await page.click('#btn-restore-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent === '슬롯 1 백업 복원 완료 (2개 파일)');
  assert.equal(await disk.text(page, 'one/site/css/style.css'), 'p { color: teal; }');
  assert.deepEqual(await disk.list(page, 'one/site'), ['css/', 'index.html', 'logo.png', 'new.html']);
  assert.deepEqual(await fileListPaths(page), ['index.html', 'css/style.css', 'logo.png', 'new.html']);

  // Another folder named site shares the slots.
  await page.click('#btn-back-home');
  await disk.write(page, 'two/site/index.html', '<p>다른 폴더</p>');
  await openExisting(page, 'two/site');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  page.answers.push(true);
  await page.click('#btn-restore-backup');
  // The status line still shows the first restore's words: the files on
  // disk say when this restore is done.
  await page.waitForFunction(async () => {
    const [index, style] = await Promise.all(['two/site/index.html', 'two/site/css/style.css'].map((path) => window.__disk.text(path).catch(() => '')));
    return index === '<p>사이트</p>' && style === 'p { color: teal; }';
  });
  assert.deepEqual(page.errors, []);
});

// Writes pieces of 16 KiB into a database of its own until the browser
// refuses one, at most `most` of them; gives the name of the refusal, or
// null when every piece was kept.
async function fillStorage(page, most) {
  return page.evaluate(async (most) => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('filler');
      open.onupgradeneeded = () => open.result.createObjectStore('pieces');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const piece = Array.from({ length: 16 * 1024 }, () => String.fromCharCode(97 + Math.floor(Math.random() * 26))).join('');
    for (let i = 0; i < most; i++) {
      const refused = await new Promise((resolve) => {
        const tx = db.transaction('pieces', 'readwrite');
        tx.objectStore('pieces').put(piece, i);
        tx.oncomplete = () => resolve(null);
        tx.onabort = () => resolve(tx.error?.name ?? 'AbortError');
      });
      if (refused) return refused;
    }
    return null;
  }, most);
}

test('a backup that the browser refuses for lack of space gives the backup alert', async () => {
  // A 1 MiB quota, in force from the first open of the database on. The
  // service worker's cache would count against it as well.
  const origin = new URL(site.url()).origin;
  let cdp;
  const page = await openWorkspace(site, {
    noFolderAccess: true,
    options: { serviceWorkers: 'block' },
    prepare: async (blank) => {
      cdp = await blank.context().newCDPSession(blank);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1024 * 1024 });
    },
  });
  // 160 KiB of letters that do not compress, stored far under the quota:
  // Chromium at times counts a large value twice while it writes it, so a
  // record near the quota is refused or kept by chance. The space left is
  // then filled in small pieces until the browser itself refuses one.
  const letters = randomBytes(160 * 1024).map((byte) => 97 + (byte % 26));
  await chooseForImport(page, [{ name: 'index.html', buffer: letters }]);
  await acceptImport(page, '큰 파일');
  // The import stores the project only once its file is open, in the editor the page
  // could load: on a busy machine that load alone takes the editor's whole limit.
  await waitForEditor(page);
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
  assert.equal((await syncBadge(page)).colour, 'status-badge green');
  assert.equal(await fillStorage(page, 256), 'QuotaExceededError');
  const mark = page.dialogs.length;
  await page.click('#btn-save-backup');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 백업을 현재 브라우저의 저장 공간에 기록하지 못했습니다. 브라우저 저장 공간이 부족하거나 사용이 차단되었는지 확인해 주세요.',
  ]);
  assert.deepEqual(await storedRecords(page, 'backups'), []);
  assert.equal(await page.textContent('#backup-status .ko'), '선택한 슬롯에 HTML·CSS·JavaScript 파일의 현재 내용을 저장합니다.');
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
});
