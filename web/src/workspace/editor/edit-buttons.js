// @ts-check
// The look of the edit controls: which of the edit toggle, undo, redo and
// save can be pressed, the save button's unsaved marking, and the editor's
// read-only state. Drawing only; the switch itself is editor/editing.js.
import { setEditorReadOnly, setReadOnlyMask } from './editor.js';
import { isMediaFile } from '../kinds.js';
import { state } from '../state.js';
import { uiText } from '../texts.js';

function codeFileOpen() {
  return Boolean(state.openFilePath) && !isMediaFile(state.openFilePath);
}

export function refreshEditButtons() {
  const codeOpen = codeFileOpen();
  const toggle = /** @type {HTMLButtonElement | null} */ (document.getElementById('btn-toggle-edit'));
  if (toggle) toggle.disabled = !codeOpen && !state.editingEnabled;
  for (const id of ['btn-editor-undo', 'btn-editor-redo']) {
    const button = /** @type {HTMLButtonElement | null} */ (document.getElementById(id));
    if (button) button.disabled = !codeOpen || !state.editingEnabled;
  }
  const save = /** @type {HTMLButtonElement | null} */ (document.getElementById('btn-save-file'));
  if (save) {
    save.disabled = !codeOpen || !state.editingEnabled || !state.hasUnsavedChanges;
    save.textContent = state.hasUnsavedChanges ? `${uiText('save')}*` : uiText('save');
    save.classList.toggle('has-unsaved', state.hasUnsavedChanges);
  }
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
