// @ts-check
// The two refusals that keep a save from overwriting what it never saw, as
// every storage on disk gives them: the file changed (or went) since this
// page last read or wrote it, and a create where something already is. The
// desktop program's own texts (native/failure-texts.js), which the folder
// storage throws as well, so that the file operations tell them apart from
// other failures by their kind.
import { failureOf } from '../../native/failure.js';
import { FILE_CHANGED_ON_DISK, NAME_TAKEN } from '../../native/failure-texts.js';

export { FILE_CHANGED_ON_DISK, NAME_TAKEN };

/**
 * @param {unknown} error
 * @returns {boolean}
 */
export function isFileChanged(error) {
  return failureOf(error).kind === 'fileChanged';
}

/**
 * @param {unknown} error
 * @returns {boolean}
 */
export function isNameTaken(error) {
  return failureOf(error).kind === 'nameTaken';
}
