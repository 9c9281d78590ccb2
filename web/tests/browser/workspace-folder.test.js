// The workspace in a browser with folder access. The directory picker is
// answered by a test script with directories of the origin-private file
// system, so every create, save, rename and delete can be checked on the
// "disk" itself. One answer wraps a directory so that it ignores letter case,
// as the usual Windows and Mac disks do.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { disk, folderAccess, openExisting, pick } from './folder-access.js';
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
  KEPT_BYTES,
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

async function openFolderWorkspace() {
  return openWorkspace(site, { init: folderAccess });
}

test('a new project becomes a new folder in the chosen directory, and every change reaches it', async () => {
  const page = await openFolderWorkspace();
  assert.equal(await page.textContent('#new-project-location-note'), '웹에서는 저장할 위치를 한 번 선택합니다.');
  assert.equal(await page.textContent('#web-start'), '프로젝트 폴더 선택');
  assert.equal(await page.textContent('[data-capability="folder"] .capability-status'), '브라우저 권한 허용 후 사용');

  await pick(page, 'Desktop');
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', '우리 반 소개');
  await page.click('#new-project-next');
  await page.click('[data-starter-mode="split"]');
  assert.match(await page.textContent('.new-project-location-modal'), /선택한 위치 안에 우리 반 소개 프로젝트 폴더를 자동으로 만듭니다/);
  await page.click('#choose-project-location');
  const created = await (await page.waitForSelector('.project-created-modal')).innerText();
  assert.match(created, /Desktop > 우리 반 소개/);
  assert.doesNotMatch(created, /중요:/);
  await page.click('.project-created-confirm');
  assert.deepEqual(await page.evaluate(() => window.__pickerOptions), [{ mode: 'readwrite', id: 'ovelin-new-project-location' }]);

  assert.deepEqual(await disk.list(page, 'Desktop/우리 반 소개'), ['index.html', 'script.js', 'style.css']);
  assert.deepEqual(await fileListPaths(page), ['index.html', 'script.js', 'style.css']);
  assert.deepEqual(
    await page.$eval('#project-mode-badge', (badge) => [badge.dataset.mode, badge.textContent]),
    ['folder', '실제 폴더에 직접 저장'],
  );
  assert.deepEqual(await syncBadge(page), { text: '컴퓨터 파일에 저장 완료', colour: 'status-badge green' });
  const [record] = await storedRecords(page);
  assert.deepEqual([record.id, record.name, record.kind, record.handle], ['우리 반 소개', '우리 반 소개', 'folder', '우리 반 소개']);

  await waitForEditor(page);
  await startEditing(page);
  await typeInEditor(page, '<p>안녕</p>');
  await page.waitForFunction(() => document.getElementById('sync-status').textContent === '변경 사항 저장 필요');
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.equal(await disk.text(page, 'Desktop/우리 반 소개/index.html'), '<p>안녕</p>');
  assert.deepEqual(await syncBadge(page), { text: '컴퓨터 파일에 저장 완료', colour: 'status-badge green' });

  await openFileFromList(page, 'style.css');
  await typeInEditor(page, 'p { color: teal; }');
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  page.answers.push('theme.css');
  await page.click('#btn-rename-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'theme.css');
  assert.equal(await disk.text(page, 'Desktop/우리 반 소개/theme.css'), 'p { color: teal; }');

  await openFileFromList(page, 'script.js');
  page.answers.push(true);
  await page.click('#btn-delete-file');
  await page.waitForFunction(() => !document.querySelector('#file-list [data-path="script.js"]'));
  assert.deepEqual(await disk.list(page, 'Desktop/우리 반 소개'), ['index.html', 'theme.css']);

  page.answers.push('about.html');
  await page.click('#btn-new-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'about.html');
  assert.deepEqual(await disk.list(page, 'Desktop/우리 반 소개'), ['about.html', 'index.html', 'theme.css']);
  assert.deepEqual(page.errors, []);
});

test('a project name that the chosen directory already holds is refused; a cancelled picker stops quietly', async () => {
  const page = await openFolderWorkspace();
  await disk.write(page, 'Desktop/있는 폴더/keep.html', 'keep');
  await disk.write(page, 'Desktop/파일이름', 'a file');
  for (const [name, message] of [
    ['있는 폴더', '"있는 폴더" 폴더가 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.'],
    ['파일이름', '"파일이름" 이름의 파일이 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.'],
  ]) {
    await pick(page, 'Desktop');
    const mark = page.dialogs.length;
    await page.click('#btn-new-project');
    await page.fill('#new-project-name', name);
    await page.click('#new-project-next');
    await page.click('[data-starter-mode="single"]');
    await page.click('#choose-project-location');
    await waitForDialogs(page, mark + 1);
    assert.deepEqual(dialogsSince(page, mark), [`alert: 새 프로젝트를 만들지 못했습니다.\n\n${message}`]);
    assert.ok(await page.isVisible('#home-view'));
  }
  assert.equal(await disk.text(page, 'Desktop/있는 폴더/keep.html'), 'keep');
  assert.deepEqual(await disk.list(page, 'Desktop/있는 폴더'), ['keep.html']);

  // The pupil closes the picker: no alert, no project.
  const mark = page.dialogs.length;
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', '취소');
  await page.click('#new-project-next');
  await page.click('[data-starter-mode="single"]');
  await page.click('#choose-project-location');
  await page.waitForSelector('.new-project-location-modal', { state: 'detached' });
  assert.deepEqual(dialogsSince(page, mark), []);
  assert.ok(await page.isVisible('#home-view'));
  assert.deepEqual(await storedRecords(page), []);
});

test('a project folder that the browser refuses to make is said in the pupil\'s words', async () => {
  const page = await openFolderWorkspace();
  // The browser's refusal, with its own English message, for this one folder.
  await page.evaluate(() => {
    const make = FileSystemDirectoryHandle.prototype.getDirectoryHandle;
    FileSystemDirectoryHandle.prototype.getDirectoryHandle = function (name, options) {
      if (name === '막힌 폴더' && options?.create) {
        return Promise.reject(new DOMException('The request is not allowed by the user agent.', 'NotAllowedError'));
      }
      return make.call(this, name, options);
    };
  });
  await pick(page, 'Desktop');
  const mark = page.dialogs.length;
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', '막힌 폴더');
  await page.click('#new-project-next');
  await page.click('[data-starter-mode="single"]');
  await page.click('#choose-project-location');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 새 프로젝트를 만들지 못했습니다.\n\n브라우저가 이 폴더나 저장 공간을 쓰도록 허락하지 않았습니다.',
  ]);
  assert.ok(await page.isVisible('#home-view'));
});

