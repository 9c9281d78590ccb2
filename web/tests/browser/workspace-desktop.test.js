// The workspace as the desktop app runs it, in Chromium: a test script puts
// the shell's two globals in place in the top frame, and every command goes to
// the program's own command handler (command-pipe.js) on a temporary Desktop,
// so the texts, the checks and the files on disk are the real ones; only the
// transport and the folder picker (answered from a queue) stand in for the
// window's. The same flows run in the real window in e2e/.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { filesIn, useCommandPipe } from './command-pipe.js';
import { useSite } from './harness.js';
import {
  BOM,
  checkCreatesWhileEditing,
  createProject,
  dialogsSince,
  editorText,
  encodingNotice,
  exportedBytes,
  fileListPaths,
  gotoWorkspace,
  KEPT_BYTES,
  openFileFromList,
  openWorkspace,
  startEditing,
  storedRecords,
  syncBadge,
  typeInEditor,
  waitForDialogs,
  waitForEditor,
  waitForWarning,
} from './workspace-support.js';

const site = useSite();
const pipe = useCommandPipe();
const ROOT = join(pipe.desktop, '오벨린 스쿨 프로젝트');

// Runs before the page's scripts, in every frame. Like the shell's own script
// it defines the globals in the top frame only, sends the arguments as JSON
// text (byte arrays as base64) and turns every rejection into a plain string.
function desktopShell() {
  if (window !== window.top) return;
  const send = window.__commandPipe;
  const calls = [];
  const picks = [];
  const base64Of = (data) => {
    const bytes = data instanceof ArrayBuffer ? new Uint8Array(data) : new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    return btoa(String.fromCharCode(...bytes));
  };
  async function invoke(command, args) {
    if (typeof command !== 'string') throw 'the command name must be a string';
    const bytes = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
    calls.push([command, bytes ? '[bytes]' : JSON.parse(JSON.stringify(args ?? {}))]);
    const reply = bytes ? await send(command, 'b', base64Of(args)) : await send(command, 'j', JSON.stringify(args === undefined ? {} : args) ?? 'null');
    if (!reply.ok) throw reply.message;
    return JSON.parse(reply.json);
  }
  const dialog = {
    async open(options) {
      calls.push(['dialog.open', options]);
      return picks.length ? picks.shift() : null;
    },
  };
  window.__OVELIN_INTERNALS__ = Object.freeze({ invoke });
  window.__OVELIN__ = Object.freeze({ core: Object.freeze({ invoke }), dialog: Object.freeze(dialog) });
  // What the tests look at and steer.
  window.__desktop = { calls, picks };
}

// `folders` maps an absolute folder path to its files (path to text, or an
// array of byte values), made on disk before the page opens.
async function openDesktop(folders = {}) {
  for (const [folder, entries] of Object.entries(folders)) {
    mkdirSync(folder, { recursive: true });
    for (const [path, value] of Object.entries(entries)) {
      mkdirSync(join(folder, path, '..'), { recursive: true });
      writeFileSync(join(folder, path), typeof value === 'string' ? value : Buffer.from(value));
    }
  }
  return openWorkspace(site, {
    init: desktopShell,
    // The shell answers the top frame only; a frame that found the transport
    // would be refused as the window refuses it.
    prepare: (page) =>
      page.exposeBinding('__commandPipe', ({ frame }, command, kind, data) =>
        frame === page.mainFrame() ? pipe.call(command, kind, data) : { ok: false, message: 'this page may not call the application' },
      ),
  });
}

const calls = (page) => page.evaluate(() => window.__desktop.calls.map(([command, args]) => [command, args]));
const files = (folder) => filesIn(folder);

// Opens a folder of the fake disk as the pupil does: the folder picker hands
// it back, the folder check is confirmed, and index.html opens in the editor.
async function openPickedFolder(page, folder) {
  await page.evaluate((path) => window.__desktop.picks.push(path), folder);
  await page.click('#web-start');
  await page.click('#modal-confirm');
  await page.click('#folder-check-confirm');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'index.html');
  await waitForEditor(page);
}

