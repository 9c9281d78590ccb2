// The editing switch and the dirty flag: the edit toggle, the enabled state
// of the edit buttons, and markEdited, which the editor calls after a change.
import { openFile, setEditorReadOnly, setReadOnlyMask } from './editor.js';
import { saveOpenFile } from './files.js';
import { isMediaFile } from './kinds.js';
import { state } from './state.js';
import { scheduleBrowserAutosave } from './storage.js';
import { setSyncBadge } from './sync-badge.js';
import { uiText } from './texts.js';

function codeFileOpen() {
  return Boolean(state.openFilePath) && !isMediaFile(state.openFilePath);
}

export function refreshEditButtons() {
  const codeOpen = codeFileOpen();
  const toggle = document.getElementById('btn-toggle-edit');
  if (toggle) toggle.disabled = !codeOpen && !state.editingEnabled;
  for (const id of ['btn-editor-undo', 'btn-editor-redo']) {
    const button = document.getElementById(id);
    if (button) button.disabled = !codeOpen || !state.editingEnabled;
  }
  const save = document.getElementById('btn-save-file');
  if (save) {
    save.disabled = !codeOpen || !state.editingEnabled || !state.hasUnsavedChanges;
    save.textContent = state.hasUnsavedChanges ? `${uiText('save')}*` : uiText('save');
    save.classList.toggle('has-unsaved', state.hasUnsavedChanges);
  }
}

// Called after every change of the open file's text, once the new text is
// in the files map.
export function markEdited() {
  if (!state.editingEnabled) return;
  state.hasUnsavedChanges = true;
  refreshEditButtons();
  setSyncBadge('unsaved');
  if (state.storageMode === 'browserProject') scheduleBrowserAutosave();
}

// The look of the edit toggle, the save button and the editor for a state.
export function applyEditingLook(enabled) {
  const toggle = document.getElementById('btn-toggle-edit');
  if (toggle) {
    toggle.textContent = uiText(enabled ? 'edit_disable' : 'edit_enable');
    toggle.setAttribute('aria-pressed', String(enabled));
    toggle.classList.toggle('btn-danger', enabled);
    toggle.classList.toggle('btn-secondary', !enabled);
  }
  document.getElementById('btn-save-file')?.classList.toggle('hidden', !enabled);
  setEditorReadOnly(!enabled);
  setReadOnlyMask(!enabled);
}

export async function toggleEditing() {
  const target = !state.editingEnabled;
  if (!target && state.hasUnsavedChanges) {
    const save = window.confirm(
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
