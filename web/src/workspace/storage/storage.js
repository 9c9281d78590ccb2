// @ts-check
// The storage part (storage/): where a project's files are read and written
// in each of its three kinds, the page's database, the bytes kept as they
// came, the refusals of a changed file, what the browser reports changed in
// a folder, the one-writer lock of browser projects, the desktop's drafts and
// the reopen after a reload. It is the
// bottom of the page: it uses the native bridge and the shared helpers and
// no other part. What the pupil should see of its work it reports
// (reports.js: a write begun, ended or failed, a take-over by another tab);
// the project part shows it, and a question it needs (browser.js, when
// another tab has the project) comes from its caller.
//
// The open project's storage: one object, chosen once when a project opens,
// that every file operation asks instead of testing the mode. Three kinds:
//
//   nativeStorage   (storage/native.js)   desktop app: the folder on disk,
//                   named by state.nativeFolderPath, reached through the
//                   native commands;
//   folderStorage   (storage/folder.js)   browser with folder access: the
//                   folder of state.projectDirHandle;
//   browserStorage  (storage/browser.js)  any other browser: the `projects`
//                   record state.browserProjectId in IndexedDB, which holds
//                   every file, named state.browserProjectName;
//                   state.projectFiles is the project itself.
//
// The project's location and name are set only by the opens and the close
// below, and read only by the storage: the rest of the page asks the storage
// object (its name, its keys, its server) instead of reading them or testing
// the mode. Every operation reads the location from state at the time of
// the call, and every promise rejects with the storage's own error (for the
// desktop, the native side's message as a plain string; for IndexedDB and
// the folder, the browser's error). Callers log it and show their own fixed
// alert. The operations:
//
//   mode                  'nativeFolder', 'folder' or 'browserProject': the
//                         name the badges are drawn by. Never branch on it;
//                         ask for the operation instead.
//   onDisk                true when the files are files in a folder on the
//                         pupil's computer (desktop, folder); false for the
//                         browser record.
//   isOpen()              whether the storage knows where the project is: a
//                         path, a handle; a browser project always is.
//   load({ opening })     resolves once state.projectFiles holds the
//                         project's files as stored; `opening` names the
//                         file the pupil is about to see (by default none).
//                         Browser: the record
//                         as stored now (this tab's unwritten changes are
//                         dropped; nothing before the record is first
//                         stored). Desktop: replaced by the listing, and left
//                         as it was when the listing is refused; after the
//                         first listing of the folder only the files whose
//                         size or time changed are read again. Folder:
//                         replaced by the read's files once the read ends;
//                         after a failed read it holds what was read before
//                         it; where the browser observes the folder, only
//                         the paths it reported changed and `opening` are
//                         asked again (storage/folder-watch.js), else every
//                         file's size and time. Both set state.fileVersions
//                         with the files.
//   writeFile(path, text, { overwrite })
//                         replaces the whole content of an existing file
//                         (the manual save). Browser: writes the files this
//                         tab changed into the stored record (the map holds
//                         the text already), reporting the write as its
//                         autosave does (storage/reports.js), with its
//                         failure answered; rejects when that write failed.
//                         Desktop, folder: rejects with FILE_CHANGED_ON_DISK
//                         (storage/file-changes.js) when the file is no longer the
//                         version in state.fileVersions, unless overwrite
//                         (the pupil chose to keep their text).
//   createFile(name, text) writes a new top-level file. Browser: puts it
//                         into the files map and the record. Desktop,
//                         folder: rejects with NAME_TAKEN when anything is
//                         there already (made elsewhere, or a name the
//                         folder answers to under another letter case),
//                         before anything is written.
//   answersTo(name, exceptPath = '')
//                         resolves true when an entry that is not the file
//                         at exceptPath already answers to `name` (only a
//                         folder on a disk that ignores letter case can say
//                         so; the others resolve false).
//   mayWrite()            optional: resolves true when the files may be
//                         written, after asking the browser for that leave
//                         where it would ask the pupil (a folder readable
//                         only); asked first, from the pupil's press. The
//                         others may always write (or refuse in the write).
//   renameFile(oldPath, newPath), deleteFile(path)
//                         change the storage only; the caller then changes
//                         the files map and calls writeRecord(). Browser:
//                         notes the paths for the next write. Folder: a rename is a copy
//                         followed by a removal, not atomic.
//   restoreFile(path, text, original)
//                         writes one file of a backup at any depth, creating
//                         missing folders and the file, or replacing it.
//                         Browser: sets it in the files map, keeps its
//                         original bytes (storage/file-bytes.js) when the backup has
//                         them, and writes the record; rejects when that
//                         write failed. Desktop and folder: write those
//                         bytes as they are.
//   displayName()         the name the project is known by: its folder's
//                         name, or the browser record's name; '' while the
//                         storage knows no project.
//   backupKey()           the key of the project's backup slots: the folder
//                         path on the desktop, the directory's name for a
//                         folder (so folders of one name share their slots),
//                         the record's id for a browser project.
//   previewKey()          what names the project for its preview origin in
//                         the desktop window (preview/origin.js): the mode
//                         with the folder's path or the record's id; the
//                         mode alone for a folder and while the storage
//                         knows no project. Older than the backup key and
//                         spelled otherwise: changing either would lose the
//                         pupils' backups or their pages' stored data.
//   localhostServer()     optional: the desktop program's server of the
//                         project folder on localhost ("브라우저로 열기"), or
//                         null while there is no folder; the others have none.
//   writeRecord()         writes the browser project's changed files into
//                         its record (after a rename, a delete or a restore);
//                         nothing for the others, whose changes are written
//                         file by file.
//   editMade()            the open file's text changed: the browser restarts
//                         its autosave; the others wait for the save button.
//   pageHidden(leaving)   the page is hidden (false) or going away (true,
//                         pagehide): the browser writes what is unsaved; the
//                         others write nothing without the pupil's save.
//   close()               the project is closed (home view): the browser
//                         drops a pending autosave without saving and lets
//                         go of the project for other tabs.
//   readOnlyReason()      optional: why this tab may not change the project
//                         (the browser's, while another tab holds it), or ''.
//   drafts()              resolves with the unsaved texts the desktop program
//                         keeps of the project's files ([{ filePath, content,
//                         base }], storage/drafts.js); the others keep none.
//   forgetDrafts(paths)   the pupil gave those drafts up.
//
// Dependencies run one way: the flows, screens and file operations above
// import this module; it imports the three kinds, which sit on the database,
// the folder handles and the native bridge.
import { browserStorage } from './browser.js';
import { restartDrafts } from './drafts.js';
import { folderStorage } from './folder.js';
import { forgetDiskSnapshot, nativeStorage } from './native.js';
import { rememberOpenFolder } from './reopen.js';
import { state } from '../state.js';

