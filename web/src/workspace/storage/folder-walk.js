// @ts-check
// The reads of a folder project below state.projectDirHandle: the walk that
// reads the whole project, and the recheck of only the paths that may have
// changed since (storage/folder-watch.js says which). Both give the project as
// path to KnownFolderFile, in the order the browser yields entries, and take a
// file whose size and time did not move from what was known, unread: asking a
// file's size and time costs the browser no read of its bytes. Ignored folders
// are not entered; ignored paths and other file types are not the project's.
import { failureOf } from '../../native/failure.js';
import { decodeFileBytes, originalBytesOf } from './decode.js';
import { findEntry, folderFileVersion } from './folder-handles.js';
import { isMediaFile } from '../kinds.js';
import { isAllowedWebFile, isIgnoredName, isIgnoredPath } from '../names.js';
import { state } from '../state.js';

// What a read found of one file: its version, its value in the files map (a
// media file as the File itself, a Blob typed by the browser; any other as its
// text, storage/decode.js: no leading byte-order mark, U+FFFD for what is not
// UTF-8) and the bytes that the text would not give back
// (storage/file-bytes.js), so that nothing writes the file changed until the
// pupil edits it.
/** @typedef {{ version: import('./folder-handles.js').FolderFileVersion, value: string | Blob, original: import('./file-bytes.js').OriginalBytes | null }} KnownFolderFile */

/**
 * @param {string} path
 * @param {File} file
 * @param {Map<string, KnownFolderFile>} known
 * @returns {Promise<KnownFolderFile>}
 */
async function folderFileNow(path, file, known) {
  const version = folderFileVersion(file);
  const was = known.get(path);
  if (was && was.version.size === version.size && was.version.modified === version.modified) return was;
  if (isMediaFile(path)) return { version, value: file, original: null };
  const bytes = new Uint8Array(await file.arrayBuffer());
  return { version, value: decodeFileBytes(path, bytes), original: originalBytesOf(path, bytes) };
}

// Reads the files below `dir` (the project's folder, or one of its folders at
// `prefix`) into `found`, one file at a time. The first failure ends the walk;
// what was read before it stays in `found`.
/**
 * @param {Map<string, KnownFolderFile>} found
 * @param {Map<string, KnownFolderFile>} known what earlier reads found
 * @param {FileSystemDirectoryHandle} [dir]
 * @param {string} [prefix] the path of `dir` in the project
 * @returns {Promise<void>}
 */
export async function walkProjectFolder(found, known, dir = state.projectDirHandle, prefix = '') {
  /** @type {[string, FileSystemHandle][]} */
  const entries = [];
  // The type library has no iteration of a folder's entries.
  for await (const entry of /** @type {any} */ (dir).values()) entries.push([prefix ? `${prefix}/${entry.name}` : entry.name, entry]);
  // A folder's files are all asked for at once: each answer is a trip to the
  // browser's own process, and one after another they cost a large folder
  // far more than its changed files' reads.
  const asked = entries.map(([path, entry]) =>
    entry.kind === 'file' && !isIgnoredPath(path) && isAllowedWebFile(path)
      ? /** @type {FileSystemFileHandle} */ (entry).getFile()
      : null,
  );
  // Settled here, not left to reject unheard where an earlier entry ends the walk.
  for (const answer of asked) answer?.catch(() => {});
  for (const [i, [path, entry]] of entries.entries()) {
    if (entry.kind === 'directory') {
      if (!isIgnoredName(entry.name)) await walkProjectFolder(found, known, /** @type {FileSystemDirectoryHandle} */ (entry), path);
    } else if (asked[i]) {
      found.set(path, await folderFileNow(path, await asked[i], known));
    }
  }
}

// Whether the paths can be looked up one by one: not when one of them names,
// in other letters' case only, another of them or a file or folder that the
// last read found. On a disk that ignores case (Windows, macOS) both names
// would answer to one file, and only the folder's own listing says which
// name it has now.
/**
 * @param {Map<string, KnownFolderFile>} known
 * @param {Iterable<string>} paths
 * @returns {boolean}
 */
export function lookedUpOneByOne(known, paths) {
  /** @type {Map<string, string>} */
  const byCase = new Map();
  const differs = (/** @type {string} */ path) => {
    const lower = path.toLowerCase();
    const seen = byCase.get(lower);
    if (seen === undefined) byCase.set(lower, path);
    return seen !== undefined && seen !== path;
  };
  for (const path of known.keys()) {
    const segments = path.split('/');
    for (let i = 1; i <= segments.length; i++) differs(segments.slice(0, i).join('/'));
  }
  for (const path of paths) if (differs(path)) return false;
  return true;
}

// Brings `found`, which holds the project as `known` (the last read), up to
// date at the paths that may have changed since: each is looked up again; a
// file is read when its size or time moved, a folder is walked whole, and a
// path that is gone leaves with all below it. A path below another one of
// the set is the other's to look at. The first failure ends the recheck;
// what was brought up to date before it stays in `found`.
/**
 * @param {Map<string, KnownFolderFile>} found
 * @param {Map<string, KnownFolderFile>} known
 * @param {Iterable<string>} paths
 * @returns {Promise<void>}
 */
export async function recheckProjectPaths(found, known, paths) {
  const set = new Set(paths);
  const coveredAbove = (/** @type {string} */ path) =>
    path.split('/').slice(0, -1).some((_, i, segments) => set.has(segments.slice(0, i + 1).join('/')));
  for (const path of set) {
    if (isIgnoredPath(path) || coveredAbove(path)) continue;
    const entry = await entryAt(path);
    dropBelow(found, `${path}/`);
    if (entry?.kind === 'file') {
      if (isAllowedWebFile(path)) found.set(path, await folderFileNow(path, await /** @type {FileSystemFileHandle} */ (entry).getFile(), known));
      continue;
    }
    found.delete(path);
    if (entry?.kind === 'directory') await walkProjectFolder(found, known, /** @type {FileSystemDirectoryHandle} */ (entry), path);
  }
}

/**
 * @param {Map<string, KnownFolderFile>} found
 * @param {string} prefix
 */
function dropBelow(found, prefix) {
  for (const path of found.keys()) if (path.startsWith(prefix)) found.delete(path);
}

// The entry at the path below the project's folder, or null when nothing is
// there (or a file stands where the path has a folder).
/**
 * @param {string} path
 * @returns {Promise<FileSystemHandle | null>}
 */
async function entryAt(path) {
  const segments = path.split('/');
  const name = /** @type {string} */ (segments.pop());
  let dir = state.projectDirHandle;
  try {
    for (const segment of segments) dir = await dir.getDirectoryHandle(segment);
    return await findEntry(dir, name);
  } catch (error) {
    if (['notFound', 'typeMismatch'].includes(failureOf(error).kind)) return null;
    // A name the browser refuses to look up (one ending in "~", as an editor's
    // backup beside the file it saves) is still listed by its folder.
    if (error instanceof TypeError) return listedEntryAt(path);
    throw error;
  }
}

// The entry at the path, found in each folder's listing by its exact name.
/**
 * @param {string} path
 * @returns {Promise<FileSystemHandle | null>}
 */
async function listedEntryAt(path) {
  /** @type {FileSystemHandle} */
  let entry = state.projectDirHandle;
  for (const segment of path.split('/')) {
    if (entry.kind !== 'directory') return null;
    let next = null;
    for await (const child of /** @type {any} */ (entry).values()) {
      if (child.name === segment) {
        next = child;
        break;
      }
    }
    if (!next) return null;
    entry = next;
  }
  return entry;
}
