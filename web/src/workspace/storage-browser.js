// @ts-check
// A project kept in the browser (mode browserProject): its `projects` record
// in IndexedDB holds every file, so the files map is the project and every
// change puts the whole record again. Edits are saved by a debounced
// autosave as well as by the save button.
import { putBrowserRecord } from './database.js';
import { refreshEditButtons } from './edit-buttons.js';
import { saveFailureCause } from './save-failure.js';
import { state } from './state.js';
import { setSyncBadge } from './sync-badge.js';
import { projectDisplayName } from './title.js';

// Each edit restarts this wait, so a burst of typing makes one put of the
// record rather than one per keystroke.
export const AUTOSAVE_DELAY_MS = 350;

function isOpenStorage() {
  return state.storage === browserStorage;
}

// Puts the open browser project's whole record again. Nothing happens in the
// other modes or before the project has an id.
/** @returns {Promise<void>} */
export async function writeBrowserProjectRecord() {
  if (!isOpenStorage() || !state.browserProjectId) return;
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

// Returns true when the record was written; a failure is logged and shown
// on the sync badge, never thrown.
/** @returns {Promise<boolean>} */
export async function saveBrowserProject() {
  return (await putProjectRecord()) === null;
}

// The save above, giving its failure (or null) so that the manual save can
// name the cause.
/** @returns {Promise<unknown>} */
async function putProjectRecord() {
  if (!isOpenStorage()) return new Error('열린 브라우저 프로젝트가 없습니다.');
  cancelBrowserAutosave();
  setSyncBadge('saving');
  try {
    await writeBrowserProjectRecord();
  } catch (error) {
    console.error('브라우저 프로젝트 저장 실패:', error);
    setSyncBadge('error', saveFailureCause(error)?.badgeKey ?? 'sync_error_unknown');
    return error ?? new Error('unknown');
  }
  state.hasUnsavedChanges = false;
  refreshEditButtons();
  setSyncBadge('saved');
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

// `leaving` is false when the page is merely hidden (another tab, a phone's
// home screen): the project saves at once, badge and all. It is true on
// pagehide, when the page is going away: the record is written without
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
  writeBrowserProjectRecord().catch((error) => console.error('페이지 전환 전 브라우저 저장 실패:', error));
}

/** @type {import('./storage.js').ProjectStorage} */
export const browserStorage = Object.freeze({
  mode: 'browserProject',
  onDisk: false,
  isOpen: () => true,
  load: async () => {},
  async writeFile() {
    const failure = await putProjectRecord();
    if (failure !== null) throw new Error('브라우저 저장소에 쓰지 못했습니다.', { cause: failure });
  },
  async createFile(name, text) {
    state.projectFiles[name] = text;
    await writeBrowserProjectRecord();
  },
  answersTo: async () => false,
  renameFile: async () => {},
  deleteFile: async () => {},
  async restoreFile(path, text) {
    state.projectFiles[path] = text;
    await writeBrowserProjectRecord();
  },
  backupKey: () => state.browserProjectId,
  writeRecord: writeBrowserProjectRecord,
  editMade: () => scheduleBrowserAutosave(),
  pageHidden,
  close: cancelBrowserAutosave,
  drafts: async () => [],
  forgetDrafts: () => {},
});
