// One browser project open in several tabs of one browser: the tabs share
// the project's record, one of them writes it at a time, and a write never
// puts back files as another tab last read them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import {
  createProject,
  dialogsSince,
  editorText,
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

const OPEN_ELSEWHERE =
  'confirm: 이 프로젝트는 다른 탭에서 열려 있습니다.\n\n확인을 누르면 이 탭에서 이어서 작업하고, 다른 탭은 읽기 전용이 됩니다. 다른 탭에서 아직 저장하지 않은 변경 사항은 저장되지 않습니다.\n취소를 누르면 이 탭에서는 읽기 전용으로 봅니다.';
const READ_ONLY_HERE =
  'alert: 이 프로젝트는 다른 탭에서 작업 중이라 이 탭에서는 읽기 전용입니다. 이 탭에서 고치려면 홈으로 가서 프로젝트를 다시 열고 이어서 작업하기를 골라 주세요.';
const TAKEN_OVER =
  'alert: 다른 탭에서 이 프로젝트를 이어서 작업하기 시작했습니다. 이 탭은 이제 읽기 전용이며, 아직 저장하지 않은 변경 사항은 저장되지 않습니다.';
const RECORD_CHANGED =
  'alert: 다른 탭에서 이 프로젝트가 바뀌어 이 탭의 변경 사항을 저장하지 않았습니다. 페이지를 새로 고친 뒤 다시 작업해 주세요.';
const READ_ONLY_BADGE = { text: '읽기 전용 (다른 탭에서 작업 중)', colour: 'status-badge orange' };

// Another page of the context that `page` belongs to, opened like
// openWorkspace opens one (`init` runs before its scripts).
function tabBeside(page, init = null) {
  return openWorkspace(
    {
      url: (path) => site.url(path),
      async newPage() {
        const tab = await page.context().newPage();
        tab.errors = [];
        tab.on('pageerror', (error) => tab.errors.push(error));
        return tab;
      },
    },
    { init },
  );
}

async function openRecent(page, name) {
  await page.waitForSelector(`.recent-card[data-kind="browser"]`);
  const cards = await page.$$('.recent-card');
  for (const card of cards) {
    if ((await card.textContent()).includes(name)) return (await card.$('.recent-open')).click();
  }
  throw new Error(`no recent card for ${name}`);
}

// Waits until the stored record of the project `name` holds `text` in `path`.
async function waitForStored(page, name, path, text, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const record = (await storedRecords(page)).find((r) => r.name === name);
    if (record?.files?.[path] === text) return record;
    if (Date.now() > deadline) throw new Error(`${path} of ${name} never became ${JSON.stringify(text)}: ${JSON.stringify(record?.files)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function waitForBadge(page, state) {
  await page.waitForFunction((s) => document.getElementById('sync-status').dataset.state === s, state);
}

test('a second tab opens a project read-only or takes it over, and each write keeps what the other tab wrote', async () => {
  const a = await openWorkspace(site, { noFolderAccess: true });
  await createProject(a, '두 탭', 'split');
  await waitForEditor(a);
  await startEditing(a);
  await typeInEditor(a, '<p>A 첫 글</p>');
  await waitForStored(a, '두 탭', 'index.html', '<p>A 첫 글</p>');

  // B finds the project held by A and stays read-only.
  const b = await tabBeside(a);
  let mark = b.dialogs.length;
  b.answers.push(false);
  await openRecent(b, '두 탭');
  await waitForEditor(b);
  await waitForBadge(b, 'readonly');
  assert.deepEqual(dialogsSince(b, mark), [OPEN_ELSEWHERE]);
  assert.deepEqual(await syncBadge(b), READ_ONLY_BADGE);
  assert.equal(await editorText(b), '<p>A 첫 글</p>');
  mark = b.dialogs.length;
  await b.click('#btn-toggle-edit');
  await waitForDialogs(b, mark + 1);
  assert.deepEqual(dialogsSince(b, mark), [READ_ONLY_HERE]);
  assert.equal(await b.getAttribute('#btn-toggle-edit', 'aria-pressed'), 'false');

  // A writes on after B read the record.
  await typeInEditor(a, 'A 둘째 글');
  await waitForStored(a, '두 탭', 'index.html', 'A 둘째 글');

  // B takes the project over: it reads the record as it is now, and A turns read-only and is told.
  await b.click('#btn-back-home');
  mark = b.dialogs.length;
  const markA = a.dialogs.length;
  b.answers.push(true);
  await openRecent(b, '두 탭');
  await waitForDialogs(a, markA + 1);
  assert.deepEqual(dialogsSince(a, markA), [TAKEN_OVER]);
  assert.deepEqual(dialogsSince(b, mark), [OPEN_ELSEWHERE]);
  await waitForBadge(a, 'readonly');
  assert.equal(await a.getAttribute('#btn-toggle-edit', 'aria-pressed'), 'false');
  await waitForEditor(b);
  await waitForBadge(b, 'saved');
  assert.equal(await editorText(b), 'A 둘째 글');

  // B's write of style.css keeps A's index.html.
  await startEditing(b);
  await openFileFromList(b, 'style.css');
  await typeInEditor(b, 'p { color: teal; }');
  const record = await waitForStored(b, '두 탭', 'style.css', 'p { color: teal; }');
  assert.equal(record.files['index.html'], 'A 둘째 글');

  // A, read-only now, cannot start editing again.
  mark = a.dialogs.length;
  await a.click('#btn-toggle-edit');
  await waitForDialogs(a, mark + 1);
  assert.deepEqual(dialogsSince(a, mark), [READ_ONLY_HERE]);
  assert.deepEqual(a.errors, []);
  assert.deepEqual(b.errors, []);
});

test('without Web Locks a tab whose copy is older is refused, says so, and keeps its text unsaved', async () => {
  const noLocks = () => {
    Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });
  };
  const a = await openWorkspace(site, { noFolderAccess: true, init: noLocks });
  await createProject(a, '잠금 없음', 'split');
  await waitForEditor(a);
  const b = await tabBeside(a, noLocks);
  await openRecent(b, '잠금 없음');
  await waitForEditor(b);

  // A writes index.html after B read the record...
  await startEditing(a);
  await typeInEditor(a, '<p>A가 씀</p>');
  await waitForStored(a, '잠금 없음', 'index.html', '<p>A가 씀</p>');

  // ...so B's write of style.css is refused rather than made over a record B has not seen.
  await startEditing(b);
  await openFileFromList(b, 'style.css');
  const mark = b.dialogs.length;
  await typeInEditor(b, 'p { color: red; }');
  await waitForDialogs(b, mark + 1);
  assert.deepEqual(dialogsSince(b, mark), [RECORD_CHANGED]);
  await waitForBadge(b, 'error');
  assert.equal(await b.textContent('#btn-save-file'), '저장*');
  const record = (await storedRecords(b)).find((r) => r.name === '잠금 없음');
  assert.deepEqual(record.files, { 'index.html': '<p>A가 씀</p>', 'script.js': '', 'style.css': '' });
});