/**
 * The operations above, as each kind implements them.
 * @typedef {object} ProjectStorage
 * @property {'nativeFolder' | 'folder' | 'browserProject'} mode
 * @property {boolean} onDisk
 * @property {() => boolean} isOpen
 * @property {(options?: { opening?: string }) => Promise<void>} load
 * @property {(path: string, text: string, options?: { overwrite?: boolean }) => Promise<void>} writeFile
 * @property {(name: string, text: string) => Promise<void>} createFile
 * @property {(name: string, exceptPath?: string) => Promise<boolean>} answersTo
 * @property {() => Promise<boolean>} [mayWrite]
 * @property {(oldPath: string, newPath: string) => Promise<void>} renameFile
 * @property {(path: string) => Promise<void>} deleteFile
 * @property {(path: string, text: string, original?: import('./file-bytes.js').OriginalBytes | null) => Promise<void>} restoreFile
 * @property {() => string} displayName
 * @property {() => string} backupKey
 * @property {() => string} previewKey
 * @property {() => LocalhostServer | null} [localhostServer]
 * @property {() => Promise<void>} writeRecord
 * @property {() => void} editMade
 * @property {(leaving: boolean) => void} pageHidden
 * @property {() => void} close
 * @property {() => Promise<Array<{ filePath: string, content: string, base: string }>>} drafts
 * @property {(paths: string[]) => void} forgetDrafts
 * @property {() => string} [readOnlyReason]
 */

/**
 * A desktop folder as the program serves it on localhost: the names of its
 * files, the making of an empty one (refused with NAME_TAKEN when the name is
 * there already), and the start of the server, which opens the default
 * browser itself.
 * @typedef {object} LocalhostServer
 * @property {() => Promise<Set<string>>} fileNames
 * @property {(name: string) => Promise<void>} createEmptyFile
 * @property {() => Promise<{ url: string }>} start
 */

// The open project's storage, or null before the first project.
/** @returns {ProjectStorage | null} */
export function projectStorage() {
  return state.storage;
}

// An open project, as every file operation understands it.
/** @returns {boolean} */
export function hasOpenProject() {
  return Boolean(state.storage?.isOpen());
}

// Each open sets the storage and its own location, and clears the others'.
/** @param {string} path the project folder's absolute path */
export function useNativeFolder(path) {
  state.storage = nativeStorage;
  state.nativeFolderPath = path;
  // Drafts restored in an earlier opening are offered afresh by this one.
  restartDrafts();
  forgetDiskSnapshot();
  state.projectDirHandle = null;
  state.browserProjectId = '';
  state.browserProjectName = '';
  rememberOpenFolder(path);
}

/** @param {FileSystemDirectoryHandle} handle */
export function useFolder(handle) {
  state.storage = folderStorage;
  state.projectDirHandle = handle;
  state.nativeFolderPath = '';
  state.browserProjectId = '';
  state.browserProjectName = '';
}

/**
 * @param {string} id the `projects` record's id
 * @param {string} name the record's name, which its writes keep
 */
export function useBrowserProject(id, name) {
  state.storage = browserStorage;
  state.browserProjectId = id;
  state.browserProjectName = name;
  state.nativeFolderPath = '';
  state.projectDirHandle = null;
}

// The project is closed (the home view, a folder the pupil did not accept):
// the storage lets it go and knows no location any more. The storage itself
// (and so the mode) stays until the next open chooses its own.
export function closeProject() {
  state.storage?.close();
  state.projectDirHandle = null;
  state.nativeFolderPath = '';
  state.browserProjectId = '';
  state.browserProjectName = '';
}
