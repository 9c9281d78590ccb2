// @ts-check
// The unsaved mark (state.hasUnsavedChanges): whether the open file shows
// text that its storage does not hold yet. It decides the leave question,
// whether a rename, another file or an error's place saves first, and the
// save button's star, so it is written here only. It is set by the pupil's
// change (markEdited, editor/editing.js) and when a file with a restored
// draft opens (editor/editor.js); it is cleared once nothing of the open file
// is left unsaved: a save wrote it, the file shows its storage's text again
// (the edits given up, the re-read after a rename, a delete or a restore),
// or a project opens or closes.
import { state } from '../state.js';

export function markUnsaved() {
  state.hasUnsavedChanges = true;
}

export function markSaved() {
  state.hasUnsavedChanges = false;
}
