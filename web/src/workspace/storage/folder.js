// @ts-check
// A project folder reached through a directory handle (mode folder): each
// file is read and written on its own through the handles of
// storage/folder-handles.js, and the project is read by storage/folder-walk.js,
// wholly, or at the paths the browser's folder observer reported changed
// (storage/folder-watch.js). Each read and write keeps the file's version
// (state.fileVersions: size and time), and a save first checks that the file
// is still that version. Each read keeps the bytes that a file's text would
// not give back (state.fileOriginals), and every write writes what
// storage/file-bytes.js says.
import { failureOf } from '../../native/failure.js';
import { textToWrite } from './file-bytes.js';
import { FILE_CHANGED_ON_DISK, NAME_TAKEN } from './file-changes.js';
import {
  createNestedFile,
  folderEntryAnswers,
  folderFileVersion,
  folderWritable,
  getNestedFile,
  removeNestedEntry,
  renameFolderFile,
  writeFileHandle,
} from './folder-handles.js';
import { lookedUpOneByOne, recheckProjectPaths, walkProjectFolder } from './folder-walk.js';
import { changedHere, checkEverythingNext, stopWatchingFolder, takeFolderChanges } from './folder-watch.js';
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

// Private cache: what the last read of the open folder found of each file
// (its version, value and kept bytes), for the next read to take the
// unchanged files from. Only a read that ended sets it; another folder starts
// afresh.
/** @type {{ handle: FileSystemDirectoryHandle, files: Map<string, import('./folder-walk.js').KnownFolderFile> } | null} */
let lastRead = null;

// Private cache: the read running (or the last one, settled), which the next
// waits for: each read starts from what the one before it found, and the
// changes it takes from the folder's observer are its alone.
/** @type {Promise<void>} */
let reading = Promise.resolve();

// Reads the project again: only the paths that the folder's observer reported
// (storage/folder-watch.js) and `opening`, the file the pupil is about to see,
// whatever the observer says; every file of the folder when the observer
// cannot say, or a path it gave differs from another only in letters' case.
// Either way only the files whose size or time moved since the last read are
// read.
/** @param {string} opening */
async function readFolder(opening) {
  const handle = state.projectDirHandle;
  const changes = takeFolderChanges(handle);
  const known = lastRead?.handle === handle ? lastRead.files : null;
  if (changes && opening) changes.add(opening);
  const oneByOne = Boolean(changes && known && lookedUpOneByOne(known, changes));
  /** @type {Map<string, import('./folder-walk.js').KnownFolderFile>} */
  const found = new Map(oneByOne ? known : []);
  try {
    if (changes && known && oneByOne) {
      await recheckProjectPaths(found, known, changes);
    } else {
      await walkProjectFolder(found, known ?? new Map());
    }
    lastRead = { handle, files: found };
  } catch (error) {
    checkEverythingNext();
    throw error;
  } finally {
    const files = Object.create(null);
    const versions = Object.create(null);
    const originals = Object.create(null);
    for (const [path, file] of found) {
      files[path] = file.value;
      versions[path] = file.version;
      if (file.original) originals[path] = file.original;
    }
    setProjectFilesAsRead(files, versions, originals);
  }
}

/** @type {import('./storage.js').ProjectStorage} */
export const folderStorage = Object.freeze({
  mode: 'folder',
  onDisk: true,
  isOpen: () => Boolean(state.projectDirHandle),
  // The maps are replaced once the read ends, never emptied while it runs:
  // a re-read on the window's return can come beside a flow that opens a
  // file, which must find the old files or the new ones, not half of them.
  load({ opening = '' } = {}) {
    const read = () => readFolder(opening);
    const done = reading.then(read, read);
    reading = done.catch(() => {});
    return done;
  },
  // Overwriting puts the text back where it was also when the file has gone.
  async writeFile(path, text, { overwrite = false } = {}) {
    const handle = overwrite ? await createNestedFile(path) : await unchangedFile(path);
    try {
      state.fileVersions[path] = await writeFileHandle(handle, textToWrite(text, state.fileOriginals[path]));
    } finally {
      changedHere(path);
    }
  },
  // A name that the directory already answers to (made elsewhere since the
  // walk, or `Index.html` beside `index.html` on a disk that ignores letter
  // case) is refused before anything is written. The folder offers no
  // create that fails on an existing file, so one made between this look
  // and the write is not seen.
  async createFile(name, text) {
    if (await folderEntryAnswers(name)) throw new Error(NAME_TAKEN);
    try {
      state.fileVersions[name] = await writeFileHandle(await createNestedFile(name), text);
    } finally {
      changedHere(name);
    }
    delete state.fileOriginals[name];
  },
  answersTo: folderEntryAnswers,
  mayWrite: folderWritable,
  // The renamed file keeps its bytes on disk, and so here.
  async renameFile(oldPath, newPath) {
    try {
      await renameFolderFile(oldPath, newPath);
    } finally {
      changedHere(oldPath, newPath);
    }
    const original = state.fileOriginals[oldPath];
    delete state.fileOriginals[oldPath];
    if (original) state.fileOriginals[newPath] = original;
  },
  async deleteFile(path) {
    try {
      await removeNestedEntry(path);
    } finally {
      changedHere(path);
    }
    delete state.fileOriginals[path];
  },
  // A file whose bytes the backup kept is written with them.
  async restoreFile(path, text, original = null) {
    try {
      state.fileVersions[path] = await writeFileHandle(await createNestedFile(path), textToWrite(text, original));
    } finally {
      changedHere(path);
    }
  },
  displayName: () => state.projectDirHandle?.name ?? '',
  backupKey: () => `folder:${state.projectDirHandle.name}`,
  // Folders have no preview origin of their own: the desktop window, which
  // alone uses the origin, never opens a directory handle.
  previewKey: () => 'folder',
  writeRecord: async () => {},
  editMade: () => {},
  pageHidden: () => {},
  close: stopWatchingFolder,
  drafts: async () => [],
  forgetDrafts: () => {},
});
