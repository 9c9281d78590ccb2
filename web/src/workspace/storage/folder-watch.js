// @ts-check
// What changed in the open project folder since the last look, as the
// browser's folder observer (FileSystemObserver) reports it, so that a file
// switch or the window's return asks the browser only about those paths
// instead of every file of the folder (each ask is a trip to the browser's own
// process, and a large folder's asks cost a switch far more than its reads).
//
// The paths are only worth anything when nothing can have slipped past them,
// so "everything" is the answer until it is sure: while there is no observer
// (other browsers), while the observation is being set up, after the observer
// said it may have lost changes ("unknown") or stopped ("errored"), after a
// check that failed, and for any other folder than the watched one. The first
// look once the observation runs answers "everything"; the whole check that
// follows it then starts from a disk that every later change is reported
// against.
//
// Only storage/folder.js uses it: takeFolderChanges before each check (the
// first look at a folder starts observing it), changedHere for its own
// writes, checkEverythingNext when a check failed, and stopWatchingFolder when
// the folder closes.
import { isIgnoredPath } from '../names.js';

/**
 * The parts of the browser's observer used here (the type library has none).
 * @typedef {{ type: string, relativePathComponents: string[], relativePathMovedFrom: string[] | null }} FolderChangeRecord
 * @typedef {{ observe(handle: FileSystemHandle, options: { recursive: boolean }): Promise<void>, disconnect(): void }} FolderObserver
 * @typedef {new (callback: (records: FolderChangeRecord[]) => void) => FolderObserver} FolderObserverType
 */

/**
 * @typedef {object} FolderWatch
 * @property {FileSystemDirectoryHandle} handle the folder observed
 * @property {FolderObserver | null} observer
 * @property {'starting' | 'running' | 'ended' | 'refused'} stage set up, running,
 *   stopped by the browser ("errored"), or never to run for this folder (no
 *   observer, or it refused the folder)
 * @property {boolean} everything whether the next look must check every file
 * @property {Set<string>} paths the paths reported since the last look
 */

// Beyond this many paths reported between two looks (a program that rewrites
// a whole folder, say), the look asks about every file instead: the walk asks
// once per file, looking up one path costs up to three asks, and the paths
// need not be kept.
export const MOST_REPORTED_PATHS = 1000;

// Private cache: the observation of the open project's folder, or null while
// no folder was looked at since the last close.
/** @type {FolderWatch | null} */
let watch = null;

/** @param {FileSystemDirectoryHandle} handle */
function startWatching(handle) {
  stopWatchingFolder();
  /** @type {FolderWatch} */
  const current = { handle, observer: null, stage: 'refused', everything: true, paths: new Set() };
  watch = current;
  const Observer = /** @type {FolderObserverType | undefined} */ (/** @type {any} */ (globalThis).FileSystemObserver);
  if (typeof Observer !== 'function') return;
  try {
    current.observer = new Observer((records) => noteChanges(current, records));
    current.stage = 'starting';
    current.observer.observe(handle, { recursive: true }).then(
      () => {
        if (current.stage === 'starting') current.stage = 'running';
      },
      (error) => refused(current, error),
    );
  } catch (error) {
    refused(current, error);
  }
}

/**
 * @param {FolderWatch} current
 * @param {unknown} error
 */
function refused(current, error) {
  console.warn('폴더 변경 감시를 시작하지 못했습니다:', error);
  current.observer?.disconnect();
  current.stage = 'refused';
}

// The folder is closed: its observation ends.
export function stopWatchingFolder() {
  watch?.observer?.disconnect();
  watch = null;
}

/**
 * @param {FolderWatch} current
 * @param {FolderChangeRecord[]} records
 */
function noteChanges(current, records) {
  if (watch !== current) return;
  // What is not the project's (in an ignored folder, as node_modules) is not kept.
  const note = (/** @type {string} */ path) => {
    if (!current.everything && !isIgnoredPath(path)) current.paths.add(path);
  };
  for (const record of records) {
    const path = record.relativePathComponents.join('/');
    if (['appeared', 'disappeared', 'modified', 'moved'].includes(record.type) && path !== '') {
      note(path);
      if (record.relativePathMovedFrom) note(record.relativePathMovedFrom.join('/'));
      if (current.paths.size > MOST_REPORTED_PATHS) {
        current.everything = true;
        current.paths = new Set();
      }
      continue;
    }
    // "unknown" (changes may have been lost), "errored" (the observation
    // ended: the folder went, or the browser gave up on it), the folder
    // itself, or a kind of record this page does not know.
    current.everything = true;
    if (record.type === 'errored') {
      current.observer?.disconnect();
      current.stage = 'ended';
    }
  }
}

// The paths reported changed, appeared, gone or moved (either end) since the
// last look, below the folder; null when every file must be checked. Either
// way the next look starts from now. The first look at a folder, and the
// first after its observation ended, sets up a new one (at most one per
// look, however often the browser ends it).
/**
 * @param {FileSystemDirectoryHandle | null} handle
 * @returns {Set<string> | null}
 */
export function takeFolderChanges(handle) {
  if (!handle) return null;
  if (!watch || watch.handle !== handle || watch.stage === 'ended') {
    startWatching(handle);
    return null;
  }
  if (watch.stage !== 'running') return null;
  const { everything, paths } = watch;
  watch.everything = false;
  watch.paths = new Set();
  return everything ? null : paths;
}

// The page itself wrote, made, renamed or removed the paths: the next look
// checks them whatever the observer says, as its report of them can come
// after that look (a save, then at once the switch it was asked for).
/** @param {string[]} paths */
export function changedHere(...paths) {
  for (const path of paths) watch?.paths.add(path);
}

// A check that took the changes did not end: the next one checks everything.
export function checkEverythingNext() {
  if (watch) watch.everything = true;
}
