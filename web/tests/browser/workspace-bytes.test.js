// Files the pupil never edited keep their bytes: a UTF-8 file with a
// byte-order mark and an EUC-KR file go through an import, a reopen, a
// backup and its restore and the ZIP export, and come out as they went in.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import {
  BOM,
  dialogsSince,
  encodingNotice,
  exportedBytes,
  KEPT_BYTES,
  openFileFromList,
  openWorkspace,
  startEditing,
  typeInEditor,
  waitForEditor,
} from './workspace-support.js';

const site = useSite();

async function importFiles(page, files, name) {
  await page.click('#web-start');
  await page.waitForSelector('.browser-import-modal');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#browser-import-confirm')]);
  await chooser.setFiles(files.map((file) => ({ mimeType: 'application/octet-stream', ...file })));
  await page.waitForSelector('#new-project-name');
  await page.fill('#new-project-name', name);
  await page.click('#new-project-next');
  await page.waitForSelector('.folder-check-modal');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
}

async function saved(page) {
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
}

test('a byte-order mark and EUC-KR text stay as imported through reopen, restore and export until the pupil edits them', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await importFiles(page, Object.entries(KEPT_BYTES).map(([name, buffer]) => ({ name, buffer })), '바이트');
  const asImported = KEPT_BYTES;
  assert.deepEqual(await exportedBytes(page), asImported, 'export right after the import');

  // The EUC-KR file opens with its notice; the others without.
  assert.equal(await page.isHidden('#encoding-notice'), true);
  await openFileFromList(page, 'old.html');
  assert.equal(await page.textContent('#encoding-notice'), encodingNotice('old.html'));
  await openFileFromList(page, 'bom.html');
  assert.equal(await page.isHidden('#encoding-notice'), true);

  // Reopened from the recent list: the record kept the bytes.
  await page.click('#btn-back-home');
  await page.click('.recent-card .recent-open');
  await waitForEditor(page);
  assert.deepEqual(await exportedBytes(page), asImported, 'export after reopening');

  // A backup, an edit of index.html, then the restore: the unedited files come back as they were.
  await page.click('#btn-save-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent.startsWith('슬롯 1에 3개'));
  await startEditing(page);
  await typeInEditor(page, '바뀜');
  await saved(page);
  let mark = page.dialogs.length;
  page.answers.push(true);
  await page.click('#btn-restore-backup');
  await page.waitForFunction(() => document.getElementById('backup-status').textContent === '슬롯 1 백업 복원 완료 (3개 파일)');
  assert.equal(dialogsSince(page, mark).length, 1);
  assert.deepEqual(await exportedBytes(page), asImported, 'export after the restore');

  // Edited and saved: the EUC-KR file becomes UTF-8, the marked one keeps its mark.
  await openFileFromList(page, 'old.html');
  await typeInEditor(page, '새 글');
  await saved(page);
  assert.equal(await page.isHidden('#encoding-notice'), true);
  await openFileFromList(page, 'bom.html');
  await typeInEditor(page, '고친 글');
  await saved(page);
  const edited = await exportedBytes(page);
  assert.deepEqual(edited['old.html'], Buffer.from('새 글'));
  assert.deepEqual(edited['bom.html'], Buffer.from([...BOM, ...Buffer.from('고친 글')]));
  assert.deepEqual(page.errors, []);
});
