// @ts-check
// The two refusals that keep a save from overwriting what it never saw, as
// every storage on disk gives them: the file changed (or went) since this
// page last read or wrote it, and a create where something already is. The
// desktop program's own texts, which the folder storage throws as well, so
// that the file operations tell them apart from other failures by one rule.
import { errorText } from '../native.js';

export const FILE_CHANGED_ON_DISK =
  '다른 프로그램이 컴퓨터의 파일을 바꾸었거나 지웠습니다. 이 파일을 마지막으로 열거나 저장한 뒤로 내용이 달라졌습니다.';
export const NAME_TAKEN = '이미 같은 이름의 파일이 있습니다.';

/** @param {unknown} error */
function textOf(error) {
  return errorText(error).replace(/^Error:\s*/, '');
}

/**
 * @param {unknown} error
 * @returns {boolean}
 */
export function isFileChanged(error) {
  return textOf(error) === FILE_CHANGED_ON_DISK;
}

/**
 * @param {unknown} error
 * @returns {boolean}
 */
export function isNameTaken(error) {
  return textOf(error) === NAME_TAKEN;
}
