// @ts-check
// The page's IndexedDB database: `projects` remembers folder projects (their
// directory handles) and holds browser projects whole; `backups` holds the
// backup slots. Every function works without the database too, the way the
// page must when the browser refuses it.
import { state } from '../state.js';

export const DB_NAME = 'OvelinSchoolDB';
export const DB_VERSION = 2;
const OPEN_WARNING = 'IndexedDB를 열지 못했습니다. 최근 항목 기능이 작동하지 않습니다.';

/**
 * A `projects` record: a folder project remembered by its directory handle, or a
 * browser project held whole.
 * @typedef {object} ProjectRecord
 * @property {string} id the folder's name, or the browser project's id
 * @property {string} name
 * @property {'folder' | 'browser'} kind
 * @property {FileSystemDirectoryHandle} [handle] folder projects only
 * @property {import('./decode.js').ProjectFiles} [files] browser projects only
 * @property {Record<string, import('./file-bytes.js').OriginalBytes>} [originals]
 *   browser projects only: the bytes as imported of the files whose text
 *   alone would not give them back (storage/file-bytes.js)
 * @property {number} [version] browser projects only: raised by every write,
 *   so that a tab whose copy is older is refused instead of writing it back
 * @property {number} updatedAt milliseconds since the epoch
 */
/**
 * A `backups` record, keyed "<project key>:slot:<slot>" (archive/backup.js writes it).
 * @typedef {object} BackupRecord
 * @property {string} id
 * @property {string} projectKey the project's backup key (storage/storage.js)
 * @property {string} slot '1' to '3'
 * @property {string} projectName
 * @property {number} savedAt milliseconds since the epoch
 * @property {Record<string, string>} files the project's text files by path
 * @property {Record<string, import('./file-bytes.js').OriginalBytes>} [originals]
 *   the bytes of those files that the pupil had not edited, where their text
 *   alone would not give them back
 */

// Resolves in every case and never rejects: on success state.projectDb is
// the connection, otherwise it stays null and a warning is logged. An open
// that another tab blocks (it holds an older version open) would otherwise
// wait until that tab closes, so a blocked open counts as a failure; should
// it succeed later, the late connection is closed at once.
/** @returns {Promise<IDBDatabase | null>} */
export function openProjectDatabase() {
  return new Promise((resolve) => {
    let settled = false;
    const fail = (error) => {
      if (settled) return;
      settled = true;
      console.warn(OPEN_WARNING, error);
      resolve(null);
    };
    let request;
    try {
      request = globalThis.indexedDB.open(DB_NAME, DB_VERSION);
    } catch (error) {
      fail(error);
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      for (const name of ['projects', 'backups']) {
        if (!db.objectStoreNames.contains(name)) db.createObjectStore(name, { keyPath: 'id' });
      }
    };
    request.onsuccess = () => {
      const db = request.result;
      if (settled) {
        db.close();
        return;
      }
      settled = true;
      // Another tab that upgrades later asks us to let go; do so.
      db.onversionchange = () => {
        db.close();
        if (state.projectDb === db) state.projectDb = null;
      };
      state.projectDb = db;
      resolve(db);
    };
    request.onerror = () => fail(request.error);
    request.onblocked = () => fail(new Error('blocked by another open page'));
  });
}

/** @param {string} name */
function readStore(name) {
  return state.projectDb.transaction(name, 'readonly').objectStore(name);
}

// A write is done only once its transaction has committed: a put whose
// request succeeded is still undone when the commit fails (the quota is
// checked then), so resolving on the request would report a lost save as
// saved. Resolves when the transaction completes; rejects on its `abort` or
// `error` with the transaction's error (or the request's, or `fallback`).
// The explicit commit makes the write stand even when it is made while the
// page goes away (pagehide), where a transaction left to commit by itself
// is dropped with the page.
/**
 * @param {string} storeName
 * @param {(store: IDBObjectStore) => IDBRequest} change
 * @param {string} fallback
 * @returns {Promise<unknown>}
 */