test('an existing folder opens with its web files only, read without byte-order marks', async () => {
  const page = await openFolderWorkspace();
  await disk.write(page, 'site/index.html', [0xef, 0xbb, 0xbf, ...Buffer.from('<h1>사이트</h1>')]);
  await disk.write(page, 'site/css/style.css', 'h1 {}');
  await disk.write(page, 'site/logo.svg', '<svg xmlns="http://www.w3.org/2000/svg"/>');
  await disk.write(page, 'site/notes.docx', 'x');
  await disk.write(page, 'site/node_modules/lib.js', 'x');
  await disk.write(page, 'site/.git/hook.js', 'x');
  await disk.write(page, 'site/ovelin-native/app.js', 'x');
  await disk.write(page, 'site/CMakeCache.txt', 'x');

  const check = await openExisting(page, 'site');
  assert.deepEqual(await page.evaluate(() => window.__pickerOptions), [{ mode: 'readwrite', id: 'ovelin-existing-project' }]);
  assert.match(await check.innerText(), /site 폴더 안에서 오벨린 스쿨이 사용할 수 있는 파일을 찾았습니다/);
  assert.equal(await page.textContent('.folder-check-status.ready'), 'index.html이 있어요. 바로 웹페이지를 확인할 수 있습니다.');
  assert.deepEqual(await page.$$eval('.folder-check-name', (all) => all.map((n) => n.textContent)), ['index.html', 'css/style.css', 'logo.svg']);
  await page.click('#folder-check-confirm');

  await waitForEditor(page);
  assert.equal(await page.textContent('#active-tab-name'), 'index.html');
  assert.equal(await editorText(page), '<h1>사이트</h1>');
  assert.deepEqual(await syncBadge(page), { text: '코드 보호 및 서버 대기 중', colour: 'status-badge green' });
  assert.equal(await page.textContent('#project-title'), 'site');

  // An SVG is an image: the media viewer shows it, not the editor.
  await openFileFromList(page, 'logo.svg');
  assert.ok(await page.isVisible('#image-preview-container img'));
  assert.equal(await page.isVisible('#editor-container'), false);

  // A save writes the edited text back with the file's mark.
  await openFileFromList(page, 'index.html');
  await startEditing(page);
  await typeInEditor(page, '사이트 수정');
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.deepEqual(await disk.bytes(page, 'site/index.html'), [0xef, 0xbb, 0xbf, ...Buffer.from('사이트 수정')]);

  // The recent card says the folder stays on disk; the card reopens it.
  // The home view draws the list again from the database: the card comes after a read.
  await page.click('#btn-back-home');
  const remove = await page.waitForSelector('#recent-list .recent-remove');
  assert.deepEqual([await remove.textContent(), await remove.getAttribute('title')], ['목록에서 지우기', '프로젝트 폴더는 삭제하지 않습니다']);
  assert.match(await page.textContent('#recent-list'), /컴퓨터 폴더 · 최종 작업:/);
  await page.click('#recent-list .recent-open');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'index.html');
  await waitForEditor(page);
  assert.equal(await editorText(page), '사이트 수정');

  await page.click('#btn-back-home');
  const mark = page.dialogs.length;
  page.answers.push(true);
  await page.click('#recent-list .recent-remove');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'confirm: "site" 프로젝트를 최근 프로젝트 목록에서 제거할까요? (실제 컴퓨터 폴더는 삭제되지 않습니다)',
  ]);
  await page.waitForSelector('#recent-list .recent-empty');
  assert.deepEqual(await disk.list(page, 'site'), ['.git/', 'CMakeCache.txt', 'css/', 'index.html', 'logo.svg', 'node_modules/', 'notes.docx', 'ovelin-native/']);
  assert.deepEqual(page.errors, []);
});