test('the home view and the new-project wizard take their desktop texts', async () => {
  const page = await openDesktop();
  assert.equal(await page.textContent('#device-kind-label'), '데스크톱 앱');
  assert.deepEqual(
    await page.$$eval('[data-capability]', (rows) => rows.map((row) => [row.dataset.state, row.querySelector('.capability-status').textContent])),
    [
      ['available', '사용 가능'],
      ['available', '실제 폴더에 직접 저장'],
      ['available', '사용 가능'],
    ],
  );
  assert.equal(
    await page.textContent('#new-project-location-note'),
    '데스크톱 앱은 바탕화면의 오벨린 스쿨 프로젝트 폴더 안에 새 프로젝트 폴더를 자동으로 만듭니다.',
  );
  assert.equal(await page.isVisible('#mobile-web-status'), false);
  // Desktop projects are folders, never remembered by the page: no "recent" list.
  assert.deepEqual(await page.$$eval('#recent-title, #recent-list', (all) => all.map((e) => e.textContent)), [
    '프로젝트 폴더',
    '데스크톱 앱의 프로젝트는 컴퓨터의 폴더에 저장되어 이 목록에 나오지 않아요. 새로 만든 프로젝트는 바탕화면 > 오벨린 스쿨 프로젝트 폴더 안에 있으니, 위에서 [프로젝트 폴더 선택]을 눌러 이어서 작업하세요.',
  ]);
  assert.equal(await page.$eval('#btn-open-browser', (b) => b.classList.contains('hidden')), false);
  assert.equal(await page.$eval('#btn-open-tab', (b) => b.classList.contains('hidden')), true);
  await page.click('#btn-new-project');
  assert.match(await page.textContent('.new-project-modal'), /이 이름이 컴퓨터에 만들어지는 폴더 이름이 됩니다\./);
  assert.match(await page.textContent('.new-project-modal'), /바탕화면 > 오벨린 스쿨 프로젝트 > 프로젝트 이름/);
  await page.click('#new-project-cancel');
  assert.deepEqual(await calls(page), []);
});

// What the panel says before the page's scripts fill it (held here until read): no row
// says the program cannot do what it can.
test('before the page has checked, the device panel says it is checking and nothing it may deny', async () => {
  const page = await site.newPage();
  await page.addInitScript(desktopShell);
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route(/\/assets\/[^/]+\.js$/, async (route) => {
    await held;
    await route.continue().catch(() => {});
  });
  try {
    // The module scripts hold the document's DOMContentLoaded back; the panel's markup is
    // parsed before it.
    await page.goto(site.url('index.html'), { waitUntil: 'commit' });
    await page.waitForSelector('#device-capability-panel [data-capability="localhost"] .capability-status', { state: 'attached' });
    const rows = () => page.$$eval('[data-capability]', (all) => all.map((row) => [row.dataset.state, (row.querySelector('.capability-status .ko') ?? row.querySelector('.capability-status')).textContent]));
    assert.deepEqual(await rows(), [
      ['available', '사용 가능'],
      ['checking', '확인 중'],
      ['checking', '확인 중'],
    ]);
    release();
    await page.waitForFunction(() => document.getElementById('device-kind-label')?.textContent === '데스크톱 앱');
    assert.deepEqual((await rows()).map(([state]) => state), ['available', 'available', 'available']);
  } finally {
    release();
    await page.context().close();
  }
});

