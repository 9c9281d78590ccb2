// @ts-check
// What an import may take into a new browser project: which project path an
// entry of a ZIP archive (or a chosen file) becomes, or none, and how much
// may be unpacked. Pure text and number rules, without the page or the
// archive library, so that they are tested alone.
//
// A name from an archive is outside input: it is judged as stored in the
// archive, and an entry is left out when its path could not be a file of a
// project folder in every mode, so that the project can be exported again
// and opened as a folder anywhere.
import { isAllowedWebFile, isIgnoredPath } from '../names.js';

const MIB = 1024 * 1024;

/** The name of one limit of an import. @typedef {'archiveBytes' | 'totalBytes' | 'entryBytes' | 'entries'} ImportLimit */
/** The limits of an import (IMPORT_LIMITS, or smaller ones in tests). @typedef {Readonly<Record<ImportLimit, number>>} ImportLimits */

// An archive is read whole, and every file it holds is kept in memory and
// then in one IndexedDB record; a few hundred kilobytes of zeros unpack into
// hundreds of megabytes. The sizes are counted from the bytes really
// unpacked, never from the sizes the archive claims. Tests pass small ones.
/** @type {ImportLimits} */
export const IMPORT_LIMITS = Object.freeze({
  // The chosen ZIP file itself; it is read into memory before anything else.
  archiveBytes: 256 * MIB,
  // Every file kept, unpacked, together.
  totalBytes: 256 * MIB,
  // One file, unpacked: a short video fits, a disk image does not.
  entryBytes: 100 * MIB,
  // Entries of the archive (or chosen files), whatever becomes of them: each
  // costs an object before any rule can leave it out.
  entries: 10_000,
});

