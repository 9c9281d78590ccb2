// @ts-check
// A desktop project (mode nativeFolder): the folder on disk is reached only
// through the native commands, one command per file. Each listing and each
// write gives the files' versions (state.fileVersions); a save hands its
// file's version back, and the program refuses it when the disk has changed.
import { filesFromListing } from './decode.js';
import { dropDraft, forgetDrafts, keepDraft, programDrafts, sendDrafts, withDrafts } from './drafts-mirror.js';
import { invokeNative } from './native.js';
import { state } from './state.js';

/** @returns {string} */
function folderPath() {
  return state.nativeFolderPath;
}

/**
 * @param {string} path
 * @param {string} text
 * @param {{ expectedVersion?: object, createOnly?: boolean }} [conditions]
 * @returns {Promise<void>}
 */
async function write(path, text, conditions = {}) {
  const version = await invokeNative('write_project_file', { folderPath: folderPath(), filePath: path, content: text, ...conditions });
  state.fileVersions[path] = version;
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
    const versions = Object.create(null);
    for (const entry of entries) versions[entry.path] = entry.version;
    state.fileVersions = versions;
  },
  // A file this page never read (no version) is written as before.
  async writeFile(path, text, { overwrite = false } = {}) {
    const known = state.fileVersions[path];
    await write(path, text, !overwrite && known ? { expectedVersion: known } : {});
    // Text typed while the save was on its way stays a draft.
    if (state.projectFiles[path] === text) dropDraft(folderPath(), path, text);
  },
  async createFile(name, text) {
    await write(name, text, { createOnly: true });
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
    await write(path, text);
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
