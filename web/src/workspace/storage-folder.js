// @ts-check
// A project folder reached through a directory handle (mode folder): each
// file is read and written on its own through the handles of folder.js.
import {
  createNestedFile,
  folderEntryAnswers,
  getNestedFile,
  removeNestedEntry,
  renameFolderFile,
  walkProjectFolder,
  writeFileHandle,
} from './folder.js';
import { clearProjectFiles, state } from './state.js';

/** @type {import('./storage.js').ProjectStorage} */
export const folderStorage = Object.freeze({
  mode: 'folder',
  onDisk: true,
  isOpen: () => Boolean(state.projectDirHandle),
  async load() {
    clearProjectFiles();
    await walkProjectFolder();
  },
  async writeFile(path, text) {
    await writeFileHandle(await getNestedFile(path), text);
  },
  // A name that the directory already answers to (say `index.html` beside
  // `Index.html` on a disk that ignores letter case) is refused before
  // anything is written.
  async createFile(name, text) {
    if (await folderEntryAnswers(name)) throw new Error(`"${name}" 이름의 항목이 폴더에 이미 있습니다.`);
    await writeFileHandle(await createNestedFile(name), text);
  },
  answersTo: folderEntryAnswers,
  renameFile: renameFolderFile,
  deleteFile: removeNestedEntry,
  async restoreFile(path, text) {
    await writeFileHandle(await createNestedFile(path), text);
  },
  backupKey: () => `folder:${state.projectDirHandle.name}`,
  writeRecord: async () => {},
  editMade: () => {},
  pageHidden: () => {},
  close: () => {},
  drafts: async () => [],
  forgetDrafts: () => {},
});
