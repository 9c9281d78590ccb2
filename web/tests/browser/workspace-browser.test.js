// The workspace in a browser without folder access: projects live in
// IndexedDB. Creating each starter, editing in both editors, saving and
// autosave, rename and delete, the recent list, the unsaved-changes guards,
// and start-up when storage is unusual.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import {
  createProject,
  dialogsSince,
  editorText,
  fileListPaths,
  gotoWorkspace,
  openFileFromList,
  openWorkspace,
  startEditing,
  storedRecords,
  switchQuestion,
  syncBadge,
  typeInEditor,
  waitForDialogs,
  waitForEditor,
  waitForFrameDocument,
  waitForPreviewText,
} from './workspace-support.js';

const site = useSite();

// Keeps the browser project's 350 ms autosave from ever running, so that a
// save the test sees can only have come from what the test did. Returns a
// reader of how many autosaves were held back.
async function holdAutosave(page) {
  await page.evaluate(() => {
    window.heldAutosaves = 0;
    window.setTimeout = new Proxy(window.setTimeout, {
      apply(target, self, args) {
        if (args[1] !== 350) return Reflect.apply(target, self, args);
        window.heldAutosaves += 1;
        return 0;
      },
    });
  });
  return () => page.evaluate(() => window.heldAutosaves);
}

// A tablet-sized touch screen: the page uses the plain text area.
const TOUCH_TABLET = { viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true };

test('a project of each starter is created in browser storage', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  assert.equal(
    await page.textContent('#new-project-location-note'),
    '오벨린 스쿨은 이 프로젝트를 현재 브라우저 안에 저장합니다. 완성한 뒤 ZIP으로 내려받아 따로 보관하세요.',
  );
  assert.equal(await page.textContent('#web-start'), '프로젝트 파일 가져오기');
  assert.equal(await page.textContent('#device-kind-label'), '컴퓨터 웹브라우저');

  const created = await createProject(page, '  우리 반 소개  ', 'split');
  assert.match(created, /우리 반 소개 프로젝트를 만들었어요/);
  assert.match(created, /이 브라우저 안의 작업 공간/);
  assert.match(created, /중요: 실제 프로젝트 폴더와 연결된 상태가 아닙니다/);
  for (const line of ['웹페이지의 시작 파일', '꾸미기를 나누어 적는 파일', '움직임을 나누어 적는 파일']) {
    assert.ok(created.includes(line), line);
  }
  assert.deepEqual(await fileListPaths(page), ['index.html', 'script.js', 'style.css']);
  assert.equal(await page.textContent('#project-title'), '우리 반 소개');
  assert.deepEqual(
    await page.$eval('#project-mode-badge', (badge) => [badge.dataset.mode, badge.textContent]),
    ['browser', '브라우저 저장 · 원본 자동 반영 안 됨'],
  );
  assert.equal(await page.textContent('#active-tab-name'), 'index.html');
  assert.deepEqual(await syncBadge(page), { text: '브라우저 안에 저장됨', colour: 'status-badge green' });

  const [split] = await storedRecords(page);
  assert.match(split.id, /^browser:\d+:우리 반 소개$/);
  assert.deepEqual(
    { name: split.name, kind: split.kind, files: split.files },
    { name: '우리 반 소개', kind: 'browser', files: { 'index.html': '', 'style.css': '', 'script.js': '' } },
  );

  page.answers.push(true);
  await page.click('#btn-back-home');
  await createProject(page, '혼자 시작', 'single');
  assert.deepEqual(await fileListPaths(page), ['index.html']);
  const records = await storedRecords(page);
  assert.deepEqual(records.map((r) => Object.keys(r.files)).sort(), [['index.html'], ['index.html', 'style.css', 'script.js']]);
  assert.deepEqual(page.errors, []);
});

// On a busy computer the frame that focuses the name field can come after the pupil
// has begun to type: the letters typed by then stay, and the next key does not replace
// them (a name typed as "disk1" became "isk1").
test('letters typed into the name field before its first frame stay', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await page.evaluate(() => {
    const frame = window.requestAnimationFrame;
    window.heldFrames = [];
    window.requestAnimationFrame = (callback) => {
      window.heldFrames.push(callback);
      return 0;
    };
    window.runHeldFrames = () => {
      window.requestAnimationFrame = frame;
      for (const callback of window.heldFrames.splice(0)) callback(performance.now());
    };
  });
  await page.click('#btn-new-project');
  await page.type('#new-project-name', 'd');
  await page.evaluate(() => window.runHeldFrames());
  await page.keyboard.type('isk1');
  assert.equal(await page.inputValue('#new-project-name'), 'disk1');
  assert.deepEqual(page.errors, []);
});

