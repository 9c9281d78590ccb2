// @ts-check
// A desktop project (mode nativeFolder): the folder on disk is reached only
// through the native commands, one command per file. Each listing and each
// write gives the files' versions (state.fileVersions); a save hands its
// file's version back, and the program refuses it when the disk has changed.
// The listing gives each file's bytes: those that the text alone would not
// give back are kept (state.fileOriginals, storage/file-bytes.js), and every write
// sends what storage/file-bytes.js says to write, bytes as base64.
import { base64Of } from './base64.js';
import { filesFromListing } from './decode.js';
import { dropDraft, forgetDrafts, keepDraft, programDrafts, sendDrafts, withDrafts } from './drafts.js';
import { noteEdited, textToWrite } from './file-bytes.js';
import { invokeNative } from '../native.js';
import { state } from '../state.js';

/** @returns {string} */
function folderPath() {
  return state.nativeFolderPath;
}

/**
 * @param {string} path
 * @param {string | Uint8Array} content the text, or the bytes to write as they are
 * @param {{ expectedVersion?: object, createOnly?: boolean }} [conditions]
 * @returns {Promise<void>}
 */
async function write(path, content, conditions = {}) {
  const spelled = typeof content === 'string' ? { content } : { content: base64Of(content), contentEncoding: 'base64' };
  const version = await invokeNative('write_project_file', { folderPath: folderPath(), filePath: path, ...spelled, ...conditions });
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
    const originals = Object.create(null);
    state.projectFiles = withDrafts(folderPath(), filesFromListing(entries, originals));
    // A file that shows a draft's text is an edited one.
    for (const path of state.draftTexts.keys()) noteEdited(originals, path);
    state.fileOriginals = originals;
    const versions = Object.create(null);
    for (const entry of entries) versions[entry.path] = entry.version;
    state.fileVersions = versions;
  },
  // A file this page never read (no version) is written as before.
  async writeFile(path, text, { overwrite = false } = {}) {
    const known = state.fileVersions[path];
    await write(path, textToWrite(text, state.fileOriginals[path]), !overwrite && known ? { expectedVersion: known } : {});
    // Text typed while the save was on its way stays a draft.
    if (state.projectFiles[path] === text) dropDraft(folderPath(), path, text);
  },
  async createFile(name, text) {
    await write(name, text, { createOnly: true });
    delete state.fileOriginals[name];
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
  // A file whose bytes the backup kept is written with them.
  async restoreFile(path, text, original = null) {
    await write(path, textToWrite(text, original));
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
