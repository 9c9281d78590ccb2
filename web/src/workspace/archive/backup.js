// @ts-check
// The three backup slots of a project: a copy of its text files kept in the
// page's database (never in the project folder), put back on request. The
// slots belong to the project's backup key (storage/storage.js), so they outlast
// the project's recent-list record.
import { askConfirm } from '../asking.js';
import { getBackupRecord, putBackupRecord } from '../storage/database.js';
import { refreshEditButtons } from '../editor/edit-buttons.js';
import { disposeEditorModels, openPreferredFile } from '../editor/editor.js';
import { markSaved } from '../editor/unsaved.js';
import { saveOpenFile, writeAllowed } from '../project/files.js';
import { isImageFile } from '../kinds.js';
import { isAllowedWebFile, sortFileNames } from '../names.js';
import { renderPreview } from '../preview/preview.js';
import { reloadProjectFiles } from '../project/project.js';
import { state } from '../state.js';
import { hasOpenProject, projectStorage } from '../storage/storage.js';
import { setSyncBadge } from '../sync-badge.js';
import { projectDisplayName } from '../title.js';

const SAVE_FIRST = '저장되지 않은 변경 사항이 있습니다. 먼저 현재 프로젝트에 저장한 뒤 백업할까요?';
const RESTORE_DROPS_EDITS = '복원하면 저장하지 않은 변경 사항이 사라집니다. 복원할까요?';
const RESTORE_FAILED = '백업을 복원하지 못했습니다. 폴더 권한이나 파일 이름을 확인해 주세요.';
const SAVE_UNFINISHED = '저장이 끝나지 않아 백업을 멈췄습니다. 먼저 저장 상태를 확인해 주세요.';

/** @returns {string} the open project's backup key, or '' without one */
export function backupProjectKey() {
  return hasOpenProject() ? projectStorage().backupKey() : '';
}

// The project's text files in file-list order: media files are never
// backed up.
/** @returns {Record<string, string>} */
export function collectBackupFiles() {
  /** @type {Record<string, string>} */
  const files = {};
  for (const path of sortFileNames(Object.keys(state.projectFiles))) {
    const value = state.projectFiles[path];
    if (typeof value === 'string' && isAllowedWebFile(path) && !isImageFile(path)) files[path] = value;
  }
  return files;
}

// What the backup keeps of those files' bytes (storage/file-bytes.js): the bytes of
// each file the pupil has not edited whose text alone would not give them
// back, and the mark of an edited file that had one.
/**
 * @param {Record<string, string>} files the backup's files
 * @returns {Record<string, import('../storage/file-bytes.js').OriginalBytes>}
 */
export function collectBackupOriginals(files) {
  /** @type {Record<string, import('../storage/file-bytes.js').OriginalBytes>} */
  const originals = {};
  for (const path of Object.keys(files)) {
    const original = state.fileOriginals[path];
    if (original) originals[path] = original;
  }
  return originals;
}

function selectedSlot() {
  const select = /** @type {HTMLSelectElement | null} */ (document.getElementById('backup-slot-select'));
  return select?.value || '1';
}

function showBackupStatus(text) {
  const status = document.getElementById('backup-status');
  if (status) status.textContent = text;
}

/**
 * @param {number} savedAt milliseconds since the epoch
 * @returns {string}
 */
export function backupTimeText(savedAt) {
  return new Date(savedAt).toLocaleString('ko-KR', { dateStyle: 'short', timeStyle: 'short' });
}

// Unsaved edits are saved first when the pupil agrees; false when the
// operation must stop (declined, or the save did not finish).
async function savedFirst() {
  if (!state.hasUnsavedChanges) return true;
  if (!(await askConfirm(SAVE_FIRST))) return false;
  await saveOpenFile();
  if (!state.hasUnsavedChanges) return true;
  window.alert(SAVE_UNFINISHED);
  return false;
}