test('the name step refuses bad names in place and Escape does not close it', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await page.click('#btn-new-project');
  for (const [name, message] of [
    ['   ', '프로젝트 이름을 적어 주세요.'],
    ['con.txt', '컴퓨터에서 사용할 수 없는 폴더 이름입니다. 다른 이름을 적어 주세요.'],
    ['what?.', '폴더 이름에 사용할 수 없는 기호가 들어 있습니다.'],
  ]) {
    await page.fill('#new-project-name', name);
    await page.press('#new-project-name', 'Enter');
    assert.equal(await page.textContent('#new-project-name-error'), message);
    assert.equal(await page.getAttribute('#new-project-name', 'aria-invalid'), 'true');
  }
  await page.keyboard.press('Escape');
  await page.type('#new-project-name', 'x');
  assert.equal(await page.textContent('#new-project-name-error'), '');
  assert.equal(await page.getAttribute('#new-project-name', 'aria-invalid'), null);
  await page.click('#new-project-cancel');
  assert.equal(await page.$('.new-project-modal'), null);
  assert.ok(await page.isVisible('#home-view'));
});

test('editing in the code editor: unsaved marking, manual save, autosave and reload', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await createProject(page, '편집 연습', 'split');
  await waitForEditor(page);
  assert.ok(await page.$('#monaco-editor-container .monaco-editor'), 'the code editor, not the text area');
  // While editing is off the file is read-only and the history buttons are off.
  assert.deepEqual(
    await page.$$eval('#btn-editor-undo, #btn-editor-redo, #btn-save-file', (all) => all.map((b) => b.disabled)),
    [true, true, true],
  );
  assert.equal(await page.isVisible('#btn-save-file'), false);

  await startEditing(page);
  assert.deepEqual(await page.$$eval('#btn-editor-undo, #btn-editor-redo', (all) => all.map((b) => b.disabled)), [false, false]);
  assert.equal(await page.textContent('#btn-toggle-edit'), '코드 수정 끝내기');
  assert.ok(await page.isVisible('#btn-save-file'));
  await typeInEditor(page, 'Hello 우리 반');
  // Read in one go: the autosave may clear the marking soon after.
  const unsaved = await page.waitForFunction(() => {
    const save = document.getElementById('btn-save-file');
    return save.textContent === '저장*' && [getComputedStyle(save).backgroundColor, save.disabled];
  });
  assert.deepEqual(await unsaved.jsonValue(), ['rgb(234, 88, 12)', false]);
  // The pause after typing saves the whole record.
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.equal(await page.isDisabled('#btn-save-file'), true);
  assert.equal((await storedRecords(page))[0].files['index.html'], 'Hello 우리 반');

  // Ctrl+S saves at once, before the autosave would: with the autosave held
  // back, only the shortcut can save.
  await openFileFromList(page, 'style.css');
  const heldAutosaves = await holdAutosave(page);
  await typeInEditor(page, 'h1 { color: red; }');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장*');
  assert.ok((await heldAutosaves()) > 0, 'the edit asked for an autosave');
  await page.keyboard.press('Control+s');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.equal((await storedRecords(page))[0].files['style.css'], 'h1 { color: red; }');

  await page.reload();
  await page.waitForSelector('body[data-workspace-ready]');
  const cards = await page.$$eval('#recent-list .recent-card', (all) => all.map((c) => c.innerText));
  assert.equal(cards.length, 1);
  assert.match(cards[0], /편집 연습/);
  assert.match(cards[0], /브라우저 저장 프로젝트 · 최종 작업:/);
  const before = (await storedRecords(page))[0].updatedAt;
  await page.click('#recent-list .recent-open');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'index.html');
  await waitForEditor(page);
  assert.equal(await editorText(page), 'Hello 우리 반');
  // Reopening does not count as work on the project.
  assert.equal((await storedRecords(page))[0].updatedAt, before);
  assert.deepEqual(page.errors, []);
});

