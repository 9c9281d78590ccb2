// @ts-check
// The page's IndexedDB database: `projects` remembers folder projects (their
// directory handles) and holds browser projects whole; `backups` holds the
// backup slots. Every function works without the database too, the way the
// page must when the browser refuses it.
import { state } from './state.js';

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
 * @property {number} updatedAt milliseconds since the epoch
 */
/**
 * A `backups` record, keyed "<project key>:slot:<slot>" (backup.js writes it).
 * @typedef {object} BackupRecord
 * @property {string} id
 * @property {string} projectKey the project's backup key (storage.js)
 * @property {string} slot '1' to '3'
 * @property {string} projectName
 * @property {number} savedAt milliseconds since the epoch
 * @property {Record<string, string>} files the project's text files by path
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

// Puts a browser project's whole record; resolves once it is committed.
/** @param {ProjectRecord} record */
export async function putBrowserRecord(record) {
  if (!state.projectDb) throw new Error('브라우저 저장소를 열 수 없습니다.');
  return write('projects', (projects) => projects.put(record), '브라우저 프로젝트 저장 실패');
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