function write(storeName, change, fallback) {
  return new Promise((resolve, reject) => {
    const transaction = state.projectDb.transaction(storeName, 'readwrite');
    const request = change(transaction.objectStore(storeName));
    const failed = () => reject(transaction.error || request.error || new Error(fallback));
    transaction.oncomplete = () => resolve(request.result);
    transaction.onabort = failed;
    transaction.onerror = failed;
    transaction.commit?.();
  });
}

// A read: resolves with the request's result; rejects with its error, or
// with `fallback` when the browser gives none.
/**
 * @template T
 * @param {IDBRequest<T>} request
 * @param {string} fallback
 * @returns {Promise<T>}
 */
function settle(request, fallback) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error || new Error(fallback));
  });
}

// Puts the folder record without waiting; a failure is only logged. A folder
// record is keyed by the folder's name alone.
/**
 * @param {string} name
 * @param {FileSystemDirectoryHandle} handle
 */
export function rememberFolderProject(name, handle) {
  if (!state.projectDb) return;
  const record = { id: name, name, kind: 'folder', handle, updatedAt: Date.now() };
  write('projects', (projects) => projects.put(record), 'folder record not stored').catch((error) => console.warn(error));
}

// The error of a write that found the record changed since this tab last
// read or wrote it (another tab wrote it), or gone.
export const RECORD_CHANGED = '다른 탭에서 이 프로젝트가 바뀌어 이 탭의 변경 사항을 저장하지 않았습니다. 페이지를 새로 고친 뒤 다시 작업해 주세요.';

/** @param {string} message */
function recordChangedError(message = RECORD_CHANGED) {
  return Object.assign(new Error(message), { recordChanged: true });
}

// A read and the write that depends on it, in one readwrite transaction, so
// that no other tab's write can come between them. `step(store, refuse)`
// issues its requests; `refuse(error)` aborts the transaction, and the
// promise rejects with that error. Resolves with what `step`'s last request
// gave once the transaction has committed (as `write` says, not before).
/**
 * @param {string} storeName
 * @param {(store: IDBObjectStore, refuse: (error: Error) => void, finish: (request: IDBRequest) => void) => void} step
 * @param {string} fallback
 * @returns {Promise<unknown>}
 */
function readThenWrite(storeName, step, fallback) {
  return new Promise((resolve, reject) => {
    const transaction = state.projectDb.transaction(storeName, 'readwrite');
    /** @type {Error | null} */
    let refusal = null;
    /** @type {IDBRequest | null} */
    let last = null;
    const failed = () => reject(refusal || transaction.error || last?.error || new Error(fallback));
    transaction.oncomplete = () => resolve(last?.result);
    transaction.onabort = failed;
    transaction.onerror = failed;
    step(
      transaction.objectStore(storeName),
      (error) => {
        refusal = error;
        transaction.abort();
      },
      (request) => {
        last = request;
        transaction.commit?.();
      },
    );
  });
}

// A new browser project's first record; refused when a record of that id
// exists already. Resolves with the record's version once it is committed.
/** @param {ProjectRecord} record */
export async function createBrowserRecord(record) {
  if (!state.projectDb) throw new Error('브라우저 저장소를 열 수 없습니다.');
  const version = 1;
  await write('projects', (projects) => projects.add({ ...record, version }), '브라우저 프로젝트 저장 실패');
  return version;
}

// Puts a browser project's whole record without reading it first: only for
// the tab that holds the project's lock (storage/project-lock.js), whose files map is
// the stored record with its own changes, as no other tab writes meanwhile.
// A page going away cannot wait for a read's answer before it writes.
/** @param {ProjectRecord} record */
export async function replaceBrowserRecord(record) {
  if (!state.projectDb) throw new Error('브라우저 저장소를 열 수 없습니다.');
  await write('projects', (projects) => projects.put(record), '브라우저 프로젝트 저장 실패');
}

