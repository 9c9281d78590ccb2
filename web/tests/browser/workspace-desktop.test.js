// The workspace as the desktop app runs it, in Chromium: a test script puts
// the shell's two globals in place, with the eight commands and the folder
// picker answered from memory the way the native side answers them (results
// as JSON values, every failure a plain string). The same flows run in the
// real window in e2e/.
import assert from 'node:assert/strict';
import { test } from 'node:test';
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
  waitForWarning,
} from './workspace-support.js';

const site = useSite();
const ROOT = '/home/pupil/Desktop/오벨린 스쿨 프로젝트';

// Runs before the page's scripts. `folders` maps an absolute folder path to
// its files (path to text, or an array of byte values).
function desktopShell({ root, folders }) {
  const encoder = new TextEncoder();
  const disk = new Map();
  for (const [folder, files] of Object.entries(folders)) {
    disk.set(folder, new Map(Object.entries(files).map(([path, value]) => [path, typeof value === 'string' ? [...encoder.encode(value)] : value])));
  }
  const calls = [];
  const picks = [];
  const failures = {};
  const folderOf = (path) => {
    const folder = disk.get(path);
    if (!folder) throw '프로젝트 폴더를 찾을 수 없습니다.';
    return folder;
  };
  const strings = (command, args, keys) => {
    for (const key of keys) {
      if (typeof args?.[key] !== 'string') throw `invalid args \`${key}\` for command \`${command}\`: expected a string`;
    }
  };
  let port = 43100;
  const commands = {
    create_desktop_project(args) {
      strings('create_desktop_project', args, ['projectName']);
      const name = args.projectName.trim();
      const path = `${root}/${name}`;
      if (disk.has(path)) throw `"${name}" 폴더가 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.`;
      disk.set(path, new Map());
      return { path, name };
    },
    list_project_files(args) {
      strings('list_project_files', args, ['folderPath']);
      return [...folderOf(args.folderPath)].map(([path, bytes]) => ({ path, bytes: [...bytes] }));
    },
    write_project_file(args) {
      strings('write_project_file', args, ['folderPath', 'filePath', 'content']);
      folderOf(args.folderPath).set(args.filePath, [...encoder.encode(args.content)]);
      return null;
    },
    rename_project_file(args) {
      strings('rename_project_file', args, ['folderPath', 'oldFilePath', 'newFilePath']);
      const folder = folderOf(args.folderPath);
      if (!folder.has(args.oldFilePath)) throw '바꿀 파일을 찾을 수 없습니다.';
      if (folder.has(args.newFilePath)) throw '같은 이름의 파일이 이미 있습니다.';
      folder.set(args.newFilePath, folder.get(args.oldFilePath));
      folder.delete(args.oldFilePath);
      return null;
    },
    delete_project_file(args) {
      strings('delete_project_file', args, ['folderPath', 'filePath']);
      if (!folderOf(args.folderPath).delete(args.filePath)) throw '삭제할 파일을 찾을 수 없습니다.';
      return null;
    },
    start_project_server(args) {
      strings('start_project_server', args, ['folderPath']);
      if (!folderOf(args.folderPath).has('index.html')) throw 'index.html 파일이 없습니다.';
      port += 1;
      return { url: `http://localhost:${port}/index.html`, port, folderName: args.folderPath.split('/').pop() };
    },
    stop_project_server: () => null,
    open_project_url: () => null,
  };
  async function invoke(command, args) {
    calls.push([command, JSON.parse(JSON.stringify(args ?? {}))]);
    if (failures[command]) throw failures[command];
    if (!commands[command]) throw `command ${command} not found`;
    return JSON.parse(JSON.stringify(commands[command](args)));
  }
  const dialog = {
    async open(options) {
      calls.push(['dialog.open', options]);
      return picks.length ? picks.shift() : null;
    },
  };
  window.__OVELIN_INTERNALS__ = { invoke };
  window.__OVELIN__ = { core: { invoke }, dialog };
  // What the tests look at and steer.
  window.__desktop = {
    calls,
    picks,
    failures,
    files: (folder) =>
      Object.fromEntries([...folderOf(folder)].map(([path, bytes]) => [path, new TextDecoder().decode(new Uint8Array(bytes))])),
  };
}

async function openDesktop(folders = {}) {
  return openWorkspace(site, { init: desktopShell, initArg: { root: ROOT, folders } });
}

