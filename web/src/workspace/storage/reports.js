// @ts-check
// What the project's storage tells the page while it works, where no caller
// waits for the answer: a browser project's autosave and the write as the
// page is hidden run on their own timer, another tab may take the project
// over at any moment, and a folder's files are written inside operations
// whose callers see only the end. The storage reports and draws nothing;
// the project part above shows each report (project/storage-reports.js).
//
// Each report is an event on storageReports, dispatched at the moment the
// storage knows, so its listener runs before the storage's own promise
// settles. The reports and their detail:
//
//   recordWriting      a write of the open browser project's record begins.
//   recordWritten      it ended. { allWritten }: false when an edit made
//                      while it ran is not in it (its autosave follows).
//   recordFailed       it failed; the changes stay for the next write.
//                      { error, cause, answered, repeated }: cause is
//                      'quota' (the browser's storage is full), 'changed'
//                      (another tab wrote the record, storage/database.js),
//                      'readOnly' (this tab does not hold the project) or
//                      'refused' (the database is missing or refuses);
//                      answered when a caller waits on the write and says
//                      its failure itself (the manual save); repeated when
//                      the last unanswered failure had the same cause and
//                      no write succeeded since.
//   recordReadOnly     a save of a project this tab may not write, refused
//                      before anything is written.
//   takenOver          another tab took the open browser project over: this
//                      tab is read-only from now on (state.browserReadOnly).
//   fileWritten        a file of a folder project was written;
//   fileFailed         or its write failed.

/**
 * @typedef {'quota' | 'changed' | 'readOnly' | 'refused'} RecordFailureCause
 * @typedef {{
 *   recordWriting: {},
 *   recordWritten: { allWritten: boolean },
 *   recordFailed: { error: unknown, cause: RecordFailureCause, answered: boolean, repeated: boolean },
 *   recordReadOnly: {},
 *   takenOver: {},
 *   fileWritten: {},
 *   fileFailed: {},
 * }} StorageReports
 */

const storageReports = new EventTarget();

/**
 * @template {keyof StorageReports} T
 * @param {T} type
 * @param {StorageReports[T]} detail
 */
export function reportStorage(type, detail) {
  storageReports.dispatchEvent(new CustomEvent(type, { detail }));
}

/**
 * @template {keyof StorageReports} T
 * @param {T} type
 * @param {(detail: StorageReports[T]) => void} listener
 */
export function onStorageReport(type, listener) {
  storageReports.addEventListener(type, (event) => listener(/** @type {CustomEvent<StorageReports[T]>} */ (event).detail));
}