test('the text area on a touch tablet edits, saves and never loads the code editor', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true, options: TOUCH_TABLET });
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  assert.equal(await page.textContent('#device-kind-label'), '태블릿 웹');
  await createProject(page, '태블릿', 'single');
  await page.waitForSelector('textarea.basic-code-editor');
  assert.equal(await page.getAttribute('textarea.basic-code-editor', 'readonly'), '');
  await startEditing(page);
  // Only the button may save: an autosave before the press would leave it
  // disabled.
  await holdAutosave(page);
  await typeInEditor(page, '<h1>태블릿에서</h1>');
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  assert.equal((await storedRecords(page))[0].files['index.html'], '<h1>태블릿에서</h1>');
  assert.ok(!requests.some((url) => url.includes('/monaco/')), 'no code editor request');
});

test('rename and delete in a browser project, with names shown as text', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await createProject(page, '이름 연습', 'split');

  // A name full of markup is a valid file name here; it must show as typed.
  const markup = `<img src=x onerror="alert('x')">.html`;
  page.answers.push(markup);
  await page.click('#btn-new-file');
  await page.waitForFunction(() => document.querySelectorAll('#file-list .file-item').length === 4);
  assert.equal(await page.textContent('#active-tab-name'), markup);
  assert.equal(await page.$('#file-list img'), null);
  assert.ok((await page.textContent('#file-list')).includes(markup));

  // Rename refuses a taken name, then renames.
  await openFileFromList(page, 'script.js');
  let mark = page.dialogs.length;
  page.answers.push('style.css');
  await page.click('#btn-rename-file');
  await waitForDialogs(page, mark + 2);
  assert.deepEqual(dialogsSince(page, mark), ['prompt: 새 파일 이름을 적어 주세요.', 'alert: 이미 같은 이름의 파일이 있습니다.']);
  assert.equal(page.dialogs.at(-2).defaultValue, 'script.js');
  page.answers.push('main.js');
  await page.click('#btn-rename-file');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'main.js');
  assert.ok(Object.hasOwn((await storedRecords(page))[0].files, 'main.js'));
  assert.ok(!Object.hasOwn((await storedRecords(page))[0].files, 'script.js'));

  // Creating a file that exists opens it instead.
  mark = page.dialogs.length;
  await page.click('#btn-add-style-file');
  assert.deepEqual(dialogsSince(page, mark), ['alert: style.css 파일이 이미 있습니다.']);
  assert.equal(await page.textContent('#active-tab-name'), 'style.css');

  // Deleting index.html asks with its extra warning; cancel keeps it.
  await openFileFromList(page, 'index.html');
  mark = page.dialogs.length;
  await page.click('#btn-delete-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'confirm: "index.html" 파일을 삭제할까요?\n\n삭제하면 되돌리기 어렵습니다.\n\nindex.html을 삭제하면 웹페이지가 바로 열리지 않을 수 있습니다.',
  ]);
  assert.ok((await fileListPaths(page)).includes('index.html'));
  page.answers.push(true);
  await page.click('#btn-delete-file');
  await page.waitForFunction(() => !document.querySelector('#file-list [data-path="index.html"]'));
  const files = Object.keys((await storedRecords(page))[0].files).sort();
  assert.deepEqual(files, [markup, 'main.js', 'style.css'].sort());

  // Bad names are refused before anything is stored.
  for (const [name, message] of [
    [' a.html', '파일 이름 앞뒤에 빈칸을 넣지 말아 주세요.'],
    ['css/a.css', '이번 기능은 프로젝트 폴더 바로 안의 파일 이름만 지원합니다. 예: index.html'],
    ['node_modules', '숨김 파일이나 시스템 폴더 이름은 사용할 수 없습니다.'],
    ['notes.docx', '만들 수 있는 파일은 html, css, js, json, txt, md, 이미지, 소리, 영상 파일입니다.'],
  ]) {
    mark = page.dialogs.length;
    page.answers.push(name);
    await page.click('#btn-new-file');
    await waitForDialogs(page, mark + 2);
    assert.deepEqual(dialogsSince(page, mark).at(-1), `alert: ${message}`);
  }
  assert.equal(Object.keys((await storedRecords(page))[0].files).length, 3);
  assert.deepEqual(page.errors, []);
});

