// @ts-check
// What made a save fail, in the pupil's words: the save alert keeps its own
// text and adds this cause, and the sync badge names it instead of always
// blaming the folder's permissions.
//
// A desktop save rejects with the program's message, which ends in the
// system's code as "(os error N)", or is the program's own text for a project
// folder that is gone; a browser save rejects with a DOMException by name.
// Each is a kind of failure (native/failure.js), and a few kinds have a cause.
import { failureOf } from '../../native/failure.js';

/** @typedef {'space' | 'gone' | 'readOnly' | 'permission' | 'tooLarge'} SaveFailureKind */

/** @type {Record<SaveFailureKind, { cause: string, badgeKey: string }>} */
const KINDS = {
  space: { cause: '저장 공간이 가득 찼습니다. 필요 없는 파일을 지운 뒤 다시 저장해 보세요.', badgeKey: 'sync_error_space' },
  gone: { cause: '프로젝트 폴더가 옮겨졌거나 지워졌습니다. 폴더가 있던 자리를 확인해 주세요.', badgeKey: 'sync_error_gone' },
  readOnly: { cause: '프로젝트 폴더가 읽기 전용이라 파일을 쓸 수 없습니다.', badgeKey: 'sync_error_read_only' },
  permission: { cause: '이 폴더에 파일을 쓸 권한이 없습니다.', badgeKey: 'sync_error' },
  tooLarge: { cause: '파일이 너무 커서 저장할 수 없습니다. 허용된 파일 크기를 넘었습니다.', badgeKey: 'sync_error_too_large' },
};

// The system's codes (Linux errno values) that the program's messages carry.
/** @type {Record<number, SaveFailureKind>} */
const OS_ERRORS = {
  1: 'permission', // EPERM
  2: 'gone', // ENOENT
  13: 'permission', // EACCES
  20: 'gone', // ENOTDIR: a file now stands where a folder was
  27: 'tooLarge', // EFBIG
  28: 'space', // ENOSPC
  30: 'readOnly', // EROFS
  122: 'space', // EDQUOT: the user's share of the disk is used up
};

// The other kinds of failure that name a cause the pupil can act on.
/** @type {Partial<Record<import('../../native/failure.js').FailureKind, SaveFailureKind>>} */
const FAILURES = {
  folderNotFound: 'gone',
  quota: 'space',
  notFound: 'gone',
  notAllowed: 'permission',
  readOnly: 'readOnly',
};

// The cause sentence and the badge's text key, or null when the error says
// nothing that the pupil could act on.
/**
 * @param {unknown} error a save's rejection
 * @returns {{ cause: string, badgeKey: string } | null}
 */
export function saveFailureCause(error) {
  const kind = failureKind(error);
  return kind ? KINDS[kind] : null;
}

/**
 * @param {unknown} error
 * @returns {SaveFailureKind | null}
 */
function failureKind(error) {
  const failure = failureOf(error);
  if (failure.osError !== undefined) return OS_ERRORS[failure.osError] ?? null;
  return FAILURES[failure.kind] ?? null;
}

// The save alert with the cause added, when there is one.
/**
 * @param {string} alertText the save's own alert
 * @param {unknown} error
 */
export function saveAlertText(alertText, error) {
  const found = saveFailureCause(error);
  return found ? `${alertText}\n\n원인: ${found.cause}` : alertText;
}
