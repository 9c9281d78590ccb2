// @ts-check
// The browser's persistent-storage grant, which keeps browser projects from
// being cleared under storage pressure.
import { renderMobileWebStatus } from './device-panel.js';
import { state } from '../state.js';

// WebKitGTK has no navigator.storage at all, so every use is guarded.
/**
 * @returns {Promise<boolean>}
 */
export async function checkPersistentStorage() {
  const storage = globalThis.navigator?.storage;
  if (storage && typeof storage.persisted === 'function') {
    try {
      state.storagePersisted = Boolean(await storage.persisted());
    } catch {
      state.storagePersisted = false;
    }
  }
  renderMobileWebStatus();
  return state.storagePersisted;
}

/**
 * @returns {Promise<void>}
 */
export async function requestPersistentStorage() {
  const storage = globalThis.navigator?.storage;
  if (state.persistenceRequested || !storage || typeof storage.persist !== 'function') return;
  state.persistenceRequested = true;
  try {
    state.storagePersisted =
      Boolean(typeof storage.persisted === 'function' && (await storage.persisted())) || Boolean(await storage.persist());
  } catch {
    state.storagePersisted = false;
  }
  renderMobileWebStatus();
}