test('create "우리 반 소개" with the split starter, edit, save, rename, delete and open it in the browser', async () => {
  const page = await openDesktop();
  const created = await createProject(page, '우리 반 소개', 'split');
  assert.match(created, /바탕화면 > 오벨린 스쿨 프로젝트 > 우리 반 소개/);
  assert.doesNotMatch(created, /중요:/);
  const folder = `${ROOT}/우리 반 소개`;
  assert.deepEqual(files(folder), { 'index.html': '', 'style.css': '', 'script.js': '' });
  assert.deepEqual((await calls(page)).map(([command]) => command), [
    'create_desktop_project',
    'list_project_files',
    'write_project_file',
    'write_project_file',
    'write_project_file',
    'list_project_versions',
    'read_project_files',
  ]);
  // Once listed, the project is read again only where it changed: the three new files.
  assert.deepEqual([...(await calls(page))[6][1].filePaths].sort(), ['index.html', 'script.js', 'style.css']);
  assert.deepEqual((await calls(page))[0], ['create_desktop_project', { projectName: '우리 반 소개' }]);
  assert.deepEqual(
    await page.$eval('#project-mode-badge', (badge) => [badge.dataset.mode, badge.textContent]),
    ['native', '실제 폴더 · localhost 가능'],
  );
  assert.equal(
    await page.textContent('#preview-guidance'),
    '데스크톱 앱 안에서 결과를 빠르게 확인하는 미리보기입니다. 실제 localhost 테스트는 브라우저로 열기를 사용하세요.',
  );
  assert.equal(await page.textContent('#active-tab-name'), 'index.html');

  await waitForEditor(page);
  await startEditing(page);
  await typeInEditor(page, '우리 반을 소개합니다');
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.equal(files(folder)['index.html'], '우리 반을 소개합니다');
  assert.deepEqual(await syncBadge(page), { text: '컴퓨터 파일에 저장 완료', colour: 'status-badge green' });

  await openFileFromList(page, 'style.css');
  page.answers.push('theme.css');
  await page.click('#btn-rename-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'theme.css');
  assert.deepEqual((await calls(page)).find(([command]) => command === 'rename_project_file'), [
    'rename_project_file',
    { folderPath: folder, oldFilePath: 'style.css', newFilePath: 'theme.css' },
  ]);

  await openFileFromList(page, 'script.js');
  page.answers.push(true);
  await page.click('#btn-delete-file');
  await page.waitForFunction(() => !document.querySelector('#file-list [data-path="script.js"]'));
  assert.deepEqual(Object.keys(files(folder)).sort(), ['index.html', 'theme.css']);
  assert.deepEqual(await fileListPaths(page), ['index.html', 'theme.css']);

  // The project is served on localhost and the default browser is sent there.
  await page.click('#btn-open-browser');
  await page.waitForFunction(() => document.getElementById('preview-address').value.startsWith('http://'));
  const url = await page.inputValue('#preview-address');
  assert.match(url, /^http:\/\/localhost:\d+\/index\.html$/);
  assert.deepEqual((await calls(page)).at(-1), ['start_project_server', { folderPath: folder }]);
  // The recording xdg-open is started, not waited for: its line may come
  // after the command's reply.
  const deadline = Date.now() + 30_000;
  while (pipe.openedUrls().at(-1)?.url !== url && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
  assert.deepEqual(pipe.openedUrls().at(-1), { count: 1, url });
  const served = await fetch(url.replace('localhost', '127.0.0.1'));
  assert.equal(await served.text(), '우리 반을 소개합니다');

  // A desktop project is never put on the browser's recent list.
  await page.click('#btn-back-home');
  assert.deepEqual(await storedRecords(page), []);
  assert.deepEqual(page.errors, []);
});

test('a create that opens another file asks about the unsaved edits first, and saves the file they were made in', async () => {
  const page = await openDesktop();
  await createProject(page, '편집 중');
  await waitForEditor(page);
  const folder = `${ROOT}/편집 중`;
  await checkCreatesWhileEditing(page, async (_page, path) => files(folder)[path]);
  assert.deepEqual(page.errors, []);
});

test('native refusals reach the pupil as the native message or the fixed alert', async () => {
  const page = await openDesktop({ [`${ROOT}/있는 프로젝트`]: {} });
  let mark = page.dialogs.length;
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', '있는 프로젝트');
  await page.click('#new-project-next');
  await page.click('[data-starter-mode="single"]');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 새 프로젝트를 만들지 못했습니다.\n\n"있는 프로젝트" 폴더가 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.',
  ]);
  assert.ok(await page.isVisible('#home-view'));

  await createProject(page, '거절', 'split');
  const folder = `${ROOT}/거절`;
  await waitForEditor(page);

  // No default browser to start: the server's address never shows, the
  // launch error does.
  pipe.removeBrowser();
  try {
    await page.click('#btn-open-browser');
    await page.waitForFunction(() => document.getElementById('preview-address').value.startsWith('브라우저 열기 실패'));
    assert.equal(
      await page.inputValue('#preview-address'),
      '브라우저 열기 실패: 브라우저를 열 수 없습니다: No such file or directory (os error 2)',
    );
  } finally {
    pipe.restoreBrowser();
  }

  // Files changed behind the page: a rename or a delete of a file that went
  // after it was opened gets the fixed alert, with the command's own text in
  // the log. (Opening one re-reads the folder, so each goes once it is open.)
  const refusals = [
    ['style.css', '#btn-rename-file', 'theme.css', '파일 이름을 바꾸지 못했습니다. 같은 이름의 파일이 있거나 폴더 권한이 끊겼는지 확인해 주세요.', '이름을 바꿀 파일을 찾을 수 없습니다.'],
    ['script.js', '#btn-delete-file', true, '파일을 삭제하지 못했습니다. 폴더 권한이 끊겼거나 파일이 이미 사라졌는지 확인해 주세요.', '삭제할 파일을 찾을 수 없습니다.'],
  ];
  for (const [path, button, answer, alert, logged] of refusals) {
    await openFileFromList(page, path);
    rmSync(join(folder, path));
    mark = page.dialogs.length;
    page.answers.push(answer);
    await page.click(button);
    await waitForDialogs(page, mark + 2);
    assert.equal(dialogsSince(page, mark)[1], `alert: ${alert}`, path);
    await waitForWarning(page, logged);
  }

  // index.html turned into a folder: the file the page read is gone, so the
  // save asks first; keeping the text then meets the folder, the write is
  // refused, the edit stays unsaved and the badge says so.
  await openFileFromList(page, 'index.html');
  await startEditing(page);
  await typeInEditor(page, 'x');
  rmSync(join(folder, 'index.html'));
  mkdirSync(join(folder, 'index.html'));
  mark = page.dialogs.length;
  await page.click('#btn-save-file');
  await page.click('.file-changed-modal #file-changed-overwrite');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 파일을 컴퓨터의 프로젝트 폴더에 저장하지 못했습니다. 폴더 접근 권한이 유지되고 있는지 확인해 주세요.',
  ]);
  // A folder in the file's place is no matter of permissions: the badge blames nothing.
  assert.deepEqual(await syncBadge(page), { text: '저장 실패', colour: 'status-badge red' });
  assert.equal(await page.textContent('#btn-save-file'), '저장*');
  await waitForWarning(page, '파일을 저장할 수 없습니다: Is a directory (os error 21)');

  // The project folder moved away: the next save has no folder to go to.
  rmSync(join(folder, 'index.html'), { recursive: true });
  renameSync(folder, `${folder} (옮김)`);
  mark = page.dialogs.length;
  await page.click('#btn-save-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 파일을 컴퓨터의 프로젝트 폴더에 저장하지 못했습니다. 폴더 접근 권한이 유지되고 있는지 확인해 주세요.\n\n원인: 프로젝트 폴더가 옮겨졌거나 지워졌습니다. 폴더가 있던 자리를 확인해 주세요.',
  ]);
  assert.deepEqual(await syncBadge(page), { text: '저장 실패 (폴더 없음)', colour: 'status-badge red' });
  await waitForWarning(page, '프로젝트 폴더를 찾을 수 없습니다.');
  assert.ok(!existsSync(folder), 'the folder is not made again');
  assert.deepEqual(files(`${folder} (옮김)`), {});
});

