// The storage modes: the badge that names the open project's mode, the save
// and autosave of a browser project (one IndexedDB record holding every
// file), and the browser's persistent-storage grant.
import { putBrowserRecord } from './database.js';
import { refreshEditButtons } from './editing.js';
import { folderDisplayName } from './paths.js';
import { renderMobileWebStatus } from './device-panel.js';
import { renderPreviewGuidance } from './guidance.js';
import { state } from './state.js';
import { setSyncBadge } from './sync-badge.js';

const MODE_BADGES = {
  nativeFolder: ['native', '실제 폴더 · localhost 가능'],
  folder: ['folder', '실제 폴더에 직접 저장'],
  browserProject: ['browser', '브라우저 저장 · 원본 자동 반영 안 됨'],
};
const AUTOSAVE_DELAY_MS = 350;

// An open project, as every file operation understands it.
export function hasOpenProject() {
  if (state.storageMode === 'browserProject') return true;
  if (state.storageMode === 'folder') return Boolean(state.projectDirHandle);
  if (state.storageMode === 'nativeFolder') return Boolean(state.nativeFolderPath);
  return false;
}

export function updateModeBadge() {
  const badge = document.getElementById('project-mode-badge');
  if (badge) {
    const [mode, text] = MODE_BADGES[state.storageMode] || ['memory', '임시 작업'];
    badge.dataset.mode = mode;
    badge.textContent = text;
  }
  renderPreviewGuidance();
}

export function projectTitle() {
  return document.getElementById('project-title')?.textContent || '';
}

export function setProjectTitle(name) {
  const title = document.getElementById('project-title');
  if (title) {
    title.textContent = name;
    title.title = name;
  }
}

export function projectDisplayName() {
  if (state.nativeFolderPath) return folderDisplayName(state.nativeFolderPath);
  if (state.projectDirHandle) return state.projectDirHandle.name;
  return projectTitle() || '프로젝트';
}

// Puts the open browser project's whole record again. Nothing happens in the
// other modes or before the project has an id.
export async function writeBrowserProjectRecord() {
  if (state.storageMode !== 'browserProject' || !state.browserProjectId) return;
  await putBrowserRecord({
    id: state.browserProjectId,
    name: projectDisplayName(),
    kind: 'browser',
    files: state.projectFiles,
    updatedAt: Date.now(),
  });
}

export function cancelBrowserAutosave() {
  if (state.autosaveTimer !== null) {
    clearTimeout(state.autosaveTimer);
    state.autosaveTimer = null;
  }
}

// Returns true when the record was written.
export async function saveBrowserProject() {
  if (state.storageMode !== 'browserProject') return false;
  cancelBrowserAutosave();
  setSyncBadge('saving');
  try {
    await writeBrowserProjectRecord();
  } catch (error) {
    console.error('브라우저 프로젝트 저장 실패:', error);
    setSyncBadge('error');
    return false;
  }
  state.hasUnsavedChanges = false;
  refreshEditButtons();
  setSyncBadge('saved');
  return true;
}

// Each edit restarts the timer, so a burst of typing makes one save.
export function scheduleBrowserAutosave() {
  if (state.storageMode !== 'browserProject') return;
  cancelBrowserAutosave();
  state.autosaveTimer = setTimeout(() => {
    state.autosaveTimer = null;
    saveBrowserProject();
  }, AUTOSAVE_DELAY_MS);
}

// The page is being hidden: a browser project saves at once.
export function saveOnHide() {
  if (document.visibilityState !== 'hidden') return;
  if (state.storageMode === 'browserProject' && state.hasUnsavedChanges) saveBrowserProject();
}

// The page is going away: the record is written without touching the badge.
export function saveOnPageHide() {
  if (state.storageMode !== 'browserProject' || !state.browserProjectId) return;
  if (state.autosaveTimer === null && !state.hasUnsavedChanges) return;
  cancelBrowserAutosave();
  writeBrowserProjectRecord().catch((error) => console.error('페이지 전환 전 브라우저 저장 실패:', error));
}

// WebKitGTK has no navigator.storage at all, so every use is guarded.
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
