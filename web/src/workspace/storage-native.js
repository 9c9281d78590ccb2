// @ts-check
// A desktop project (mode nativeFolder): the folder on disk is reached only
// through the native commands, one command per file.
import { filesFromListing } from './decode.js';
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
    state.projectFiles = filesFromListing(entries);
  },
  async writeFile(path, text) {
    await invokeNative('write_project_file', { folderPath: folderPath(), filePath: path, content: text });
  },
  async createFile(name, text) {
    await invokeNative('write_project_file', { folderPath: folderPath(), filePath: name, content: text });
  },
  answersTo: async () => false,
  async renameFile(oldPath, newPath) {
    await invokeNative('rename_project_file', { folderPath: folderPath(), oldFilePath: oldPath, newFilePath: newPath });
  },
  async deleteFile(path) {
    await invokeNative('delete_project_file', { folderPath: folderPath(), filePath: path });
  },
  // The native side creates the missing folders on the way.
  async restoreFile(path, text) {
    await invokeNative('write_project_file', { folderPath: folderPath(), filePath: path, content: text });
  },
  backupKey: () => `native:${folderPath()}`,
  writeRecord: async () => {},
  editMade: () => {},
  pageHidden: () => {},
  close: () => {},
});