test('unsaved changes are guarded when switching files, renaming, ending editing and going home', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await createProject(page, '지키기', 'split');
  await startEditing(page);
  // Keep the autosave from clearing the flag while the guards are looked at.
  await page.evaluate(() => {
    window.setTimeout = new Proxy(window.setTimeout, {
      apply: (target, self, args) => (args[1] === 350 ? 0 : Reflect.apply(target, self, args)),
    });
  });
  await typeInEditor(page, 'draft');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장*');

  let mark = page.dialogs.length;
  await page.click('#file-list .file-item[data-path="style.css"]');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'confirm: "index.html" 파일에 저장되지 않은 변경 사항이 있습니다. 저장하고 다른 파일을 열까요?',
  ]);
  assert.equal(await page.textContent('#active-tab-name'), 'index.html');

  mark = page.dialogs.length;
  await page.click('#btn-rename-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), ['confirm: 저장되지 않은 변경 사항이 있습니다. 먼저 저장한 뒤 이름을 바꿀까요?']);

  mark = page.dialogs.length;
  await page.click('#btn-toggle-edit');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'confirm: 저장되지 않은 변경 사항이 있습니다. 저장하고 코드 수정을 끝낼까요?\n\n취소를 누르면 계속 수정할 수 있습니다.',
  ]);
  assert.equal(await page.textContent('#btn-toggle-edit'), '코드 수정 끝내기');

  // Leaving the page asks the browser to confirm.
  const leaving = () =>
    page.evaluate(() => {
      const event = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    });
  assert.equal(await leaving(), true);

  mark = page.dialogs.length;
  await page.click('#btn-back-home');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'confirm: 저장되지 않은 변경 사항이 있습니다. 저장하지 않고 내 웹페이지 만들기 화면으로 돌아가시겠습니까?',
  ]);
  assert.ok(await page.isVisible('#workspace-view'));
  page.answers.push(true);
  await page.click('#btn-back-home');
  await page.waitForSelector('#home-view', { state: 'visible' });
  assert.equal(await leaving(), false);
  // Nothing was saved on the way home.
  assert.equal((await storedRecords(page))[0].files['index.html'], '');

  // Switching files with the save accepted saves first.
  await page.click('#recent-list .recent-open');
  await startEditing(page);
  await typeInEditor(page, 'kept');
  page.answers.push(true);
  await page.click('#file-list .file-item[data-path="style.css"]');
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'style.css');
  assert.equal((await storedRecords(page))[0].files['index.html'], 'kept');
});

test('typing and leaving the page before the autosave keeps the text', async () => {
  const cases = [
    // how the page is left, and what leaving asks
    ['to another page', (page) => page.goto(site.url('guide.html'))],
    ['by reloading', (page) => page.reload()],
  ];
  for (const [how, leave] of cases) {
    const page = await openWorkspace(site, { noFolderAccess: true });
    await createProject(page, '떠나기', 'single');
    await startEditing(page);
    const heldAutosaves = await holdAutosave(page);
    await typeInEditor(page, `<p>${how}</p>`);
    await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장*');
    assert.ok((await heldAutosaves()) > 0, how);
    // The leave question is the browser's own, which the page cannot hold
    // back for a preview document on its way (Chromium closes the question
    // when that document commits, and the page stays): the preview shows
    // the typed text first.
    await waitForPreviewText(page, how);
    page.answers.push(true); // leave despite the unsaved-changes question
    await leave(page);
    await page.waitForLoadState('load');
    assert.equal((await storedRecords(page))[0].files['index.html'], `<p>${how}</p>`, how);
    await page.context().close();
  }
});

