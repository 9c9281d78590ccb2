// @ts-check
// A project folder reached through the File System Access API (mode folder):
// reading and writing files through their handles, and nested paths below
// the project's directory handle. The reads of the project are
// storage/folder-walk.js's.
import { failureOf } from '../../native/failure.js';
import { reportStorage } from './reports.js';
import { state } from '../state.js';

// A file's version as a folder gives it: the size and time of the handle's
// file. A change made elsewhere moves the time on; the browser offers no
// hash without reading the whole file.
/** @typedef {{ size: number, modified: number }} FolderFileVersion */

/**
 * @param {File} file
 * @returns {FolderFileVersion}
 */
export function folderFileVersion(file) {
  return { size: file.size, modified: file.lastModified };
}

// Replaces the whole content of the file with the text, written as UTF-8,
// or with the bytes as they are; resolves with the file's version after the
// write. Each write is reported (storage/reports.js) as it ends.
/**
 * @param {FileSystemFileHandle} handle
 * @param {string | Uint8Array} content
 * @returns {Promise<FolderFileVersion>}
 */
export async function writeFileHandle(handle, content) {
  try {
    const writable = await handle.createWritable();
    try {
      await writable.write(content instanceof Uint8Array ? /** @type {Uint8Array<ArrayBuffer>} */ (content) : String(content ?? ''));
    } catch (error) {
      await writable.abort().catch(() => {});
      throw error;
    }
    await writable.close();
    const version = folderFileVersion(await handle.getFile());
    reportStorage('fileWritten', {});
    return version;
  } catch (error) {
    console.error('파일 쓰기 오류:', error);
    reportStorage('fileFailed', {});
    throw error;
  }
}

// Whether the page may write into the project folder, asking the browser
// for that leave when it would ask the pupil (a folder dropped on the page is
// given for reading only, and a leave granted earlier may have lapsed). A
// write without the leave neither fails nor ends: it waits on a question the
// browser shows only from a click or a key press. So callers ask this first,
// straight from the pupil's press, before any question of their own. A
// browser that cannot ask (no press any more, no such function) counts as a
// refusal.
/** @returns {Promise<boolean>} */
export async function folderWritable() {
  const handle = /** @type {any} */ (state.projectDirHandle);
  if (typeof handle?.queryPermission !== 'function') return true;
  const descriptor = { mode: 'readwrite' };
  try {
    if ((await handle.queryPermission(descriptor)) === 'granted') return true;
    return (await handle.requestPermission(descriptor)) === 'granted';
  } catch (error) {
    console.warn('폴더 쓰기 권한 요청 실패:', error);
    return false;
  }
}

function segmentsOf(path) {
  return String(path).split('/').filter((segment) => segment !== '' && segment !== '.');
}

async function parentDirectory(path, create) {
  const segments = segmentsOf(path);
  const name = segments.pop();
  if (name === undefined) throw new TypeError(`not a file path: "${path}"`);
  let dir = state.projectDirHandle;
  for (const segment of segments) dir = await dir.getDirectoryHandle(segment, { create });
  return { dir, name };
}

// The existing file at the path (no creation).
/**
 * @param {string} path
 * @returns {Promise<FileSystemFileHandle>}
 */
export async function getNestedFile(path) {
  const { dir, name } = await parentDirectory(path, false);
  return dir.getFileHandle(name);
}

// The file at the path, creating missing directories and the file.
/**
 * @param {string} path
 * @returns {Promise<FileSystemFileHandle>}
 */
export async function createNestedFile(path) {
  const { dir, name } = await parentDirectory(path, true);
  return dir.getFileHandle(name, { create: true });
}

/**
 * @param {string} path
 * @returns {Promise<void>}
 */
export async function removeNestedEntry(path) {
  const { dir, name } = await parentDirectory(path, false);
  await dir.removeEntry(name);
}

// The entry of the directory that answers to the name, or null. On a disk
// that ignores letter case, `Index.html` answers to `index.html`; asking the
// directory (without creating anything) is the only way to know that before
// a write would land on the other file.
/**
 * @param {FileSystemDirectoryHandle} dir
 * @param {string} name
 * @returns {Promise<FileSystemHandle | null>}
 */
export async function findEntry(dir, name) {
  for (const lookup of [dir.getFileHandle, dir.getDirectoryHandle]) {
    try {
      return await lookup.call(dir, name);
    } catch (error) {
      if (['notFound', 'typeMismatch'].includes(failureOf(error).kind)) continue;
      throw error;
    }
  }
  return null;
}

// Whether a top-level entry of the project folder answers to the name. For a
// rename, `exceptPath` names the file being renamed: when the entry that
// answers is that same file (a change of letter case only, on a disk that
// ignores case), nothing else is in the way.
/**
 * @param {string} name
 * @param {string} [exceptPath]
 * @returns {Promise<boolean>}
 */
export async function folderEntryAnswers(name, exceptPath = '') {
  const entry = await findEntry(state.projectDirHandle, name);
  if (!entry) return false;
  if (!exceptPath || entry.kind !== 'file') return true;
  return !(await entry.isSameEntry(await getNestedFile(exceptPath)));
}

// Renames a top-level file of the project folder: the file's bytes go into
// the new file as they are (a rename is no edit: a mark, or text that is not
// UTF-8, stays), then the old entry is removed. When both names are one file
// (a change of letter case on a disk that ignores case), writing the new name
// would write onto the old file and the removal would then take it away; the
// bytes are then kept in a hidden copy until the file exists under its new
// name.
/**
 * @param {string} oldName
 * @param {string} newName
 * @returns {Promise<void>}
 */
export async function renameFolderFile(oldName, newName) {
  const dir = state.projectDirHandle;
  const oldHandle = await dir.getFileHandle(oldName);
  const bytes = new Uint8Array(await (await oldHandle.getFile()).arrayBuffer());
  const answering = await findEntry(dir, newName);
  if (answering && !(answering.kind === 'file' && (await answering.isSameEntry(oldHandle)))) {
    throw new Error(`"${newName}" 이름의 항목이 폴더에 이미 있습니다.`);
  }
  if (!answering) {
    await writeFileHandle(await dir.getFileHandle(newName, { create: true }), bytes);
    await dir.removeEntry(oldName);
    return;
  }
  const keepName = `.ovelin-rename-${Date.now()}.txt`;
  await writeFileHandle(await dir.getFileHandle(keepName, { create: true }), bytes);
  await dir.removeEntry(oldName);
  await writeFileHandle(await dir.getFileHandle(newName, { create: true }), bytes);
  await dir.removeEntry(keepName);
}