// The stored record of a browser project as it is now, or null when there is
// none. Rejects when the database cannot be read.
/**
 * @param {string} id
 * @returns {Promise<ProjectRecord | null>}
 */
export async function readBrowserRecord(id) {
  if (!state.projectDb) throw new Error('브라우저 저장소를 열 수 없습니다.');
  const record = await settle(readStore('projects').get(id), 'read failed');
  return record ?? null;
}

/**
 * What one tab changed in a browser project since it last read or wrote it.
 * @typedef {object} RecordChange
 * @property {string} name the project's name now
 * @property {number} expectedVersion the record's version that tab knows
 * @property {import('./decode.js').ProjectFiles} files each changed file's value now
 * @property {Record<string, import('./file-bytes.js').OriginalBytes | null>} originals
 *   each changed file's original bytes, or null when it has none any more
 * @property {string[]} removed paths the tab removed
 */

// Writes a tab's changes into the stored record: only the files it changed
// or removed, over the record as it is stored now, so that what another tab
// wrote to other files stays. Refused (recordChanged) when the stored version
// is not the one the tab knows, or the record is gone. Resolves with the new
// version once it is committed.
/**
 * @param {string} id
 * @param {RecordChange} change
 * @returns {Promise<number>}
 */
export async function updateBrowserRecord(id, change) {
  if (!state.projectDb) throw new Error('브라우저 저장소를 열 수 없습니다.');
  let version = 0;
  await readThenWrite(
    'projects',
    (projects, refuse, finish) => {
      const read = projects.get(id);
      read.onsuccess = () => {
        /** @type {ProjectRecord | undefined} */
        const stored = read.result;
        if (!stored) return refuse(recordChangedError());
        if ((stored.version ?? 0) !== change.expectedVersion) return refuse(recordChangedError());
        const files = Object.create(null);
        for (const [path, value] of Object.entries(stored.files || {})) files[path] = value;
        const originals = { ...(stored.originals || {}) };
        for (const path of change.removed) {
          delete files[path];
          delete originals[path];
        }
        for (const [path, value] of Object.entries(change.files)) files[path] = value;
        for (const [path, original] of Object.entries(change.originals)) {
          if (original) originals[path] = original;
          else delete originals[path];
        }
        version = (stored.version ?? 0) + 1;
        finish(projects.put({ ...stored, name: change.name, files, originals, version, updatedAt: Date.now() }));
      };
    },
    '브라우저 프로젝트 저장 실패',
  );
  return version;
}

// Every `projects` record, newest first; records of equal time keep key order.
/** @returns {Promise<ProjectRecord[]>} */
export async function listRecentProjects() {
  if (!state.projectDb) return [];
  try {
    const records = await settle(readStore('projects').getAll(), 'read failed');
    return records.sort((a, b) => (b.updatedAt || 0) - (a.updatedAt || 0));
  } catch (error) {
    console.warn(error);
    return [];
  }
}

// Deletes the record without waiting; IndexedDB orders it before any later
// read. A failure is only logged.
/** @param {string} id */
export function forgetRecentProject(id) {
  if (!state.projectDb) return;
  write('projects', (projects) => projects.delete(id), 'record not deleted').catch((error) => console.warn(error));
}

// Puts a backup slot's record; resolves once it is committed.
/** @param {BackupRecord} record */
export async function putBackupRecord(record) {
  if (!state.projectDb) throw new Error('백업 저장소를 열 수 없습니다.');
  return write('backups', (backups) => backups.put(record), '백업 저장 실패');
}

// The record of a backup slot, or null.
/**
 * @param {string} projectKey
 * @param {string | number} slot
 * @returns {Promise<BackupRecord | null>}
 */
export async function getBackupRecord(projectKey, slot) {
  if (!state.projectDb) return null;
  try {
    const record = await settle(readStore('backups').get(`${projectKey}:slot:${slot}`), 'read failed');
    return record ?? null;
  } catch (error) {
    console.warn(error);
    return null;
  }
}
