// @ts-check
// A project folder reached through a directory handle (mode folder): each
// file is read and written on its own through the handles of storage/folder-handles.js. Each
// read and write keeps the file's version (state.fileVersions: size and
// time), and a save first checks that the file is still that version. Each
// read keeps the bytes that a file's text would not give back
// (state.fileOriginals), and every write writes what storage/file-bytes.js says.
import { failureOf } from '../../native/failure.js';
import { textToWrite } from './file-bytes.js';
import { FILE_CHANGED_ON_DISK, NAME_TAKEN } from './file-changes.js';
import {
  createNestedFile,
  folderEntryAnswers,
  folderFileVersion,
  getNestedFile,
  removeNestedEntry,
  renameFolderFile,
  walkProjectFolder,
  writeFileHandle,
} from './folder-handles.js';
import { setProjectFilesAsRead, state } from '../state.js';

// The existing file of a save, refused when it is no longer the version this
// page last saw: changed, or gone (a file this page never read is written as
// before).
/**
 * @param {string} path
 * @returns {Promise<FileSystemFileHandle>}
 */
async function unchangedFile(path) {
  const known = state.fileVersions[path];
  let handle;
  try {
    handle = await getNestedFile(path);
  } catch (error) {
    if (known && ['notFound', 'typeMismatch'].includes(failureOf(error).kind)) throw new Error(FILE_CHANGED_ON_DISK);
    throw error;
  }
  if (known) {
    const now = folderFileVersion(await handle.getFile());
    if (now.size !== known.size || now.modified !== known.modified) throw new Error(FILE_CHANGED_ON_DISK);
  }
  return handle;
}

// Private cache: what the last whole walk of the open folder found of each
// file (its version, value and kept bytes), for the next walk to take the
// unchanged files from. Only a walk that ended sets it; another folder starts
// afresh.
/** @type {{ handle: FileSystemDirectoryHandle, files: Map<string, import('./folder-handles.js').KnownFolderFile> } | null} */
let lastWalk = null;

/** @type {import('./storage.js').ProjectStorage} */
export const folderStorage = Object.freeze({
  mode: 'folder',
  onDisk: true,
  isOpen: () => Boolean(state.projectDirHandle),
  // The maps are replaced once the walk ends, never emptied while it runs:
  // a re-read on the window's return can run beside a flow that opens a file,
  // which must find the old files or the new ones, not half of them.
  // A file switch or the window's return walks the folder again, and reads
  // only the files whose size or time moved since the last walk.
  async load() {
    const files = Object.create(null);
    const versions = Object.create(null);
    const originals = Object.create(null);
    const handle = state.projectDirHandle;
    const known = lastWalk?.handle === handle ? lastWalk.files : new Map();
    try {
      await walkProjectFolder(files, versions, originals, known);
      /** @type {Map<string, import('./folder-handles.js').KnownFolderFile>} */
      const found = new Map();
      for (const path of Object.keys(files)) {
        found.set(path, { version: versions[path], value: files[path], original: originals[path] ?? null });
      }
      lastWalk = { handle, files: found };
    } finally {
      setProjectFilesAsRead(files, versions, originals);
    }
  },
  // Overwriting puts the text back where it was also when the file has gone.
  async writeFile(path, text, { overwrite = false } = {}) {
    const handle = overwrite ? await createNestedFile(path) : await unchangedFile(path);
    state.fileVersions[path] = await writeFileHandle(handle, textToWrite(text, state.fileOriginals[path]));
  },
  // A name that the directory already answers to (made elsewhere since the
  // walk, or `Index.html` beside `index.html` on a disk that ignores letter
  // case) is refused before anything is written. The folder offers no
  // create that fails on an existing file, so one made between this look
  // and the write is not seen.
  async createFile(name, text) {
    if (await folderEntryAnswers(name)) throw new Error(NAME_TAKEN);
    state.fileVersions[name] = await writeFileHandle(await createNestedFile(name), text);
    delete state.fileOriginals[name];
  },
  answersTo: folderEntryAnswers,
  // The renamed file keeps its bytes on disk, and so here.
  async renameFile(oldPath, newPath) {
    await renameFolderFile(oldPath, newPath);
    const original = state.fileOriginals[oldPath];
    delete state.fileOriginals[oldPath];
    if (original) state.fileOriginals[newPath] = original;
  },
  async deleteFile(path) {
    await removeNestedEntry(path);
    delete state.fileOriginals[path];
  },
  // A file whose bytes the backup kept is written with them.
  async restoreFile(path, text, original = null) {
    state.fileVersions[path] = await writeFileHandle(await createNestedFile(path), textToWrite(text, original));
  },
  displayName: () => state.projectDirHandle?.name ?? '',
  backupKey: () => `folder:${state.projectDirHandle.name}`,
  // Folders have no preview origin of their own: the desktop window, which
  // alone uses the origin, never opens a directory handle.
  previewKey: () => 'folder',
  writeRecord: async () => {},
  editMade: () => {},
  pageHidden: () => {},
  close: () => {},
  drafts: async () => [],
  forgetDrafts: () => {},
});