// Chromium closes an open dialog, as if cancelled, when a document commits
// in a frame that runs in another process, as each render's sandboxed
// preview document does. Each button here is pressed the moment a render
// of the typed text gives the frame its new document, and its dialogs are
// answered only once that document has come: a question that showed before
// would be gone by then, and the page would go on as if the pupil had said
// no.
test('a question asked as the preview refreshes waits for it and keeps its answer', async () => {
  const indexGone = (page) => page.waitForFunction(() => !document.querySelector('#file-list .file-item[data-path="index.html"]'));
  const cases = [
    // button pressed, answers, the dialogs it shows, what the answers lead to
    [
      '#btn-new-file',
      ['memo.txt', true],
      ['prompt: 새로 만들 파일 이름을 적어 주세요. (예: about.html 또는 memo.txt)', switchQuestion('index.html')],
      (page) => page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'memo.txt'),
    ],
    [
      '#btn-delete-file',
      [true],
      ['confirm: "index.html" 파일을 삭제할까요?\n\n삭제하면 되돌리기 어렵습니다.\n\nindex.html을 삭제하면 웹페이지가 바로 열리지 않을 수 있습니다.'],
      indexGone,
    ],
    [
      '#btn-toggle-edit',
      [true],
      ['confirm: 저장되지 않은 변경 사항이 있습니다. 저장하고 코드 수정을 끝낼까요?\n\n취소를 누르면 계속 수정할 수 있습니다.'],
      (page) => page.waitForFunction(() => document.getElementById('btn-toggle-edit').getAttribute('aria-pressed') === 'false'),
    ],
  ];
  for (const [button, answers, dialogs, answered] of cases) {
    const page = await openWorkspace(site, { noFolderAccess: true });
    await createProject(page, '묻기', 'split');
    await startEditing(page);
    await holdAutosave(page);
    const marker = `미리보기가 바뀌는 순간 ${button}`;
    await page.evaluate(
      ({ marker, button }) => {
        const frame = document.getElementById('preview-frame');
        const typed = () => window.monaco.editor.getEditors()[0].getModel().getValue().includes(marker);
        const observer = new MutationObserver(() => {
          if (!typed()) return;
          observer.disconnect();
          setTimeout(() => document.querySelector(button).click());
        });
        observer.observe(frame, { attributes: true, attributeFilter: ['srcdoc', 'src'] });
      },
      { marker, button },
    );
    // Each render gives the frame a new browsing context, so Playwright a
    // new frame: the newest one holds the typed text's render.
    const attached = [];
    page.on('frameattached', (frame) => attached.push(frame));
    const mark = page.dialogs.length;
    page.answers.push(...answers);
    page.beforeAnswer = () => waitForFrameDocument(() => attached);
    await typeInEditor(page, `<p>${marker}</p>`);
    await answered(page);
    assert.deepEqual(dialogsSince(page, mark), dialogs, button);
    await page.context().close();
  }
});

// A page that never stops running keeps the preview's process busy, so the
// next render's document never loads there: a question asked then still
// shows, once it has waited for that document for a while (some ten seconds).
test('a question still shows while the preview never finishes loading', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await createProject(page, '끝없는 반복', 'split');
  await startEditing(page);
  await holdAutosave(page);
  await page.evaluate(() => {
    window.addEventListener('message', (event) => {
      if (event.data === 'spinning') window.previewSpins = true;
    });
  });
  // The loop starts in a task of its own: what a task posts leaves only when
  // the task ends.
  await typeInEditor(page, `<script>parent.postMessage('spinning', '*'); setTimeout(() => { for (;;) {} });</script>`);
  await page.waitForFunction(() => window.previewSpins === true);
  await page.evaluate(() => {
    new MutationObserver((records, observer) => {
      observer.disconnect();
      window.previewGiven = true;
    }).observe(document.getElementById('preview-frame'), { attributes: true, attributeFilter: ['srcdoc', 'src'] });
  });
  await typeInEditor(page, '<p>다음 미리보기</p>');
  await page.waitForFunction(() => window.previewGiven === true);
  const mark = page.dialogs.length;
  page.answers.push(false);
  await page.click('#btn-rename-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), ['confirm: 저장되지 않은 변경 사항이 있습니다. 먼저 저장한 뒤 이름을 바꿀까요?']);
  assert.equal(await page.textContent('#active-tab-name'), 'index.html');
  await page.context().close();
});