// A name part that a folder on a common disk refuses or changes: a control
// character or one of the characters some systems reserve, a trailing dot or
// blank (dropped by such systems, so two names would become one), or a
// reserved device name. The same rules as a new project's folder name.
const FORBIDDEN_CHARACTERS = /[<>:"|?*\u0000-\u001f\u007f]/;
const RESERVED_DEVICE_NAME = /^(?:con|prn|aux|nul|com[1-9]|lpt[1-9])(?:\.[\s\S]*)?$/i;
// "C:" and the like at the start: a name that means another drive.
const DRIVE_PREFIX = /^[A-Za-z]:/;

// The name with every '\' turned into '/'.
/**
 * @param {unknown} name
 * @returns {string}
 */
export function entryName(name) {
  return String(name).replaceAll('\\', '/');
}

// The non-empty parts of a path between '/'.
/**
 * @param {unknown} path
 * @returns {string[]}
 */
export function pathSegments(path) {
  return String(path).split('/').filter((segment) => segment !== '');
}

// The first segment shared by every name, when the first name has at least
// two segments; else ''.
/**
 * @param {string[]} names
 * @returns {string}
 */
export function commonFolder(names) {
  if (names.length === 0) return '';
  const first = pathSegments(names[0]);
  if (first.length < 2) return '';
  const folder = first[0];
  return names.every((name) => pathSegments(name)[0] === folder) ? folder : '';
}

function isFolderSafeSegment(segment) {
  if (segment === '.' || segment === '..') return false;
  if (FORBIDDEN_CHARACTERS.test(segment) || /[. ]$/.test(segment)) return false;
  return !RESERVED_DEVICE_NAME.test(segment);
}

// The project path of an entry named `name` (already through entryName), or
// '' when the entry is left out: an absolute or drive name, an empty path
// once the common folder is dropped, a '.' or '..' segment, an ignored path,
// a type that is not allowed, or a part that a folder would refuse.
/**
 * @param {string} name
 * @param {string} [folder]
 * @returns {string}
 */
export function projectPathOf(name, folder = '') {
  if (name.startsWith('/') || DRIVE_PREFIX.test(name)) return '';
  const segments = pathSegments(name);
  if (folder && segments[0] === folder) segments.shift();
  if (segments.length === 0 || !segments.every(isFolderSafeSegment)) return '';
  const path = segments.join('/');
  return isIgnoredPath(path) || !isAllowedWebFile(path) ? '' : path;
}

// The longest name of a file or folder that common disks take, in bytes of
// UTF-8: a longer one cannot be written out when the project is exported
// and opened as a folder.
export const NAME_BYTES_LIMIT = 255;

// Characters that turn the direction of the text after them: "gpj.exe"
// behind U+202E reads as "exe.jpg". A name holding one shows something other
// than what it is.
const DIRECTION_CONTROLS = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/;

/** Why a kept name is left out after all. @typedef {'long' | 'direction' | 'clash'} LeftOutReason */
/** An entry left out by the name rules: its name, why, and for a clash the name kept. @typedef {{ name: string, reason: LeftOutReason, kept?: string }} LeftOutName */

// Why a project path cannot be kept as a name on every disk ('' when it can):
// a part longer than `maxBytes`, or a character that turns the text's
// direction.
/**
 * @param {string} path
 * @param {number} [maxBytes]
 * @returns {'' | 'long' | 'direction'}
 */
export function misleadingNameReason(path, maxBytes = NAME_BYTES_LIMIT) {
  const encoder = new TextEncoder();
  if (pathSegments(path).some((segment) => encoder.encode(segment).length > maxBytes)) return 'long';
  return DIRECTION_CONTROLS.test(path) ? 'direction' : '';
}

// What two names are compared by: disks that ignore letter case, or that
// store names in one normal form, hold "Index.html" and "index.html", or a
// name written in composed and in decomposed letters, as one file. Upper
// then lower case folds the letters that lower case alone leaves apart
// ("ß" and "SS").
/**
 * @param {string} path
 * @returns {string}
 */
export function nameClashKey(path) {
  return entryName(path).normalize('NFC').toUpperCase().toLowerCase().normalize('NFC');
}

// The pupil's text of one name left out, and why.
/**
 * @param {LeftOutName} item
 * @returns {string}
 */
export function leftOutReasonText(item) {
  switch (item.reason) {
    case 'long':
      return `이름이 ${NAME_BYTES_LIMIT}바이트보다 길어 폴더에 저장할 수 없습니다.`;
    case 'direction':
      return '글자 방향을 바꾸는 보이지 않는 문자가 들어 있어 실제와 다른 이름으로 보입니다.';
    default:
      return `먼저 나온 "${item.kept}" 파일과 같은 이름으로 저장되어 먼저 나온 파일만 가져옵니다.`;
  }
}

// A name as the pupil should read it: each direction control written out as
// its code, so the rest of the name shows in its own order.
/**
 * @param {string} name
 * @returns {string}
 */
export function visibleName(name) {
  return name.replace(new RegExp(DIRECTION_CONTROLS.source, 'g'), (mark) => `[U+${mark.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}]`);
}

// The archive's base name: the file name without a final ".zip" in any case.
/**
 * @param {unknown} fileName
 * @returns {string}
 */
export function archiveBaseName(fileName) {
  return String(fileName).replace(/\.zip$/i, '');
}

/**
 * @param {unknown} fileName
 * @returns {boolean}
 */
export function isZipFileName(fileName) {
  return String(fileName).toLowerCase().endsWith('.zip');
}

function sizeText(bytes) {
  const round = (value) => String(Math.round(value * 10) / 10);
  if (bytes >= MIB) return `${round(bytes / MIB)}MB`;
  if (bytes >= 1024) return `${round(bytes / 1024)}KB`;
  return `${bytes}바이트`;
}

// The Korean text of an import refused by a limit: `which` is the name of
// the limit, `path` the file that went past it (for entryBytes).
/**
 * @param {ImportLimit} which
 * @param {ImportLimits} [limits]
 * @param {string} [path]
 * @returns {string}
 */
export function importLimitMessage(which, limits = IMPORT_LIMITS, path = '') {
  const tail = ' 필요한 파일만 골라 다시 가져와 주세요.';
  switch (which) {
    case 'archiveBytes':
      return `ZIP 파일이 ${sizeText(limits.archiveBytes)}보다 커서 가져오지 않았습니다.${tail}`;
    case 'entries':
      return `파일이 ${limits.entries}개보다 많아 가져오지 않았습니다.${tail}`;
    case 'totalBytes':
      return `파일을 모두 풀면 ${sizeText(limits.totalBytes)}가 넘어 가져오지 않았습니다.${tail}`;
    default:
      return `"${path}" 파일이 ${sizeText(limits.entryBytes)}보다 커서 가져오지 않았습니다.${tail}`;
  }
}

// An Error whose message is the pupil's text; `importLimit` names the limit.
/**
 * @param {ImportLimit} which
 * @param {ImportLimits} [limits]
 * @param {string} [path]
 * @returns {Error & { importLimit: ImportLimit }}
 */
export function importLimitError(which, limits = IMPORT_LIMITS, path = '') {
  const error = /** @type {Error & { importLimit: ImportLimit }} */ (new Error(importLimitMessage(which, limits, path)));
  error.importLimit = which;
  return error;
}
