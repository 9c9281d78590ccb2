// @ts-check
// A project kept in the browser (mode browserProject): its `projects` record
// in IndexedDB holds every file. Several tabs can have the record open, so a
// tab never puts back the record as it once read it: each write reads the
// stored record and replaces only the files this tab changed or removed
// since its last write, checking that the record's version is still the one
// this tab knows (storage/database.js). Only one tab at a time writes a project: the
// one that holds its lock (storage/project-lock.js); the others are read-only. Edits
// are saved by a debounced autosave as well as by the save button. How the
// writes go, and a take-over by another tab, is reported (storage/reports.js)
// for the part above to show.
import { failureOf } from '../../native/failure.js';
import { createBrowserRecord, readBrowserRecord, replaceBrowserRecord, updateBrowserRecord } from './database.js';
import { claimBrowserProject, releaseBrowserProject } from './project-lock.js';
import { reportStorage } from './reports.js';
import { setProjectFiles, state } from '../state.js';

// Each edit restarts this wait, so a burst of typing makes one write of the
// record rather than one per keystroke.
export const AUTOSAVE_DELAY_MS = 350;

// Why this tab may not change the project (readOnlyReason), said when the
// pupil tries to edit.
export const READ_ONLY_HERE =
  '이 프로젝트는 다른 탭에서 작업 중이라 이 탭에서는 읽기 전용입니다. 이 탭에서 고치려면 홈으로 가서 프로젝트를 다시 열고 이어서 작업하기를 골라 주세요.';

function isOpenStorage() {
  return state.storage === browserStorage;
}

/** @param {string} path */
function noteChanged(path) {
  state.browserChanged.add(path);
  state.browserRemoved.delete(path);
}

/** @param {string} path */
function noteRemoved(path) {
  state.browserChanged.delete(path);
  state.browserRemoved.add(path);
}

// Runs the tab's writes one after another: each one reads the version the
// one before it wrote.
/**
 * @template T
 * @param {() => Promise<T>} task
 * @returns {Promise<T>}
 */
function queued(task) {
  const run = state.browserWrites.then(task, task);
  state.browserWrites = run.catch(() => {});
  return run;
}

// The record's first write: the whole project, refused when a record of
// that id exists.
/** @param {string} id */
async function createRecord(id) {
  const files = Object.create(null);
  for (const [path, value] of Object.entries(state.projectFiles)) files[path] = value;
  const originals = { ...state.fileOriginals };
  const record = { id, name: state.browserProjectName, kind: /** @type {const} */ ('browser'), files, originals, updatedAt: Date.now() };
  state.browserChanged = new Set();
  state.browserRemoved = new Set();
  const version = await createBrowserRecord(record);
  if (state.browserProjectId === id) state.browserRecordVersion = version;
}

// Writes what this tab changed since its last write. A failed write keeps
// its changes for the next one.
async function writeChanges() {
  if (!isOpenStorage() || !state.browserProjectId) return;
  if (state.browserReadOnly) throw Object.assign(new Error(state.browserReadOnly), { readOnly: true });
  const id = state.browserProjectId;
  // A failed first write leaves the version unset: the next one creates the
  // record again, from the files of its moment.
  if (state.browserRecordVersion === null) {
    await createRecord(id);
    return;
  }
  const changed = [...state.browserChanged];
  const removed = [...state.browserRemoved];
  if (changed.length === 0 && removed.length === 0) return;
  state.browserChanged = new Set();
  state.browserRemoved = new Set();
  const files = Object.create(null);
  /** @type {Record<string, import('./file-bytes.js').OriginalBytes | null>} */
  const originals = {};
  for (const path of changed) {
    if (!(path in state.projectFiles)) continue;
    files[path] = state.projectFiles[path];
    originals[path] = state.fileOriginals[path] ?? null;
  }
  try {
    const version = await updateBrowserRecord(id, {
      name: state.browserProjectName,
      expectedVersion: state.browserRecordVersion,
      files,
      originals,
      removed,
    });
    if (state.browserProjectId === id) state.browserRecordVersion = version;
  } catch (error) {
    if (state.browserProjectId === id) {
      for (const path of removed) if (!state.browserChanged.has(path)) state.browserRemoved.add(path);
      for (const path of changed) if (!state.browserRemoved.has(path)) state.browserChanged.add(path);
    }
    throw error;
  }
}

// Writes the open browser project's changes. Nothing happens in the other
// modes or before the project has an id.
/** @returns {Promise<void>} */
export async function writeBrowserProjectRecord() {
  if (!isOpenStorage() || !state.browserProjectId) return;
  await queued(writeChanges);
}