test('a rename onto a name that another program took since the list was read says the name is taken', async () => {
  const page = await openDesktop();
  await createProject(page, '겹친 이름', 'split');
  const folder = `${ROOT}/겹친 이름`;
  await waitForEditor(page);
  // Opening a file reads the folder again: the other program writes after that.
  await openFileFromList(page, 'style.css');
  writeFileSync(join(folder, 'theme.css'), 'made elsewhere');
  const mark = page.dialogs.length;
  page.answers.push('theme.css');
  await page.click('#btn-rename-file');
  await waitForDialogs(page, mark + 2);
  assert.deepEqual(dialogsSince(page, mark), ['prompt: 새 파일 이름을 적어 주세요.', 'alert: 이미 같은 이름의 파일이 있습니다.']);
  assert.equal(readFileSync(join(folder, 'theme.css'), 'utf8'), 'made elsewhere');
  assert.ok(existsSync(join(folder, 'style.css')));
});

test('an existing folder opens through the folder picker, and "브라우저로 열기" offers an index.html first', async () => {
  // The picker's answer as the shell gives it; a separator at the end names
  // the same folder.
  const site1 = `${join(pipe.root, 'site')}/`;
  const page = await openDesktop({
    [site1]: { 'about.html': '<p>about</p>', 'images/logo.png': [137, 80, 78, 71] },
  });

  // A cancelled picker opens nothing.
  await page.click('#web-start');
  await page.click('#modal-confirm');
  await page.waitForFunction(() => window.__desktop.calls.length === 1);
  assert.deepEqual(await calls(page), [['dialog.open', { directory: true, multiple: false, title: '프로젝트 폴더를 선택하세요' }]]);
  assert.ok(await page.isVisible('#home-view'));

  await page.evaluate((path) => window.__desktop.picks.push(path), site1);
  await page.click('#web-start');
  await page.click('#modal-confirm');
  const check = await page.waitForSelector('.folder-check-modal');
  assert.match(await check.innerText(), /site 폴더 안에서/);
  assert.equal(await page.textContent('.folder-check-status.warning'), 'index.html이 아직 없어요. 원하면 빈 index.html을 만들 수 있습니다.');
  await page.click('#folder-check-confirm');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'about.html');
  assert.equal(await page.textContent('#project-title'), 'site');
  assert.deepEqual(await syncBadge(page), { text: '코드 보호 및 서버 대기 중', colour: 'status-badge green' });
  await waitForEditor(page);
  assert.equal(await editorText(page), '<p>about</p>');

  // A listed image becomes a Blob of its media type, shown in the viewer.
  await openFileFromList(page, 'images/logo.png');
  assert.match(await page.getAttribute('#image-preview-container img', 'src'), /^blob:/);
  assert.equal(await page.evaluate(() => fetch(document.querySelector('#image-preview-container img').src).then((r) => r.headers.get('content-type'))), 'image/png');

  // Declining the starter leaves the folder alone and puts the preview text back.
  await page.click('#btn-open-browser');
  await page.waitForSelector('.starter-choice-modal');
  assert.match(await page.textContent('.starter-choice-modal'), /선택한 폴더에 index.html이 없습니다/);
  await page.click('#starter-choice-cancel');
  await page.waitForFunction(() => !document.getElementById('preview-address').value.startsWith('localhost'));
  assert.ok(!(await calls(page)).some(([command]) => command === 'start_project_server'));
  assert.equal(await page.inputValue('#preview-address'), '미리보기: index.html');

  await page.click('#btn-open-browser');
  await page.click('.starter-choice-modal [data-starter-mode="single"]');
  await page.waitForFunction(() => document.getElementById('preview-address').value.startsWith('http://'));
  assert.deepEqual(files(site1)['index.html'], '');
  assert.ok((await fileListPaths(page)).includes('index.html'));
  assert.deepEqual((await calls(page)).at(-1), ['start_project_server', { folderPath: site1 }]);
});

