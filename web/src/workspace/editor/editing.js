// @ts-check
// The editing switch (state.editingEnabled, written only here) and the
// pupil's change: the edit toggle, the end of editing, and markEdited, which
// the editor calls after a change. The buttons' look is
// editor/edit-buttons.js, the unsaved mark editor/unsaved.js.
import { askConfirm } from '../asking.js';
import { applyEditingLook, refreshEditButtons } from './edit-buttons.js';
import { openFile, saveOpenFile } from './editor.js';
import { noteEdited } from '../storage/file-bytes.js';
import { state } from '../state.js';
import { projectStorage } from '../storage/storage.js';
import { setSyncBadge } from '../sync-badge.js';
import { markUnsaved } from './unsaved.js';

// Called after every change of the open file's text, once the new text is
// in the files map.
/**
 * @returns {void}
 */
export function markEdited() {
  if (!state.editingEnabled) return;
  // An edited file is written from its text from now on (storage/file-bytes.js).
  const path = state.openFilePath;
  if (path) noteEdited(state.fileOriginals, path);
  markUnsaved();
  refreshEditButtons();
  setSyncBadge('unsaved');
  projectStorage()?.editMade();
}

/**
 * @returns {Promise<void>}
 */
export async function toggleEditing() {
  const target = !state.editingEnabled;
  const readOnly = projectStorage()?.readOnlyReason?.() ?? '';
  if (target && readOnly) {
    window.alert(readOnly);
    return;
  }
  if (!target && state.hasUnsavedChanges) {
    const save = await askConfirm(
      '저장되지 않은 변경 사항이 있습니다. 저장하고 코드 수정을 끝낼까요?\n\n취소를 누르면 계속 수정할 수 있습니다.',
    );
    if (!save || !(await saveOpenFile())) return;
  }
  state.editingEnabled = target;
  applyEditingLook(target);
  refreshEditButtons();
  if (target) setSyncBadge(state.hasUnsavedChanges ? 'unsaved' : 'saved');
  else setSyncBadge();
  if (state.openFilePath) await openFile(state.openFilePath);
}

// Editing ends without a question: a project opens or closes, or another
// tab took the project over.
export function stopEditing() {
  state.editingEnabled = false;
  applyEditingLook(false);
  refreshEditButtons();
}