export function cancelBrowserAutosave() {
  if (state.autosaveTimer !== null) {
    clearTimeout(state.autosaveTimer);
    state.autosaveTimer = null;
  }
}

// The cause of a failed write, as storage/reports.js names them.
/**
 * @param {any} error
 * @returns {import('./reports.js').RecordFailureCause}
 */
function failureCause(error) {
  if (failureOf(error).kind === 'quota') return 'quota';
  if (error?.recordChanged) return 'changed';
  if (error?.readOnly) return 'readOnly';
  return 'refused';
}

// Returns true when the changes were written. A failure is logged and
// reported, unanswered: the part above says it; never thrown. The text
// stays unsaved.
/** @returns {Promise<boolean>} */
export async function saveBrowserProject() {
  return (await writeProjectChanges({ answered: false })) === null;
}

// The save above, giving its failure (or null) so that the manual save,
// which answers its own failure, can name the cause.
/**
 * @param {{ answered: boolean }} options
 * @returns {Promise<unknown>}
 */
async function writeProjectChanges({ answered }) {
  if (!isOpenStorage()) return new Error('열린 브라우저 프로젝트가 없습니다.');
  cancelBrowserAutosave();
  reportStorage('recordWriting', {});
  try {
    await writeBrowserProjectRecord();
  } catch (error) {
    console.error('브라우저 프로젝트 저장 실패:', error);
    const cause = failureCause(error);
    const repeated = !answered && state.browserUnansweredFailure === cause;
    if (!answered) state.browserUnansweredFailure = cause;
    reportStorage('recordFailed', { error, cause, answered, repeated });
    return error ?? new Error('unknown');
  }
  state.browserUnansweredFailure = '';
  // An edit made while the write ran is not in it; its autosave follows.
  reportStorage('recordWritten', { allWritten: state.browserChanged.size === 0 && state.browserRemoved.size === 0 });
  return null;
}

/** @param {number} [delayMs] */
export function scheduleBrowserAutosave(delayMs = AUTOSAVE_DELAY_MS) {
  if (!isOpenStorage()) return;
  cancelBrowserAutosave();
  state.autosaveTimer = setTimeout(() => {
    state.autosaveTimer = null;
    saveBrowserProject();
  }, delayMs);
}

// The write of a page that is going away: its transaction must be made and
// committed before the handler returns, as no later answer reaches a page
// that is gone. The tab that holds the project's lock may put its files map
// whole (no other tab has written since it last read or wrote); any other
// tab makes the usual write, which reads first and may be lost with the page.
function writeAsLeaving() {
  const id = state.browserProjectId;
  const version = state.browserRecordVersion;
  if (state.browserReadOnly) return Promise.reject(new Error(state.browserReadOnly));
  if (state.projectLock?.id !== id || version === null) return writeBrowserProjectRecord();
  const files = Object.create(null);
  for (const [path, value] of Object.entries(state.projectFiles)) files[path] = value;
  state.browserChanged = new Set();
  state.browserRemoved = new Set();
  state.browserRecordVersion = version + 1;
  return replaceBrowserRecord({
    id,
    name: state.browserProjectName,
    kind: 'browser',
    files,
    originals: { ...state.fileOriginals },
    version: version + 1,
    updatedAt: Date.now(),
  });
}

// `leaving` is false when the page is merely hidden (another tab, a phone's
// home screen): the project saves at once, badge and all. It is true on
// pagehide, when the page is going away: the changes are written without
// touching the badge.
/** @param {boolean} leaving */
function pageHidden(leaving) {
  if (!leaving) {
    if (state.hasUnsavedChanges) saveBrowserProject();
    return;
  }
  if (!state.browserProjectId) return;
  if (state.autosaveTimer === null && !state.hasUnsavedChanges) return;
  cancelBrowserAutosave();
  writeAsLeaving().catch((error) => console.error('페이지 전환 전 브라우저 저장 실패:', error));
}

// This tab no longer holds the project: another tab took it over. A pending
// autosave is dropped and every write refused from now on; the part above
// ends the editing and tells the pupil.
/** @param {string} id */
function takenOver(id) {
  if (!isOpenStorage() || state.browserProjectId !== id) return;
  cancelBrowserAutosave();
  state.browserReadOnly = READ_ONLY_HERE;
  reportStorage('takenOver', {});
}

// Starts the write state of a browser project that opens in this tab.
/**
 * @param {string} id
 * @param {number | null} version the stored record's, or null before it is stored
 */
