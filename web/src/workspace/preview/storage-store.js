// @ts-check
// Where the preview keeps each project's localStorage between visits: a
// database of its own, so that its records never need the projects
// database's version to change, one record per project (keyed as
// preview/storage.js names the project). A browser that refuses the
// database leaves the preview's storage in memory for the visit.
import { state } from '../state.js';

export const PREVIEW_STORAGE_DB_NAME = 'OvelinSchoolPreviewStorage';
const DB_VERSION = 1;
const STORE = 'local';

// The one connection, opened at the first use; resolves null when the
// database cannot be had (refused, or held at another version).
/** @returns {Promise<IDBDatabase | null>} */
function database() {
  if (!state.previewStorageDb) {
    state.previewStorageDb = new Promise((resolve) => {
      try {
        const request = globalThis.indexedDB.open(PREVIEW_STORAGE_DB_NAME, DB_VERSION);
        request.onupgradeneeded = () => {
          if (!request.result.objectStoreNames.contains(STORE)) request.result.createObjectStore(STORE, { keyPath: 'key' });
        };
        request.onsuccess = () => {
          const db = request.result;
          db.onversionchange = () => {
            db.close();
            state.previewStorageDb = null;
          };
          resolve(db);
        };
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      } catch {
        resolve(null);
      }
    });
  }
  return state.previewStorageDb;
}

// The stored items of `key`'s localStorage; empty when there are none or
// the database cannot be read.
/**
 * @param {string} key
 * @returns {Promise<Record<string, string>>}
 */
export async function readStoredArea(key) {
  const db = await database();
  if (!db) return {};
  return new Promise((resolve) => {
    try {
      const request = db.transaction(STORE, 'readonly').objectStore(STORE).get(key);
      request.onsuccess = () => {
        const items = request.result?.items;
        resolve(items && typeof items === 'object' ? { ...items } : {});
      };
      request.onerror = () => resolve({});
    } catch {
      resolve({});
    }
  });
}

// Writes `items` as `key`'s localStorage; resolves once written, or not
// (said in the console: the page's storage then lasts for this visit only).
/**
 * @param {string} key
 * @param {Record<string, string>} items
 * @returns {Promise<void>}
 */
export async function writeStoredArea(key, items) {
  const db = await database();
  if (!db) return;
  await new Promise((resolve) => {
    try {
      const tx = db.transaction(STORE, 'readwrite');
      tx.objectStore(STORE).put({ key, items: { ...items } });
      tx.oncomplete = () => resolve(undefined);
      tx.onerror = tx.onabort = () => {
        console.warn('미리보기 페이지의 localStorage를 저장하지 못했습니다.', tx.error);
        resolve(undefined);
      };
    } catch (error) {
      console.warn('미리보기 페이지의 localStorage를 저장하지 못했습니다.', error);
      resolve(undefined);
    }
  });
}
