// @ts-check
// The project part (project/): the open project above its storage, its
// file operations and file list, what its storage reports of its writes
// (storage-reports.js), opening it in the system browser, its drafts offered
// back, the re-read when the window comes back, and the header's mode badge
// and guidance. It may use the editor, the layout, the preview, the storage
// and the shared helpers (the overlays of modals.js included); the flows
// that open a project sit above it.
//
// The open project above its storage: re-reading it into the files map,
// forgetting it when the home view comes back, and the editing reset that
// every project open and the home view run. Which storage is open is
// chosen in storage/storage.js.
import { stopEditing } from '../editor/editing.js';
import { forgetEditorModel, forgetOpenFile, openFile } from '../editor/editor.js';
import { markSaved } from '../editor/unsaved.js';
import { renderFileList } from './file-list.js';
import { applyResponsiveLayout, showEditorPanel } from '../layout/layout.js';
import { setPreviewSwitch } from '../preview/switch.js';
import { clearProjectFiles, state } from '../state.js';
import { closeProject, projectStorage } from '../storage/storage.js';
import { setSyncBadge } from '../sync-badge.js';

// Forgets the open project; the storage (and so the mode) stays until the
// next open chooses its own, but a pending browser autosave is dropped.
export function forgetProject() {
  closeProject();
  clearProjectFiles();
  forgetOpenFile();
}

// Re-reads the open project's files from its storage and redraws the list.
// `opening` is the file the pupil is about to see: the open one, unless a
// switch is under way. Nothing happens while the storage does not know where
// the project is. Errors reach the caller. Resolves whether the files map now
// holds other contents than before (a file made, removed or given other
// text or bytes), so that a re-read that found nothing new costs the
// preview nothing.
/**
 * @param {string | null} [opening]
 * @returns {Promise<boolean>}
 */
export async function reloadProjectFiles(opening = state.openFilePath) {
  const storage = projectStorage();
  if (!storage?.isOpen()) return false;
  // A re-read can come while the open file holds edits that are not saved yet
  // (the index.html that "브라우저로 열기" creates beside it): they live only in
  // memory, so they must survive the re-read, and so must the version they
  // were made on: a save then still sees that the disk has moved on. So must
  // what is known of its bytes: the re-read finds them unedited, and a save
  // would then write those bytes over the edit.
  const open = state.openFilePath;
  const before = state.projectFiles;
  const beforeVersions = state.fileVersions;
  const beforeOriginals = state.fileOriginals;
  await storage.load({ opening: opening ?? '' });
  // Taken once the load is done: the pupil may have typed while it ran, into
  // the map it replaced. Kept also when another program removed the file: its
  // save then asks.
  const unsaved = state.hasUnsavedChanges && open ? before[open] : undefined;
  const keep = typeof unsaved === 'string';
  if (keep) {
    state.projectFiles[open] = unsaved;
    if (beforeVersions[open]) state.fileVersions[open] = beforeVersions[open];
    else delete state.fileVersions[open];
    if (beforeOriginals[open]) state.fileOriginals[open] = beforeOriginals[open];
    else delete state.fileOriginals[open];
  }
  // A file whose text the disk changed opens afresh: its old editor model
  // would show the old text, and giving the model the new one would count as
  // the pupil's edit.
  for (const path of Object.keys(before)) {
    if (keep && path === open) continue;
    if (before[path] !== state.projectFiles[path]) forgetEditorModel(path);
  }
  const changed = filesDiffer(before, state.projectFiles);
  renderFileList();
  // The open file shows what the disk holds now.
  if (open && !keep && open === state.openFilePath && open in state.projectFiles && before[open] !== state.projectFiles[open]) {
    await openFile(open);
  }
  return changed;
}

// Whether two files maps differ in their paths or in any file's value. A read
// hands a file whose size and time did not move back as the value it had (the
// same Blob for a media file), so only what the disk changed counts.
/**
 * @param {Record<string, string | Blob>} before
 * @param {Record<string, string | Blob>} after
 * @returns {boolean}
 */
function filesDiffer(before, after) {
  const paths = Object.keys(after);
  if (paths.length !== Object.keys(before).length) return true;
  return paths.some((path) => !(path in before) || before[path] !== after[path]);
}

export function resetEditingState() {
  markSaved();
  stopEditing();
  setPreviewSwitch(true);
  showEditorPanel();
  setSyncBadge();
  applyResponsiveLayout();
}