test('an autosave that the browser undoes for lack of space says so once, by its cause, and the text stays unsaved', async () => {
  // The service worker's app-shell cache would share the small quota with the
  // database; this test is about the database alone.
  const page = await openWorkspace(site, { noFolderAccess: true, options: { serviceWorkers: 'block' } });
  // A 1 MiB quota, in force from the database's next open on. The put
  // request of a larger record still succeeds; the commit then fails on the
  // quota and the transaction aborts.
  const cdp = await page.context().newCDPSession(page);
  const origin = new URL(site.url()).origin;
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1024 * 1024 });
  await gotoWorkspace(page, site);
  await createProject(page, '공간 부족', 'single');
  await waitForEditor(page);
  await startEditing(page);
  // 2 MiB of letters that do not compress, pasted in one go.
  await page.evaluate(() => {
    let seed = 1;
    const lines = [];
    for (let i = 0; i < (2 * 1024 * 1024) / 80; i += 1) {
      let line = '';
      for (let j = 0; j < 79; j += 1) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        line += String.fromCharCode(97 + ((seed >> 16) % 26));
      }
      lines.push(line);
    }
    window.monaco.editor.getEditors()[0].getModel().setValue(lines.join('\n'));
  });
  // The autosave fails, says why once, then shows it on the badge...
  let mark = page.dialogs.length;
  await page.waitForFunction(() => !['saving', 'unsaved'].includes(document.getElementById('sync-status').dataset.state));
  await waitForDialogs(page, mark + 1);
  assert.equal(page.dialogs.length, mark + 1);
  assert.equal(page.dialogs[mark].type, 'alert');
  assert.match(page.dialogs[mark].message, /^브라우저 저장 공간이 부족해 프로젝트를 저장하지 못했습니다\. \(QuotaExceededError\)/);
  assert.deepEqual(await syncBadge(page), { text: '저장 실패 (저장 공간 부족)', colour: 'status-badge red' });
  assert.equal(await page.textContent('#btn-save-file'), '저장*');
  // ...a second autosave of the same cause stays on the badge alone...
  mark = page.dialogs.length;
  // The badge says "saving" only for the moment the write takes, which a poll on a
  // busy machine can miss: every state it leaves is recorded instead.
  await page.evaluate(() => {
    const badge = document.getElementById('sync-status');
    window.badgeStatesLeft = [];
    new MutationObserver((records) => window.badgeStatesLeft.push(...records.map((r) => r.oldValue)))
      .observe(badge, { attributes: true, attributeFilter: ['data-state'], attributeOldValue: true });
    const model = window.monaco.editor.getEditors()[0].getModel();
    model.setValue(`${model.getValue()}x`);
  });
  await page.waitForFunction(() => window.badgeStatesLeft.includes('saving') && document.getElementById('sync-status').dataset.state === 'quota');
  assert.deepEqual(dialogsSince(page, mark), []);
  // ...and the manual save fails with its alert.
  mark = page.dialogs.length;
  await page.click('#btn-save-file');
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 프로젝트를 브라우저 안에 저장하지 못했습니다. 브라우저 저장 공간을 확인하고 ZIP으로 먼저 보관해 주세요.\n\n원인: 저장 공간이 가득 찼습니다. 필요 없는 파일을 지운 뒤 다시 저장해 보세요.',
  ]);
  assert.deepEqual(await syncBadge(page), { text: '저장 실패 (저장 공간 부족)', colour: 'status-badge red' });
  assert.equal(await page.textContent('#btn-save-file'), '저장*');
  assert.equal((await storedRecords(page))[0].files['index.html'], '');
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
});

test('the recent list removes a browser record only after asking; its dates are Korean in an English browser', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true, options: { locale: 'en-US' } });
  assert.equal(
    await page.textContent('#recent-list'),
    '최근에 연 프로젝트가 아직 없어요. 위에서 새 프로젝트를 만들거나 기존 프로젝트 폴더를 열어 보세요.',
  );
  await createProject(page, `Alpha & Beta's`, 'single');
  await page.click('#btn-back-home');
  await createProject(page, '우리 반 소개', 'single');
  await page.click('#btn-back-home');
  // The home view reads the list from the database before it draws it.
  await page.waitForFunction(() => document.querySelectorAll('#recent-list .recent-card').length === 2);

  const cards = () =>
    page.$$eval('#recent-list .recent-card', (all) =>
      all.map((card) => [card.querySelector('.recent-card-name').textContent, card.querySelector('.recent-card-mark').style.color]),
    );
  assert.deepEqual(await cards(), [
    ['우리 반 소개', 'rgb(219, 39, 119)'],
    [`Alpha & Beta's`, 'rgb(2, 132, 199)'],
  ]);
  const days = (await storedRecords(page)).reverse().map((r) => new Date(r.updatedAt).toLocaleDateString('ko-KR', { dateStyle: 'short' }));
  assert.deepEqual(
    await page.$$eval('#recent-list .recent-card-meta', (all) => all.map((meta) => meta.textContent)),
    days.map((day) => `브라우저 저장 프로젝트 · 최종 작업: ${day}`),
  );
  assert.match(days[0], /^\d{2}\. \d{1,2}\. \d{1,2}\.$/);
  const remove = await page.$('#recent-list .recent-card:first-child .recent-remove');
  assert.deepEqual([await remove.textContent(), await remove.getAttribute('title')], [
    '브라우저에서 지우기',
    '브라우저에 저장된 프로젝트가 삭제됩니다',
  ]);
  let mark = page.dialogs.length;
  await remove.click();
  await waitForDialogs(page, mark + 1);
  assert.deepEqual(dialogsSince(page, mark), [
    'confirm: "우리 반 소개" 프로젝트를 이 브라우저에서 삭제할까요?\n\n실제 폴더에 연결된 프로젝트가 아니므로 브라우저 저장 내용이 삭제됩니다. 필요한 경우 먼저 ZIP으로 내려받아 주세요.',
  ]);
  assert.equal((await cards()).length, 2);
  page.answers.push(true);
  await remove.click();
  await page.waitForFunction(() => document.querySelectorAll('#recent-list .recent-card').length === 1);
  assert.deepEqual((await storedRecords(page)).map((r) => r.name), [`Alpha & Beta's`]);
});