export async function saveBackup() {
  if (!hasOpenProject()) {
    window.alert('현재 프로젝트에서는 작업 백업을 사용할 수 없습니다.');
    return;
  }
  if (!(await savedFirst())) return;
  const slot = selectedSlot();
  const projectKey = backupProjectKey();
  const files = collectBackupFiles();
  const count = Object.keys(files).length;
  if (count === 0) {
    window.alert('백업할 텍스트 파일이 없습니다.');
    return;
  }
  const savedAt = Date.now();
  try {
    await putBackupRecord({
      id: `${projectKey}:slot:${slot}`,
      projectKey,
      slot,
      projectName: projectDisplayName(),
      savedAt,
      files,
      originals: collectBackupOriginals(files),
    });
  } catch (error) {
    console.error('백업 저장 실패:', error);
    window.alert(
      '백업을 현재 브라우저의 저장 공간에 기록하지 못했습니다. 브라우저 저장 공간이 부족하거나 사용이 차단되었는지 확인해 주세요.',
    );
    return;
  }
  showBackupStatus(`슬롯 ${slot}에 ${count}개 텍스트 파일 백업 완료 (${backupTimeText(savedAt)})`);
}

// Writes one file of a backup into the open project's storage, with the
// bytes the backup kept of it (storage/file-bytes.js), if any.
/**
 * @param {string} path
 * @param {string} text
 * @param {import('../storage/file-bytes.js').OriginalBytes | null} [original]
 * @returns {Promise<void>}
 */
export async function writeRestoredFile(path, text, original = null) {
  await projectStorage().restoreFile(path, text, original);
}

/**
 * @param {string} slot
 * @param {import('../storage/database.js').BackupRecord} record
 * @param {string[]} paths
 * @returns {string}
 */
function restoreQuestion(slot, record, paths) {
  return [
    `슬롯 ${slot} 백업으로 되돌릴까요?`,
    '',
    `저장 시각: ${backupTimeText(record.savedAt)}`,
    '복원 파일:',
    ...paths.map((path) => `- ${path}`),
    '',
    '현재 폴더의 같은 이름 파일은 백업 내용으로 덮어씁니다. 백업 이후 새로 만든 파일은 자동 삭제하지 않습니다.',
  ].join('\n');
}

// Files made after the backup stay as they are; the backup's files are
// written over whatever has their path, missing folders made again. Unsaved
// edits are dropped, after asking: the project is read again from its
// storage before anything is written, so that no later write saves them.
// The restore is reported done only once every file is written.
export async function restoreBackup() {
  if (!hasOpenProject()) {
    window.alert('현재 프로젝트에서는 백업 복원을 사용할 수 없습니다.');
    return;
  }
  const slot = selectedSlot();
  const record = await getBackupRecord(backupProjectKey(), slot);
  if (!record) {
    window.alert(`슬롯 ${slot}에 저장된 백업이 없습니다.`);
    return;
  }
  const files = record.files || {};
  const paths = sortFileNames(Object.keys(files));
  if (paths.length === 0) {
    window.alert(`슬롯 ${slot} 백업에 복원할 파일이 없습니다.`);
    return;
  }
  // Before the questions: the browser asks for a folder's leave to write
  // only close to the pupil's press.
  if (!(await writeAllowed())) return;
  if (state.hasUnsavedChanges && !(await askConfirm(RESTORE_DROPS_EDITS))) return;
  if (!(await askConfirm(restoreQuestion(slot, record, paths)))) return;
  const openBefore = state.openFilePath;
  const originals = record.originals || {};
  try {
    disposeEditorModels();
    markSaved();
    refreshEditButtons();
    await reloadProjectFiles();
    for (const path of paths) await writeRestoredFile(path, files[path], originals[path] ?? null);
    for (const path of paths) state.projectFiles[path] = files[path];
    await reloadProjectFiles();
    await openPreferredFile(openBefore || 'index.html');
    await renderPreview();
    setSyncBadge('saved');
    showBackupStatus(`슬롯 ${slot} 백업 복원 완료 (${paths.length}개 파일)`);
  } catch (error) {
    console.error('백업 복원 실패:', error);
    setSyncBadge('error');
    showBackupStatus(`슬롯 ${slot} 백업을 복원하지 못했습니다.`);
    window.alert(RESTORE_FAILED);
    // What the storage holds now is shown, not what the restore meant to write.
    try {
      await reloadProjectFiles();
      await openPreferredFile(openBefore || 'index.html');
      await renderPreview();
    } catch (reloadError) {
      console.error('복원 실패 뒤 다시 읽기 실패:', reloadError);
    }
  }
}
