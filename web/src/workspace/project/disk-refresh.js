// @ts-check
// A project on disk can change while the pupil is in another program: files
// made, removed or rewritten there. When the page comes back (the window is
// focused again, or shown after being hidden) the project is read again, so
// that the file list follows the disk and the open file shows what the disk
// holds, unless the pupil has unsaved edits in it: those stay, and their
// save then asks (the storage sees the file's version has moved on). The
// preview, built from the files map, renders again when the re-read changed it.
import { questionShowing } from '../asking.js';
import { openPreferredFile } from '../editor/editor.js';
import { schedulePreviewRender } from '../preview/preview.js';
import { reloadProjectFiles } from './project.js';
import { state } from '../state.js';
import { projectStorage } from '../storage/storage.js';

// The window's return comes as a focus and a visibility change at once: a
// re-read asked for while one runs is made once more after it, not beside it.
/** @returns {Promise<void>} */
export function refreshFromDisk() {
  if (state.diskRefreshRunning) {
    state.diskRefreshAgain = true;
    return state.diskRefreshRunning;
  }
  const running = (async () => {
    // The preview shows the files as read: it renders once after the last
    // re-read, and only when one of them found something changed.
    let changed = false;
    try {
      do {
        state.diskRefreshAgain = false;
        if (await refreshOnce()) changed = true;
      } while (state.diskRefreshAgain);
    } finally {
      state.diskRefreshRunning = null;
      if (changed) schedulePreviewRender();
    }
  })();
  state.diskRefreshRunning = running;
  return running;
}

// Resolves whether the files map took changes from the disk.
/** @returns {Promise<boolean>} */
async function refreshOnce() {
  const storage = projectStorage();
  // A question of the page's own takes the focus away and gives it back; a
  // flow waits on its answer and reads the project itself.
  if (!storage?.onDisk || !storage.isOpen() || questionShowing()) return false;
  if (document.getElementById('workspace-view')?.classList.contains('hidden')) return false;
  let changed = false;
  try {
    changed = await reloadProjectFiles();
    const open = state.openFilePath;
    if (open && !(open in state.projectFiles) && !state.hasUnsavedChanges) await openPreferredFile('index.html');
  } catch (error) {
    console.error('파일 목록 새로 읽기 실패:', error);
  }
  return changed;
}