test('files the pupil never edited keep their bytes in the folder and the export: a byte-order mark and EUC-KR text', async () => {
  const asOnDisk = KEPT_BYTES;
  const page = await openFolderWorkspace();
  for (const [path, bytes] of Object.entries(asOnDisk)) await disk.write(page, `bytes/${path}`, [...bytes]);
  const onDisk = async (paths = Object.keys(asOnDisk)) =>
    Object.fromEntries(await Promise.all(paths.map(async (path) => [path, Buffer.from(await disk.bytes(page, `bytes/${path}`))])));
  const save = async () => {
    await page.click('#btn-save-file');
    await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
    await page.waitForFunction(() => document.getElementById('sync-status').textContent === '컴퓨터 파일에 저장 완료');
  };
  await openExisting(page, 'bytes');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  assert.deepEqual(await exportedBytes(page), asOnDisk, 'export right after opening');

  // The EUC-KR file opens with its notice; the others without.
  assert.equal(await page.isHidden('#encoding-notice'), true);
  await openFileFromList(page, 'old.html');
  assert.equal(await page.textContent('#encoding-notice'), encodingNotice('old.html'));
  await openFileFromList(page, 'bom.html');
  assert.equal(await page.isHidden('#encoding-notice'), true);

  // A backup, another file edited and saved, then the restore: the files nobody edited stay as they were.
  await page.click('#btn-save-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent.startsWith('슬롯 1에 3개'));
  await openFileFromList(page, 'index.html');
  await startEditing(page);
  await typeInEditor(page, '고친 파일');
  await save();
  assert.deepEqual(await onDisk(), { ...asOnDisk, 'index.html': Buffer.from('고친 파일') });
  page.answers.push(true);
  await page.click('#btn-restore-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent === '슬롯 1 백업 복원 완료 (3개 파일)');
  assert.deepEqual(await onDisk(), asOnDisk, 'after the restore');
  assert.deepEqual(await exportedBytes(page), asOnDisk, 'export after the restore');

  // A rename is no edit: the bytes move with the name, and so does the notice.
  await openFileFromList(page, 'old.html');
  page.answers.push('older.html');
  await page.click('#btn-rename-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'older.html');
  assert.deepEqual(await onDisk(['older.html']), { 'older.html': asOnDisk['old.html'] });
  assert.equal(await page.textContent('#encoding-notice'), encodingNotice('older.html'));

  // Edited and saved: the EUC-KR file becomes UTF-8, the marked one keeps its mark, also when the
  // folder was read again (the window came back) while its edit was unsaved.
  await typeInEditor(page, '새 글');
  assert.equal(await page.isHidden('#encoding-notice'), true);
  await save();
  await openFileFromList(page, 'bom.html');
  await typeInEditor(page, '고친 글');
  await disk.write(page, 'bytes/new.html', '<p>밖에서 만든 파일</p>');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForSelector('#file-list .file-item[data-path="new.html"]');
  await save();
  const edited = {
    'index.html': asOnDisk['index.html'],
    'bom.html': Buffer.from([...BOM, ...Buffer.from('고친 글')]),
    'older.html': Buffer.from('새 글'),
    'new.html': Buffer.from('<p>밖에서 만든 파일</p>'),
  };
  assert.deepEqual(await onDisk(Object.keys(edited)), edited);
  assert.deepEqual(await exportedBytes(page), edited, 'export after the edits');
  assert.deepEqual(page.errors, []);
});

test('"다시 고르기" opens nothing, and two folders of one name share one recent record', async () => {
  const page = await openFolderWorkspace();
  await disk.write(page, 'a/site/first.html', '1');
  await disk.write(page, 'b/site/second.html', '2');
  await disk.write(page, 'empty/notes.docx', 'x');

  await openExisting(page, 'empty');
  assert.equal(await page.textContent('.folder-check-list'), '아직 표시할 웹 파일이 없습니다.');
  assert.equal(await page.textContent('.folder-check-status.warning'), 'index.html이 아직 없어요. 원하면 빈 index.html을 만들 수 있습니다.');
  await page.click('#folder-check-cancel');
  assert.ok(await page.isVisible('#home-view'));
  assert.equal(await page.evaluate(() => window.__pickerOptions.length), 1);
  assert.deepEqual(await storedRecords(page), []);

  for (const path of ['a/site', 'b/site']) {
    await openExisting(page, path);
    await page.click('#folder-check-confirm');
    await waitForEditor(page);
    await page.click('#btn-back-home');
    await page.waitForSelector('#recent-list .recent-card');
  }
  const records = await storedRecords(page);
  assert.deepEqual(records.map((r) => r.id), ['site']);
  const files = await page.evaluate(
    () =>
      new Promise((resolve) => {
        indexedDB.open('OvelinSchoolDB').onsuccess = (event) => {
          const db = event.target.result;
          db.transaction('projects').objectStore('projects').get('site').onsuccess = async (got) => {
            const names = [];
            for await (const entry of got.target.result.handle.values()) names.push(entry.name);
            db.close();
            resolve(names);
          };
        };
      }),
  );
  assert.deepEqual(files, ['second.html']);
});

test('a remembered folder that was moved away is forgotten and the home view comes back', async () => {
  const page = await openFolderWorkspace();
  await disk.write(page, 'moved/site/index.html', '<h1>site</h1>');
  await openExisting(page, 'moved/site');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  await page.click('#btn-back-home');
  await page.waitForSelector('#recent-list .recent-card');
  await page.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry('moved', { recursive: true }));

  const mark = page.dialogs.length;
  await page.click('#recent-list .recent-open');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 이전 프로젝트 폴더를 열 수 없습니다. 컴퓨터에서 폴더가 이동되었거나 삭제되었는지 확인해 보세요.',
  ]);
  await page.waitForSelector('#recent-list .recent-empty');
  assert.ok(await page.isVisible('#home-view'));
  assert.equal(await page.isVisible('#workspace-view'), false);
  assert.deepEqual(await storedRecords(page), []);
});