// Which item of the file list is marked as the open file: [path, active, "현재 열림"].
const listMarks = (page) =>
  page.$$eval('#file-list .file-item', (items) =>
    items.map((item) => [item.dataset.path, item.classList.contains('active'), Boolean(item.querySelector('.file-open-mark'))]),
  );

test('once a folder is listed, a switch asks for the versions and reads only the files that changed, and the list marks the open file', async () => {
  const site1 = join(pipe.root, 'switches');
  const page = await openDesktop({ [site1]: { 'index.html': '<h1>index</h1>', 'a.html': '<p>a</p>', 'b.css': 'b {}' } });
  await openPickedFolder(page, site1);
  const since = async (mark) => (await calls(page)).slice(mark).filter(([command]) => command !== 'keep_project_drafts');

  let mark = (await calls(page)).length;
  await openFileFromList(page, 'b.css');
  assert.deepEqual(await since(mark), [['list_project_versions', { folderPath: site1 }]]);
  assert.deepEqual(await listMarks(page), [
    ['index.html', false, false],
    ['a.html', false, false],
    ['b.css', true, true],
  ]);

  // Another program rewrites a.html and makes c.js: those two are read, and only they.
  writeFileSync(join(site1, 'a.html'), '<p>a, rewritten elsewhere</p>');
  writeFileSync(join(site1, 'c.js'), 'console.log("c");');
  mark = (await calls(page)).length;
  await openFileFromList(page, 'a.html');
  assert.equal(await editorText(page), '<p>a, rewritten elsewhere</p>');
  const read = await since(mark);
  assert.deepEqual(read.map(([command]) => command), ['list_project_versions', 'read_project_files']);
  assert.deepEqual([...read[1][1].filePaths].sort(), ['a.html', 'c.js']);
  assert.deepEqual(await listMarks(page), [
    ['index.html', false, false],
    ['a.html', true, true],
    ['b.css', false, false],
    ['c.js', false, false],
  ]);

  // A file this page saves is read back once, by the next switch, and then no more.
  await startEditing(page);
  await typeInEditor(page, '!');
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  mark = (await calls(page)).length;
  await openFileFromList(page, 'c.js');
  assert.deepEqual((await since(mark)).map(([command, args]) => [command, args.filePaths]), [
    ['list_project_versions', undefined],
    ['read_project_files', ['a.html']],
  ]);
  mark = (await calls(page)).length;
  await openFileFromList(page, 'index.html');
  assert.deepEqual((await since(mark)).map(([command]) => command), ['list_project_versions']);
  assert.deepEqual(await listMarks(page), [
    ['index.html', true, true],
    ['a.html', false, false],
    ['b.css', false, false],
    ['c.js', false, false],
  ]);
  assert.deepEqual(page.errors, []);
});