const calls = (page) => page.evaluate(() => window.__desktop.calls.map(([command, args]) => [command, args]));
const files = (page, folder) => page.evaluate((f) => window.__desktop.files(f), folder);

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
  assert.equal(await page.$eval('#btn-open-browser', (b) => b.classList.contains('hidden')), false);
  assert.equal(await page.$eval('#btn-open-tab', (b) => b.classList.contains('hidden')), true);
  await page.click('#btn-new-project');
  assert.match(await page.textContent('.new-project-modal'), /이 이름이 컴퓨터에 만들어지는 폴더 이름이 됩니다\./);
  assert.match(await page.textContent('.new-project-modal'), /바탕화면 > 오벨린 스쿨 프로젝트 > 프로젝트 이름/);
  await page.click('#new-project-cancel');
  assert.deepEqual(await calls(page), []);
});

test('create "우리 반 소개" with the split starter, edit, save, rename, delete and open it in the browser', async () => {
  const page = await openDesktop();
  const created = await createProject(page, '우리 반 소개', 'split');
  assert.match(created, /바탕화면 > 오벨린 스쿨 프로젝트 > 우리 반 소개/);
  assert.doesNotMatch(created, /중요:/);
  const folder = `${ROOT}/우리 반 소개`;
  assert.deepEqual(await files(page, folder), { 'index.html': '', 'style.css': '', 'script.js': '' });
  assert.deepEqual((await calls(page)).map(([command]) => command), [
    'create_desktop_project',
    'list_project_files',
    'write_project_file',
    'write_project_file',
    'write_project_file',
    'list_project_files',
  ]);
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
  assert.equal((await files(page, folder))['index.html'], '우리 반을 소개합니다');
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
  assert.deepEqual(Object.keys(await files(page, folder)).sort(), ['index.html', 'theme.css']);
  assert.deepEqual(await fileListPaths(page), ['index.html', 'theme.css']);

  await page.click('#btn-open-browser');
  await page.waitForFunction(() => document.getElementById('preview-address').value.startsWith('http://'));
  assert.equal(await page.inputValue('#preview-address'), 'http://localhost:43101/index.html');
  assert.deepEqual((await calls(page)).at(-1), ['start_project_server', { folderPath: folder }]);

  // A desktop project is never put on the browser's recent list.
  await page.click('#btn-back-home');
  assert.deepEqual(await storedRecords(page), []);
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

  await createProject(page, '저장 실패', 'single');
  await waitForEditor(page);
  await startEditing(page);
  await typeInEditor(page, 'x');
  await page.evaluate(() => {
    window.__desktop.failures.write_project_file = '파일을 저장할 수 없습니다: Permission denied (os error 13)';
  });
  mark = page.dialogs.length;
  await page.click('#btn-save-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 파일을 컴퓨터의 프로젝트 폴더에 저장하지 못했습니다. 폴더 접근 권한이 유지되고 있는지 확인해 주세요.',
  ]);
  assert.deepEqual(await syncBadge(page), { text: '저장 실패 (권한 없음)', colour: 'status-badge red' });
  assert.equal(await page.textContent('#btn-save-file'), '저장*');
  assert.ok(page.warnings.some((text) => text.includes('Permission denied (os error 13)')));

  await page.evaluate(() => {
    window.__desktop.failures.start_project_server = '미리보기 서버를 시작할 수 없습니다: Address in use (os error 98)';
  });
  await page.click('#btn-open-browser');
  await page.waitForFunction(() => document.getElementById('preview-address').value.startsWith('브라우저 열기 실패'));
  assert.equal(
    await page.inputValue('#preview-address'),
    '브라우저 열기 실패: 미리보기 서버를 시작할 수 없습니다: Address in use (os error 98)',
  );
});

test('an existing folder opens through the folder picker, and "브라우저로 열기" offers an index.html first', async () => {
  const site1 = 'C:\\Users\\pupil\\Desktop\\site\\';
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
  assert.deepEqual((await files(page, site1))['index.html'], '');
  assert.ok((await fileListPaths(page)).includes('index.html'));
  assert.deepEqual((await calls(page)).at(-1), ['start_project_server', { folderPath: site1 }]);
});

test('a refused listing while opening a folder is logged and the home view stays', async () => {
  const page = await openDesktop();
  await page.evaluate(() => {
    window.__desktop.picks.push('/nowhere');
  });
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
