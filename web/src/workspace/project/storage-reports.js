// @ts-check
// What the open project's storage reports (storage/reports.js), shown to the
// pupil: the sync badge as a browser project's writes run and a folder's
// files are written, the dirty flag and the save button once everything is
// written, a failed autosave said once by its cause, and the end of editing
// when another tab takes the project over. The storage only reports; what
// the pupil sees of it is decided here.
import { failureOf } from '../../native/failure.js';
import { refreshEditButtons } from '../editor/edit-buttons.js';
import { stopEditing } from '../editor/editing.js';
import { markSaved } from '../editor/unsaved.js';
import { onStorageReport } from '../storage/reports.js';
import { saveFailureCause } from '../storage/save-failure.js';
import { setSyncBadge } from '../sync-badge.js';

const TAKEN_OVER =
  '다른 탭에서 이 프로젝트를 이어서 작업하기 시작했습니다. 이 탭은 이제 읽기 전용이며, 아직 저장하지 않은 변경 사항은 저장되지 않습니다.';
const QUOTA_FAILURE =
  '브라우저 저장 공간이 부족해 프로젝트를 저장하지 못했습니다. (QuotaExceededError)\n\n고친 내용은 아직 이 탭에만 있습니다. ZIP 압축으로 먼저 내려받아 보관하고, 필요 없는 브라우저 프로젝트를 지운 뒤 다시 저장해 주세요.';
const REFUSED_FAILURE =
  '브라우저가 이 사이트의 저장소 사용을 허락하지 않아 프로젝트를 저장하지 못했습니다.\n\n고친 내용은 아직 이 탭에만 있습니다. 브라우저의 사이트 데이터 설정을 확인하고, ZIP 압축으로 먼저 내려받아 보관해 주세요.';

/**
 * @param {import('../storage/reports.js').RecordFailureCause} cause
 * @param {any} error
 */
function failureText(cause, error) {
  if (cause === 'quota') return QUOTA_FAILURE;
  if (cause === 'refused') return REFUSED_FAILURE;
  return failureOf(error).text;
}

// Called once by the page's start-up, before any project opens.
export function showStorageReports() {
  onStorageReport('recordWriting', () => setSyncBadge('saving'));
  onStorageReport('recordWritten', ({ allWritten }) => {
    if (!allWritten) {
      setSyncBadge('unsaved');
      return;
    }
    markSaved();
    refreshEditButtons();
    setSyncBadge('saved');
  });
  // A failed autosave is said with its cause the first time; the same cause
  // again stays on the badge only, until a save succeeds. A manual save
  // says its own failure.
  onStorageReport('recordFailed', ({ error, cause, answered, repeated }) => {
    setSyncBadge(cause === 'quota' ? 'quota' : 'error', saveFailureCause(error)?.badgeKey ?? 'sync_error_unknown');
    if (!answered && !repeated) window.alert(failureText(cause, error));
  });
  onStorageReport('recordReadOnly', () => setSyncBadge('readonly'));
  onStorageReport('takenOver', () => {
    stopEditing();
    setSyncBadge('readonly');
    window.alert(TAKEN_OVER);
  });
  onStorageReport('fileWritten', () => setSyncBadge('saved'));
  onStorageReport('fileFailed', () => setSyncBadge('error'));
}