test('a refused listing while opening a folder is logged and the home view stays', async () => {
  const page = await openDesktop();
  await page.evaluate((path) => {
    window.__desktop.picks.push(path);
  }, join(pipe.root, 'nowhere'));
  const mark = page.dialogs.length;
  await page.click('#web-start');
  await page.click('#modal-confirm');
  await waitForWarning(page, '폴더 선택 취소 또는 오류:');
  assert.ok(page.warnings.some((text) => text.includes('프로젝트 폴더를 찾을 수 없습니다.')));
  assert.deepEqual((await calls(page)).map(([command]) => command), ['dialog.open', 'list_project_files']);
  assert.deepEqual(dialogsSince(page, mark), []);
  assert.ok(await page.isVisible('#home-view'));
  assert.equal(await page.$('.folder-check-modal'), null);
});

test('unsaved text reaches the program while typing and is offered back after a reload, as unsaved text over a changed file', async () => {
  const site1 = join(pipe.root, 'drafted');
  const page = await openDesktop({ [site1]: { 'index.html': '<h1>old</h1>', 'style.css': 'h1{}' } });

  await openPickedFolder(page, site1);
  await startEditing(page);
  await typeInEditor(page, '<p>my unsaved paragraph</p>');
  // The editor may close the tag itself: what it holds is what was typed.
  const typed = await editorText(page);
  assert.match(typed, /^<p>my unsaved paragraph<\/p>/);
  await page.waitForFunction(
    (text) => window.__desktop.calls.some(([command, args]) => command === 'keep_project_drafts' && args.changes['index.html']?.content === text),
    typed,
  );
  assert.deepEqual(files(site1)['index.html'], '<h1>old</h1>');

  // The page goes (a reload; a crash of its process is the same to the
  // program), and the file changes on disk meanwhile.
  writeFileSync(join(site1, 'index.html'), '<h1>changed elsewhere</h1>');
  page.answers.push(true); // the leave-page question: leave
  await gotoWorkspace(page, site);
  const mark = page.dialogs.length;
  page.answers.push(true);
  await openPickedFolder(page, site1);
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    [
      'confirm: 저장하지 않은 변경 사항이 남아 있습니다. 되살릴까요?',
      '',
      '- index.html (그 사이 컴퓨터의 파일이 바뀌었습니다. 되살리면 바뀐 내용 대신 저장하지 않은 내용이 보입니다.)',
      '',
      '되살린 파일은 저장하기 전까지 컴퓨터의 파일을 바꾸지 않습니다.',
      '취소하면 버릴지 한 번 더 묻습니다.',
    ].join('\n'),
  ]);
  await page.waitForFunction((text) => window.monaco.editor.getEditors()[0].getModel().getValue() === text, typed);
  assert.deepEqual(files(site1), { 'index.html': '<h1>changed elsewhere</h1>', 'style.css': 'h1{}' });

  // Shown as unsaved; the save writes it and drops the draft.
  await startEditing(page);
  assert.equal(await page.textContent('#btn-save-file'), '저장*');
  assert.deepEqual(await syncBadge(page), { text: '변경 사항 저장 필요', colour: 'status-badge orange' });
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료');
  assert.equal(files(site1)['index.html'], typed);
  await page.waitForFunction(() =>
    window.__desktop.calls.some(([command, args]) => command === 'keep_project_drafts' && args.changes['index.html'] === null),
  );
});

