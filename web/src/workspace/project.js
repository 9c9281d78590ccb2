// Which project is open and in what mode, re-reading it from its storage,
// and the editing reset that every project open and the home view run.
import { applyEditingLook, refreshEditButtons } from './editing.js';
import { walkProjectFolder } from './folder.js';
import { renderFileList } from './file-list.js';
import { applyResponsiveLayout, setEditorToggleLabel } from './layout.js';
import { loadNativeProjectFiles } from './native.js';
import { clearProjectFiles, state } from './state.js';
import { setSyncBadge } from './sync-badge.js';

// Each mode sets its own location of the project and clears the others'.
export function useNativeFolder(path) {
  state.storageMode = 'nativeFolder';
  state.nativeFolderPath = path;
  state.projectDirHandle = null;
  state.browserProjectId = '';
}

export function useFolder(handle) {
  state.storageMode = 'folder';
  state.projectDirHandle = handle;
  state.nativeFolderPath = '';
  state.browserProjectId = '';
}

export function useBrowserProject(id) {
  state.storageMode = 'browserProject';
  state.browserProjectId = id;
  state.nativeFolderPath = '';
  state.projectDirHandle = null;
}

// Forgets the open project; the mode stays until the next open sets its own.
export function forgetProject() {
  state.projectDirHandle = null;
  state.nativeFolderPath = '';
  state.browserProjectId = '';
  clearProjectFiles();
  state.openFilePath = null;
}

// Re-reads the open project's files from its storage and redraws the list.
// A browser project is its files map already. Errors reach the caller.
export async function reloadProjectFiles() {
  if (state.storageMode === 'browserProject') {
    renderFileList();
    return;
  }
  if (state.storageMode === 'nativeFolder' && !state.nativeFolderPath) return;
  if (state.storageMode !== 'nativeFolder' && !state.projectDirHandle) return;
  // Creating a file re-reads the project while the open file may hold edits that
  // are not saved yet: they live only in memory, so they must survive the re-read.
  const open = state.openFilePath;
  const unsaved = state.hasUnsavedChanges && open ? state.projectFiles[open] : undefined;
  if (state.storageMode === 'nativeFolder') {
    await loadNativeProjectFiles();
  } else {
    clearProjectFiles();
    await walkProjectFolder();
  }
  if (typeof unsaved === 'string' && open in state.projectFiles) state.projectFiles[open] = unsaved;
  renderFileList();
}

export function resetEditingState() {
  state.editingEnabled = false;
  state.hasUnsavedChanges = false;
  state.previewEnabled = true;
  const previewSwitch = document.getElementById('server-toggle');
  if (previewSwitch) previewSwitch.checked = true;
  applyEditingLook(false);
  state.editorVisible = true;
  document.getElementById('editor-panel')?.classList.remove('collapsed');
  setEditorToggleLabel(true);
  refreshEditButtons();
  setSyncBadge();
  applyResponsiveLayout();
}
