// @ts-check
// A desktop project (mode nativeFolder): the folder on disk is reached only
// through the native commands, one command per file. Each listing and each
// write gives the files' versions (state.fileVersions); a save hands its
// file's version back, and the program refuses it when the disk has changed.
// The listing gives each file's bytes: those that the text alone would not
// give back are kept (state.fileOriginals, storage/file-bytes.js), and every write
// sends what storage/file-bytes.js says to write, bytes as base64.
//
// A project is listed whole once, when it opens. Every later read of it (a
// file switch, the window's return, the re-read after a create) first asks
// each file's size and time without its bytes, and reads only the files whose
// size or time differ from what was read (diskSnapshot below): a large
// project is not carried into the page again for every switch.
import { base64Of } from './base64.js';
import { decodeFileBytes, originalBytesOf } from './decode.js';
import { dropDraft, forgetDrafts, keepDraft, programDrafts, sendDrafts, textFingerprint, withDrafts } from './drafts.js';
import { noteEdited, textToWrite } from './file-bytes.js';
import { invokeNative } from '../native.js';
import { folderDisplayName } from '../paths.js';
import { setProjectFilesAsRead, state } from '../state.js';

/** @returns {string} */
function folderPath() {
  return state.nativeFolderPath;
}

/** @typedef {{ version: { size: number, modified: number, hash?: string }, value: string | Blob, original: import('./file-bytes.js').OriginalBytes | null }} DiskFile */

// Private cache: what the last read of the open folder found, the folder and
// by path the file's version, its value in the files map as read (before any
// draft) and its original bytes, or null. A later read of the same folder
// reads only the files whose size or time is no longer this version, and
// takes the others from here. Set by each read; forgotten when a folder
// opens (a project opened again is read whole) and when it closes.
/** @type {{ folder: string, files: Record<string, DiskFile> } | null} */
let diskSnapshot = null;

export function forgetDiskSnapshot() {
  diskSnapshot = null;
}

// What the disk held of one listed or re-read file.
/**
 * @param {{ path: string, bytes: Uint8Array, version: { size: number, modified: number, hash: string } }} entry
 * @returns {DiskFile}
 */
function diskFileOf(entry) {
  return { version: entry.version, value: decodeFileBytes(entry.path, entry.bytes), original: originalBytesOf(entry.path, entry.bytes) };
}

// The whole project, read anew.
/** @param {string} folder */
async function readWhole(folder) {
  const entries = await invokeNative('list_project_files', { folderPath: folder });
  /** @type {Record<string, DiskFile>} */
  const disk = Object.create(null);
  for (const entry of entries) disk[entry.path] = diskFileOf(entry);
  return disk;
}

// The project as it is now, reading only the files that are not the version
// the snapshot holds (changed, made or never read); with the paths read. A file
// that went between the two calls is gone from the answer, as from the disk.
/**
 * @param {string} folder
 * @param {Record<string, DiskFile>} known
 */
async function readChanged(folder, known) {
  /** @type {{ path: string, size: number, modified: number }[]} */
  const listed = await invokeNative('list_project_versions', { folderPath: folder });
  const changed = listed
    .filter(({ path, size, modified }) => {
      const was = known[path]?.version;
      return !was || was.size !== size || was.modified !== modified;
    })
    .map(({ path }) => path);
  const entries = changed.length === 0 ? [] : await invokeNative('read_project_files', { folderPath: folder, filePaths: changed });
  const read = new Map(entries.map((entry) => [entry.path, entry]));
  const stale = new Set(changed);
  /** @type {Record<string, DiskFile>} */
  const disk = Object.create(null);
  for (const { path } of listed) {
    const entry = read.get(path);
    if (entry) disk[path] = diskFileOf(entry);
    else if (!stale.has(path)) disk[path] = known[path];
  }
  return { disk, changed };
}

// The files map, versions and original bytes of what the disk holds, with
// the drafts on top, as a whole listing gives them. After a whole read every
// file's text is the base of the drafts typed next; after a partial one only
// the read files' texts are new, and the gone files have none.
/**
 * @param {string} folder
 * @param {Record<string, DiskFile>} disk
 * @param {string[] | null} changed the paths read, or null for a whole read
 */
function showDisk(folder, disk, changed) {
  const files = Object.create(null);
  const versions = Object.create(null);
  const originals = Object.create(null);
  for (const [path, file] of Object.entries(disk)) {
    files[path] = file.value;
    versions[path] = file.version;
    if (file.original) originals[path] = file.original;
  }
  let shown = files;
  if (changed === null) {
    shown = withDrafts(folder, files);
  } else {
    for (const path of changed) {
      const value = disk[path]?.value;
      if (typeof value === 'string') state.savedFingerprints.set(path, textFingerprint(value));
      else state.savedFingerprints.delete(path);
    }
    for (const path of state.savedFingerprints.keys()) if (!(path in disk)) state.savedFingerprints.delete(path);
    for (const [path, text] of state.draftTexts) files[path] = text;
  }
  // A file that shows a draft's text is an edited one.
  for (const path of state.draftTexts.keys()) noteEdited(originals, path);
  setProjectFilesAsRead(shown, versions, originals);
  diskSnapshot = { folder, files: disk };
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

// The program's localhost server of a desktop folder: the open project's,
// or one the pupil picked to serve when the open project has none.
/**
 * @param {string} folder
 * @returns {import('./storage.js').LocalhostServer}
 */
export function localhostServerOf(folder) {
  return {
    // Only the names are needed, so the files are not read.
    async fileNames() {
      const entries = await invokeNative('list_project_versions', { folderPath: folder });
      return new Set(entries.map((entry) => entry.path));
    },
    async createEmptyFile(name) {
      await invokeNative('write_project_file', { folderPath: folder, filePath: name, content: '', createOnly: true });
    },
    start: () => invokeNative('start_project_server', { folderPath: folder }),
  };
}

/** @type {import('./storage.js').ProjectStorage} */
export const nativeStorage = Object.freeze({
  mode: 'nativeFolder',
  onDisk: true,
  isOpen: () => Boolean(state.nativeFolderPath),
  // The files map is replaced only when the reads succeeded, and only while
  // the folder they read is still the open one.
  async load() {
    const folder = folderPath();
    const snapshot = diskSnapshot?.folder === folder ? diskSnapshot : null;
    if (snapshot === null) {
      const disk = await readWhole(folder);
      if (folderPath() === folder) showDisk(folder, disk, null);
      return;
    }
    const { disk, changed } = await readChanged(folder, snapshot.files);
    if (folderPath() === folder && diskSnapshot === snapshot) showDisk(folder, disk, changed);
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
  displayName: () => (folderPath() ? folderDisplayName(folderPath()) : ''),
  backupKey: () => `native:${folderPath()}`,
  previewKey: () => (folderPath() ? `nativeFolder:${folderPath()}` : 'nativeFolder'),
  localhostServer: () => (folderPath() ? localhostServerOf(folderPath()) : null),
  writeRecord: async () => {},
  // Nothing is written without the pupil's save; the program keeps a draft.
  editMade() {
    const path = state.openFilePath;
    const text = path === null ? undefined : state.projectFiles[path];
    if (path !== null && typeof text === 'string') keepDraft(folderPath(), path, text);
  },
  // Whatever was typed since the last send goes to the program now.
  pageHidden: () => void sendDrafts(),
  close: forgetDiskSnapshot,
  drafts: () => programDrafts(folderPath()),
  forgetDrafts: (paths) => forgetDrafts(folderPath(), paths),
});