test('a drafts question cancelled or closed keeps the text for the next opening; only a yes to throwing it away loses it', async () => {
  const site1 = join(pipe.root, 'drafted-later');
  const page = await openDesktop({ [site1]: { 'index.html': '<h1>old</h1>' } });
  await openPickedFolder(page, site1);
  await startEditing(page);
  await typeInEditor(page, 'decided later');
  const typed = await editorText(page);
  await page.waitForFunction(
    (text) => window.__desktop.calls.some(([command, args]) => command === 'keep_project_drafts' && args.changes['index.html']?.content === text),
    typed,
  );
  const kept = () => page.evaluate((folder) => window.__OVELIN__.core.invoke('keep_project_drafts', { folderPath: folder, changes: {} }), site1);
  // The page's confirm cannot tell 취소 from Escape or the window's close: both are a false.
  const rounds = [
    { answers: [false, false], kept: true },
    { answers: [false, false], kept: true },
    { answers: [false, true], kept: false },
  ];
  for (const [index, round] of rounds.entries()) {
    if (index === 0) page.answers.push(true); // the leave-page question: leave
    await gotoWorkspace(page, site);
    const mark = page.dialogs.length;
    page.answers.push(...round.answers);
    await openPickedFolder(page, site1);
    await waitForDialogs(page, mark + 2);
    assert.deepEqual(dialogsSince(page, mark), [
      [
        'confirm: 저장하지 않은 변경 사항이 남아 있습니다. 되살릴까요?',
        '',
        '- index.html',
        '',
        '되살린 파일은 저장하기 전까지 컴퓨터의 파일을 바꾸지 않습니다.',
        '취소하면 버릴지 한 번 더 묻습니다.',
      ].join('\n'),
      [
        'confirm: 남아 있던 변경 사항을 버릴까요?',
        '',
        '- index.html',
        '',
        '확인을 누르면 버립니다. 버린 내용은 되살릴 수 없습니다.',
        '취소하면 그대로 두고, 다음에 이 프로젝트를 열 때 다시 묻습니다. 그 사이 위 파일을 고치면 남아 있던 내용 대신 새로 고친 내용이 보관됩니다.',
      ].join('\n'),
    ]);
    if (round.kept) {
      assert.deepEqual((await kept()).map(({ filePath, content }) => [filePath, content]), [['index.html', typed]], `round ${index + 1}`);
    } else {
      await page.waitForFunction(() =>
        window.__desktop.calls.some(([command, args]) => command === 'keep_project_drafts' && args.changes['index.html'] === null),
      );
      assert.deepEqual(await kept(), []);
    }
    // The editor shows the file as it is on disk, with nothing unsaved.
    assert.equal(await editorText(page), '<h1>old</h1>');
  }
  assert.deepEqual(files(site1), { 'index.html': '<h1>old</h1>' });
});