test('on a disk that ignores letter case, nothing is written over a file of another case', async () => {
  const page = await openFolderWorkspace();
  await disk.write(page, 'cases/Index.html', '<h1>keep me</h1>');
  await disk.write(page, 'cases/style.css', 'body {}');
  await disk.write(page, 'cases/about.html', '<p>about</p>');
  await openExisting(page, 'cases', { caseInsensitive: true });
  await page.click('#folder-check-confirm');
  await waitForEditor(page);

  // Creating index.html would open Index.html and empty it.
  let mark = page.dialogs.length;
  await page.click('#btn-add-index-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), ['alert: index.html 파일이 이미 있습니다.']);
  assert.equal(await disk.text(page, 'cases/Index.html'), '<h1>keep me</h1>');

  // Renaming about.html to Style.css would write over style.css.
  await openFileFromList(page, 'about.html');
  mark = page.dialogs.length;
  page.answers.push('Style.css');
  await page.click('#btn-rename-file');
  await waitForDialogs(page, mark + 2);
  assert.deepEqual(dialogsSince(page, mark), ['prompt: 새 파일 이름을 적어 주세요.', 'alert: 이미 같은 이름의 파일이 있습니다.']);
  assert.equal(await disk.text(page, 'cases/style.css'), 'body {}');
  assert.equal(await disk.text(page, 'cases/about.html'), '<p>about</p>');

  // A change of letter case only renames the one file and keeps its text.
  await openFileFromList(page, 'Index.html');
  page.answers.push('index.html');
  await page.click('#btn-rename-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'index.html');
  assert.deepEqual(await disk.list(page, 'cases'), ['about.html', 'index.html', 'style.css']);
  assert.equal(await disk.text(page, 'cases/index.html'), '<h1>keep me</h1>');
  assert.deepEqual(await fileListPaths(page), ['index.html', 'about.html', 'style.css']);
  assert.deepEqual(page.errors, []);
});

test('a create that opens another file asks about the unsaved edits first, and saves the file they were made in', async () => {
  const page = await openFolderWorkspace();
  await pick(page, 'Desktop');
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', '편집 중');
  await page.click('#new-project-next');
  await page.click('[data-starter-mode="single"]');
  await page.click('#choose-project-location');
  await page.waitForSelector('.project-created-modal');
  await page.click('.project-created-confirm');
  await waitForEditor(page);
  await checkCreatesWhileEditing(page, (p, path) => p.evaluate((file) => window.__disk.text(file).catch(() => undefined), `Desktop/편집 중/${path}`));
  assert.deepEqual(page.errors, []);
});

// Another program changes the folder while the project is open: the save asks
// first (the file's size and time have moved on), a create over a file made
// meanwhile refuses and shows that file, and a file opened from the list
// shows the disk's text.
test('nothing in the folder is overwritten without asking when another program changed it', async () => {
  const page = await openFolderWorkspace();
  await disk.write(page, 'changing/index.html', '<p>first</p>');
  await disk.write(page, 'changing/about.html', '<h1>old</h1>');
  await openExisting(page, 'changing');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  await startEditing(page);

  // A save of a file nobody touched goes through without a question.
  await typeInEditor(page, 'pupil v1');
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.equal(await disk.text(page, 'changing/index.html'), 'pupil v1');

  // Cancel keeps both texts; keeping mine writes it.
  await disk.write(page, 'changing/index.html', '<p>written by another program</p>');
  await typeInEditor(page, 'pupil v1!');
  await page.click('#btn-save-file');
  await page.click('.file-changed-modal #file-changed-cancel');
  assert.equal(await disk.text(page, 'changing/index.html'), '<p>written by another program</p>');
  assert.equal(await page.textContent('#btn-save-file'), '저장*');
  await page.click('#btn-save-file');
  await page.click('.file-changed-modal #file-changed-overwrite');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.equal(await disk.text(page, 'changing/index.html'), 'pupil v1!');

  // Loading the disk's text shows it and writes nothing.
  await disk.write(page, 'changing/index.html', '<p>other v2, longer</p>');
  await typeInEditor(page, 'mine again');
  await page.click('#btn-save-file');
  await page.click('.file-changed-modal #file-changed-load');
  // The badge says "saved" once the project is read again and the file shows the disk's text.
  await page.waitForFunction(() => document.getElementById('sync-status')?.dataset.state === 'saved');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.equal(await editorText(page), '<p>other v2, longer</p>');
  assert.equal(await disk.text(page, 'changing/index.html'), '<p>other v2, longer</p>');

  // A file changed outside opens as the disk holds it now.
  await disk.write(page, 'changing/about.html', '<h1>changed outside</h1>');
  await openFileFromList(page, 'about.html');
  assert.equal(await editorText(page), '<h1>changed outside</h1>');

  // A create over a file made outside: refused, the list shows it, it opens unchanged.
  await disk.write(page, 'changing/style.css', 'body { color: red; }');
  const mark = page.dialogs.length;
  page.answers.push(true);
  await page.click('#btn-add-style-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), ['alert: style.css 파일이 이미 있습니다.']);
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'style.css');
  assert.equal(await editorText(page), 'body { color: red; }');
  assert.equal(await disk.text(page, 'changing/style.css'), 'body { color: red; }');
  assert.deepEqual(await fileListPaths(page), ['index.html', 'about.html', 'style.css']);
  assert.deepEqual(page.errors, []);
});

// The other program's text has the length of the one the page read: only the
// file's time tells that it changed, and the save still asks first.
test('an edit by another program that keeps the length is not overwritten without asking', async () => {
  const page = await openFolderWorkspace();
  const path = 'same-length/index.html';
  await disk.write(page, path, '<p>first</p>');
  await openExisting(page, 'same-length');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  const read = await disk.modified(page, path);
  // Written again until the disk's clock has moved on from the time the page read.
  await page.waitForFunction(async ([p, at]) => {
    await window.__disk.write(p, '<p>FIRST</p>');
    return (await window.__disk.modified(p)) !== at;
  }, [path, read], { polling: 20 });

  await startEditing(page);
  await typeInEditor(page, '<p>pupil</p>');
  await page.click('#btn-save-file');
  await page.waitForSelector('.file-changed-modal');
  await page.click('.file-changed-modal #file-changed-cancel');
  assert.equal(await disk.text(page, path), '<p>FIRST</p>');
  assert.equal(await page.textContent('#btn-save-file'), '저장*');
  assert.deepEqual(page.errors, []);
});

// Each switch walks the folder again: only the files whose size or time moved since the
// last walk are read (each read counted by the File it reads), and what another program
// wrote shows.
test('a file switch reads only the files changed since the last read', async () => {
  const page = await openFolderWorkspace();
  const names = ['index.html', 'a.js', 'b.js', 'c.css', 'd.txt'];
  for (const name of names) await disk.write(page, `walked/${name}`, `/* ${name} */`);
  await openExisting(page, 'walked');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  await page.evaluate(() => {
    window.__reads = [];
    const read = Blob.prototype.arrayBuffer;
    Blob.prototype.arrayBuffer = function arrayBuffer() {
      window.__reads.push(this.name);
      return read.call(this);
    };
  });
  const readsOf = async (action) => {
    await page.evaluate(() => { window.__reads.length = 0; });
    await action();
    return page.evaluate(() => [...window.__reads].sort());
  };

  assert.deepEqual(await readsOf(() => openFileFromList(page, 'a.js')), []);
  assert.equal(await editorText(page), '/* a.js */');
  await disk.write(page, 'walked/c.css', '/* c.css, rewritten elsewhere */');
  await disk.write(page, 'walked/e.js', '/* e.js, new */');
  assert.deepEqual(await readsOf(() => openFileFromList(page, 'c.css')), ['c.css', 'e.js']);
  assert.equal(await editorText(page), '/* c.css, rewritten elsewhere */');
  assert.deepEqual(await fileListPaths(page), ['index.html', 'a.js', 'b.js', 'c.css', 'd.txt', 'e.js']);
  await disk.remove(page, 'walked/b.js');
  assert.deepEqual(await readsOf(() => openFileFromList(page, 'd.txt')), []);
  assert.deepEqual(await fileListPaths(page), ['index.html', 'a.js', 'c.css', 'd.txt', 'e.js']);
});

// A folder that the browser gives for reading only, as it gives a folder dropped
// on the page or one whose leave has lapsed: until the leave to write is granted,
// every write waits on the browser's question, which nobody answers here (as
// headless Chromium does). requestPermission answers from window.__leave.answer
// and notes whether it was asked straight from the pupil's press.
function readOnlyFolder() {
  // The preview's frames get the script too, without the file system.
  if (typeof FileSystemHandle === 'undefined') return;
  const leave = (window.__leave = { state: 'granted', answer: 'denied', asked: [] });
  FileSystemHandle.prototype.queryPermission = async () => leave.state;
  FileSystemHandle.prototype.requestPermission = async ({ mode } = {}) => {
    leave.asked.push({ mode, fromPress: navigator.userActivation.isActive });
    if (leave.answer === 'throws') throw new DOMException('User activation is required to request permissions.', 'SecurityError');
    leave.state = leave.answer;
    return leave.state;
  };
  const untilGranted = (proto, name, writes = () => true) => {
    const original = proto[name];
    proto[name] = function gated(...args) {
      return leave.state === 'granted' || !writes(...args) ? original.apply(this, args) : new Promise(() => {});
    };
  };
  untilGranted(FileSystemFileHandle.prototype, 'createWritable');
  untilGranted(FileSystemDirectoryHandle.prototype, 'removeEntry');
  untilGranted(FileSystemDirectoryHandle.prototype, 'getFileHandle', (name, options) => Boolean(options?.create));
}

test('a folder readable only asks for the leave to write from the press, and a refusal is said', async () => {
  const page = await openWorkspace(site, { init: folderAccess, prepare: (p) => p.addInitScript(readOnlyFolder) });
  await disk.write(page, 'dropped/index.html', '<p>page</p>');
  await disk.write(page, 'dropped/a.js', '// a');
  await openExisting(page, 'dropped');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  await page.click('#btn-save-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent.includes('백업 완료'));
  await openFileFromList(page, 'a.js');
  await startEditing(page);
  await typeInEditor(page, '// edited');
  await page.evaluate(() => { window.__leave.state = 'prompt'; });

  const refused = 'alert: 컴퓨터의 프로젝트 파일을 읽고 저장하려면 폴더 접근 권한을 허용해야 합니다.';
  // The button, the answers a going operation would get, and the browser's answer.
  const cases = [
    ['#btn-new-file', ['b.js'], 'denied'],
    ['#btn-add-style-file', [], 'denied'],
    ['#btn-rename-file', [true, 'c.js'], 'denied'],
    ['#btn-delete-file', [true], 'denied'],
    ['#btn-save-file', [], 'denied'],
    ['#btn-restore-backup', [true, true], 'denied'],
    ['#btn-rename-file', [true, 'c.js'], 'throws'],
  ];
  for (const [button, answers, answer] of cases) {
    await page.evaluate((given) => { window.__leave.answer = given; }, answer);
    page.answers.splice(0, Infinity, ...answers);
    const mark = page.dialogs.length;
    const asked = await page.evaluate(() => window.__leave.asked.length);
    await page.click(button);
    await waitForDialogs(page, mark + 1);
    assert.deepEqual(dialogsSince(page, mark), [refused], `${button}, ${answer}`);
    assert.deepEqual(await page.evaluate((from) => window.__leave.asked.slice(from), asked), [{ mode: 'readwrite', fromPress: true }], button);
  }
  assert.deepEqual(await disk.list(page, 'dropped'), ['a.js', 'index.html']);
  assert.equal(await disk.text(page, 'dropped/a.js'), '// a');
  assert.equal(await page.textContent('#sync-status'), '변경 사항 저장 필요');

  // Granted once, the operations go on, and the leave is not asked for again.
  page.answers.splice(0, Infinity);
  await page.evaluate(() => { window.__leave.answer = 'granted'; });
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  page.answers.push('c.js');
  await page.click('#btn-rename-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'c.js');
  assert.deepEqual(await disk.list(page, 'dropped'), ['c.js', 'index.html']);
  assert.equal(await disk.text(page, 'dropped/c.js'), '// edited');
  assert.equal(await page.evaluate(() => window.__leave.asked.length), cases.length + 1);
  assert.deepEqual(page.errors, []);
});
