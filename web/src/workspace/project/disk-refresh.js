// @ts-check
// A project on disk can change while the pupil is in another program: files
// made, removed or rewritten there. When the page comes back (the window is
// focused again, or shown after being hidden) the project is read again, so
// that the file list follows the disk and the open file shows what the disk
// holds, unless the pupil has unsaved edits in it: those stay, and their
// save then asks (the storage sees the file's version has moved on).
import { questionShowing } from '../asking.js';
import { openPreferredFile } from '../editor/editor.js';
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
    try {
      do {
        state.diskRefreshAgain = false;
        await refreshOnce();
      } while (state.diskRefreshAgain);
    } finally {
      state.diskRefreshRunning = null;
    }
  })();
  state.diskRefreshRunning = running;
  return running;
}

/** @returns {Promise<void>} */
async function refreshOnce() {
  const storage = projectStorage();
  // A question of the page's own takes the focus away and gives it back; a
  // flow waits on its answer and reads the project itself.
  if (!storage?.onDisk || !storage.isOpen() || questionShowing()) return;
  if (document.getElementById('workspace-view')?.classList.contains('hidden')) return;
  try {
    await reloadProjectFiles();
    const open = state.openFilePath;
    if (open && !(open in state.projectFiles) && !state.hasUnsavedChanges) await openPreferredFile('index.html');
  } catch (error) {
    console.error('파일 목록 새로 읽기 실패:', error);
  }
}