test('files the pupil never edited keep their bytes on disk and in the export: a byte-order mark and EUC-KR text', async () => {
  const asOnDisk = KEPT_BYTES;
  const site1 = join(pipe.root, 'bytes');
  const page = await openDesktop({ [site1]: asOnDisk });
  const onDisk = () => Object.fromEntries(Object.keys(asOnDisk).map((path) => [path, readFileSync(join(site1, path))]));
  // The save button, or Ctrl+S in the editor, which saves a file with no edit too; done
  // once the write has been answered.
  const writes = () => window.__desktop.calls.filter(([command]) => command === 'write_project_file').length;
  const save = async (how = 'button') => {
    const before = await page.evaluate(writes);
    if (how === 'button') {
      await page.click('#btn-save-file');
    } else {
      await page.click('#monaco-editor-container .view-lines, textarea.basic-code-editor');
      await page.keyboard.press('Control+s');
    }
    await page.waitForFunction(
      (count) =>
        window.__desktop.calls.filter(([command]) => command === 'write_project_file').length === count &&
        document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료',
      before + 1,
    );
  };
  await openPickedFolder(page, site1);
  assert.deepEqual(await exportedBytes(page), asOnDisk, 'export right after opening');

  // The EUC-KR file opens with its notice, and a save without an edit leaves it as it is.
  assert.equal(await page.isHidden('#encoding-notice'), true);
  await openFileFromList(page, 'old.html');
  assert.equal(await page.textContent('#encoding-notice'), encodingNotice('old.html'));
  await startEditing(page);
  await save('keys');
  await openFileFromList(page, 'bom.html');
  assert.equal(await page.isHidden('#encoding-notice'), true);
  await save('keys');
  assert.deepEqual(onDisk(), asOnDisk, 'saves without an edit');

  // A backup, another file edited and saved, then the restore: the files nobody edited are not rewritten otherwise.
  await page.click('#btn-save-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent.startsWith('슬롯 1에 3개'));
  await openFileFromList(page, 'index.html');
  await typeInEditor(page, '고친 파일');
  await save();
  assert.deepEqual(onDisk(), { ...asOnDisk, 'index.html': Buffer.from('고친 파일') });
  page.answers.push(true);
  await page.click('#btn-restore-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent === '슬롯 1 백업 복원 완료 (3개 파일)');
  assert.deepEqual(onDisk(), asOnDisk, 'after the restore');
  assert.deepEqual(await exportedBytes(page), asOnDisk, 'export after the restore');

  // Edited and saved: the EUC-KR file becomes UTF-8, the marked one keeps its mark.
  await openFileFromList(page, 'old.html');
  await typeInEditor(page, '새 글');
  await save();
  assert.equal(await page.isHidden('#encoding-notice'), true);
  await openFileFromList(page, 'bom.html');
  await typeInEditor(page, '고친 글');
  await save();
  const edited = { ...asOnDisk, 'old.html': Buffer.from('새 글'), 'bom.html': Buffer.from([...BOM, ...Buffer.from('고친 글')]) };
  assert.deepEqual(onDisk(), edited);
  assert.deepEqual(await exportedBytes(page), edited, 'export after the edits');
  assert.deepEqual(page.errors, []);
});

test('a draft offered back over a file with a byte-order mark or EUC-KR text is saved as the draft, with the mark kept', async () => {
  const cases = [
    // the file's bytes, the draft typed over them, what the save writes
    [[...BOM, ...Buffer.from('<p>old</p>')], '표시 초안', [...BOM, ...Buffer.from('표시 초안')]],
    // "<p>안녕</p>" in EUC-KR
    [[...Buffer.from('<p>'), 0xbe, 0xc8, 0xb3, 0xe7, ...Buffer.from('</p>')], '옛 파일 초안', [...Buffer.from('옛 파일 초안')]],
  ];
  for (const [index, [bytes, draft, want]] of cases.entries()) {
    const site1 = join(pipe.root, `drafted-bytes-${index}`);
    const page = await openDesktop({ [site1]: { 'index.html': bytes } });
    await openPickedFolder(page, site1);
    await startEditing(page);
    await typeInEditor(page, draft);
    await page.waitForFunction(
      (text) => window.__desktop.calls.some(([command, args]) => command === 'keep_project_drafts' && args.changes['index.html']?.content === text),
      draft,
    );
    page.answers.push(true); // the leave-page question: leave
    await gotoWorkspace(page, site);
    page.answers.push(true); // take the draft back
    await openPickedFolder(page, site1);
    await page.waitForFunction((text) => window.monaco.editor.getEditors()[0]?.getModel().getValue() === text, draft);
    await startEditing(page);
    await page.click('#btn-save-file');
    await page.waitForFunction(() => document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료');
    assert.deepEqual(readFileSync(join(site1, 'index.html')), Buffer.from(want), draft);
    await page.close();
  }
});
