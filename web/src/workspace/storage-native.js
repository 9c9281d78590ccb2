// @ts-check
// A desktop project (mode nativeFolder): the folder on disk is reached only
// through the native commands, one command per file.
import { filesFromListing } from './decode.js';
import { dropDraft, forgetDrafts, keepDraft, programDrafts, sendDrafts, withDrafts } from './drafts-mirror.js';
import { invokeNative } from './native.js';
import { state } from './state.js';

/** @returns {string} */
function folderPath() {
  return state.nativeFolderPath;
}

/** @type {import('./storage.js').ProjectStorage} */
export const nativeStorage = Object.freeze({
  mode: 'nativeFolder',
  onDisk: true,
  isOpen: () => Boolean(state.nativeFolderPath),
  // The files map is replaced only when the listing succeeded.
  async load() {
    const entries = await invokeNative('list_project_files', { folderPath: folderPath() });
    state.projectFiles = withDrafts(folderPath(), filesFromListing(entries));
  },
  async writeFile(path, text) {
    await invokeNative('write_project_file', { folderPath: folderPath(), filePath: path, content: text });
    // Text typed while the save was on its way stays a draft.
    if (state.projectFiles[path] === text) dropDraft(folderPath(), path, text);
  },
  async createFile(name, text) {
    await invokeNative('write_project_file', { folderPath: folderPath(), filePath: name, content: text });
  },
  answersTo: async () => false,
  async renameFile(oldPath, newPath) {
    await invokeNative('rename_project_file', { folderPath: folderPath(), oldFilePath: oldPath, newFilePath: newPath });
    dropDraft(folderPath(), oldPath, null);
  },
  async deleteFile(path) {
    await invokeNative('delete_project_file', { folderPath: folderPath(), filePath: path });
    dropDraft(folderPath(), path, null);
  },
  // The native side creates the missing folders on the way.
  async restoreFile(path, text) {
    await invokeNative('write_project_file', { folderPath: folderPath(), filePath: path, content: text });
    dropDraft(folderPath(), path, text);
  },
  backupKey: () => `native:${folderPath()}`,
  writeRecord: async () => {},
  // Nothing is written without the pupil's save; the program keeps a draft.
  editMade() {
    const path = state.openFilePath;
    const text = path === null ? undefined : state.projectFiles[path];
    if (path !== null && typeof text === 'string') keepDraft(folderPath(), path, text);
  },
  // Whatever was typed since the last send goes to the program now.
  pageHidden: () => void sendDrafts(),
  close: () => {},
  drafts: () => programDrafts(folderPath()),
  forgetDrafts: (paths) => forgetDrafts(folderPath(), paths),
});