function startWrites(id, version) {
  state.browserRecordVersion = version;
  state.browserChanged = new Set();
  state.browserRemoved = new Set();
  state.browserReadOnly = '';
  state.browserUnansweredFailure = '';
}

// A new browser project (a new one or an import) that is the open one now:
// its record is created at once, from the files of this moment, so that
// nothing the pupil does next (going home, a second import) can change what
// is written under its id. Resolves true once the record is stored; a
// failure is reported as an autosave's.
/** @returns {Promise<boolean>} */
export async function storeNewBrowserProject() {
  const id = state.browserProjectId;
  startWrites(id, null);
  const claimed = claimBrowserProject(id, async () => true, () => takenOver(id));
  const saved = saveBrowserProject();
  await claimed;
  return saved;
}

// Opens the stored browser project `id` in this tab: claims it (with `ask`,
// the caller's way of asking the pupil, when another tab has it open;
// storage/project-lock.js), then reads its record as it is stored now, not
// as the recent list read it. Resolves with the record, or null when it is
// gone; rejects when it cannot be read.
/**
 * @param {string} id
 * @param {(question: string) => Promise<boolean>} ask
 * @returns {Promise<import('./database.js').ProjectRecord | null>}
 */
export async function openStoredBrowserProject(id, ask) {
  const writable = await claimBrowserProject(id, ask, () => takenOver(id));
  const record = await readBrowserRecord(id);
  startWrites(id, record ? (record.version ?? 0) : null);
  if (!writable) state.browserReadOnly = READ_ONLY_HERE;
  if (record) setProjectFiles(record.files, record.originals);
  return record;
}

// Why this tab may not change the open project, or ''.
/** @returns {string} */
export function browserReadOnlyReason() {
  return isOpenStorage() ? state.browserReadOnly : '';
}

function refuseWhenReadOnly() {
  if (state.browserReadOnly) throw Object.assign(new Error(state.browserReadOnly), { readOnly: true });
}

/** @type {import('./storage.js').ProjectStorage} */
export const browserStorage = Object.freeze({
  mode: 'browserProject',
  onDisk: false,
  isOpen: () => true,
  // The stored record is what other tabs have written; this tab's own
  // unwritten changes are dropped (a restore drops unsaved edits this way).
  async load() {
    const id = state.browserProjectId;
    if (!id || state.browserRecordVersion === null) return;
    const record = await readBrowserRecord(id);
    if (!record || state.browserProjectId !== id) return;
    startWrites(id, record.version ?? 0);
    if (state.projectLock?.id !== id && globalThis.navigator?.locks) state.browserReadOnly = READ_ONLY_HERE;
    setProjectFiles(record.files, record.originals);
  },
  async writeFile() {
    if (state.browserReadOnly) reportStorage('recordReadOnly', {});
    refuseWhenReadOnly();
    const failure = await writeProjectChanges({ answered: true });
    if (failure !== null) throw new Error('브라우저 저장소에 쓰지 못했습니다.', { cause: failure });
  },
  async createFile(name, text) {
    refuseWhenReadOnly();
    state.projectFiles[name] = text;
    delete state.fileOriginals[name];
    noteChanged(name);
    await writeBrowserProjectRecord();
  },
  answersTo: async () => false,
  async renameFile(oldPath, newPath) {
    refuseWhenReadOnly();
    const original = state.fileOriginals[oldPath];
    delete state.fileOriginals[oldPath];
    if (original) state.fileOriginals[newPath] = original;
    noteRemoved(oldPath);
    noteChanged(newPath);
  },
  async deleteFile(path) {
    refuseWhenReadOnly();
    delete state.fileOriginals[path];
    noteRemoved(path);
  },
  async restoreFile(path, text, original = null) {
    refuseWhenReadOnly();
    state.projectFiles[path] = text;
    if (original) state.fileOriginals[path] = original;
    else delete state.fileOriginals[path];
    noteChanged(path);
    await writeBrowserProjectRecord();
  },
  displayName: () => state.browserProjectName,
  backupKey: () => state.browserProjectId,
  previewKey: () => (state.browserProjectId ? `browserProject:${state.browserProjectId}` : 'browserProject'),
  writeRecord: writeBrowserProjectRecord,
  editMade: () => {
    if (state.openFilePath) noteChanged(state.openFilePath);
    scheduleBrowserAutosave();
  },
  pageHidden,
  close: () => {
    cancelBrowserAutosave();
    releaseBrowserProject();
  },
  readOnlyReason: browserReadOnlyReason,
  drafts: async () => [],
  forgetDrafts: () => {},
});
