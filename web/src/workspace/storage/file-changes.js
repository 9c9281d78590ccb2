// @ts-check
// The two refusals that keep a save from overwriting what it never saw, as
// every storage on disk gives them: the file changed (or went) since this
// page last read or wrote it, and a create where something already is. The
// desktop program's own texts (failure-texts.js), which the folder storage
// throws as well, so that the file operations tell them apart from other
// failures by one rule.
import { errorText } from '../native.js';
import { FILE_CHANGED_ON_DISK, NAME_TAKEN } from './failure-texts.js';

export { FILE_CHANGED_ON_DISK, NAME_TAKEN };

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