test('dropped files are refused with a hint and nothing is imported', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  const mark = page.dialogs.length;
  const prevented = await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File(['<h1>x</h1>'], 'index.html', { type: 'text/html' }));
    const drop = new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true });
    document.body.dispatchEvent(drop);
    return drop.defaultPrevented;
  });
  assert.equal(prevented, true);
  assert.deepEqual(dialogsSince(page, mark), [
    'alert: 파일을 개별로 놓기보다 내 웹페이지 만들기 화면에서 [프로젝트 폴더 선택]을 눌러 폴더 전체를 열어 주세요.',
  ]);
  assert.ok(await page.isVisible('#home-view'));
});

test('a database open blocked by another tab does not hold up start-up', async () => {
  // Another tab holds version 1 open and never lets go.
  const other = await site.newPage();
  await other.goto(site.url('guide.html'));
  await other.evaluate(
    () =>
      new Promise((resolve) => {
        const open = indexedDB.open('OvelinSchoolDB', 1);
        open.onsuccess = () => {
          window.heldDb = open.result;
          resolve();
        };
      }),
  );
  const page = await other.context().newPage();
  const warnings = [];
  page.on('console', (message) => warnings.push(message.text()));
  page.on('dialog', (dialog) => dialog.accept());
  await gotoWorkspace(page, site);
  assert.ok(warnings.some((text) => text.startsWith('IndexedDB를 열지 못했습니다. 최근 항목 기능이 작동하지 않습니다.')));
  assert.equal(
    await page.textContent('#recent-list'),
    '최근에 연 프로젝트가 아직 없어요. 위에서 새 프로젝트를 만들거나 기존 프로젝트 폴더를 열어 보세요.',
  );
});

test('without navigator.storage and IndexedDB the page starts and a save shows the error badge', async () => {
  const page = await openWorkspace(site, {
    noFolderAccess: true,
    init: () => {
      Object.defineProperty(Navigator.prototype, 'storage', { get: () => undefined, configurable: true });
      Object.defineProperty(window, 'indexedDB', {
        get: () => ({
          open() {
            throw new DOMException('The user denied permission to access the database.', 'UnknownError');
          },
        }),
        configurable: true,
      });
    },
  });
  assert.ok(page.warnings.some((text) => text.startsWith('IndexedDB를 열지 못했습니다.')));
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', '저장 안 됨');
  await page.click('#new-project-next');
  await page.click('[data-starter-mode="single"]');
  await page.waitForSelector('.project-created-modal');
  await page.click('.project-created-confirm');
  // The database's own failure says nothing of permissions or space.
  assert.deepEqual(await syncBadge(page), { text: '저장 실패', colour: 'status-badge red' });
  assert.ok(page.warnings.some((text) => text.includes('브라우저 프로젝트 저장 실패:')));
  assert.ok(page.dialogs.some((d) => d.type === 'alert' && d.message.startsWith('브라우저가 이 사이트의 저장소 사용을 허락하지 않아')));
  assert.deepEqual(page.errors, []);
});
