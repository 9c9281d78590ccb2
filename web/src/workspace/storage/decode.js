// @ts-check
// Turns the file entries of a desktop listing (path and the file's bytes, a
// Uint8Array view from the desktop program, or an array of byte values) into
// the values of the files map: a Blob typed by extension for a
// media file, UTF-8 text for every other file.
import { contentTypeFor } from '../content-types.js';
import { originalOf } from './file-bytes.js';
import { isMediaFile } from '../kinds.js';

// Invalid sequences become U+FFFD and a leading byte-order mark is dropped
// (the decoder's defaults, stated here because the page relies on them).
const utf8 = new TextDecoder('utf-8', { fatal: false, ignoreBOM: false });

/** A project's files: path to the text, or to a Blob of its media type for media. @typedef {Record<string, string | Blob>} ProjectFiles */

/**
 * @param {string} path
 * @param {ArrayLike<number>} bytes the file's bytes as the listing gives them
 * @returns {string | Blob}
 */
export function decodeFileBytes(path, bytes) {
  // A view is taken as it is: the Blob copies its bytes, the decoder only reads them.
  const data = bytes instanceof Uint8Array ? bytes : Uint8Array.from(bytes);
  // The listing's views lie on a plain ArrayBuffer, never a shared one.
  if (isMediaFile(path)) return new Blob([/** @type {Uint8Array<ArrayBuffer>} */ (data)], { type: contentTypeFor(path) });
  return utf8.decode(data);
}

// The original bytes of a text file whose text would not give them back
// (storage/file-bytes.js), or null; always null for a media file, whose Blob holds
// its bytes.
/**
 * @param {string} path
 * @param {ArrayLike<number>} bytes
 * @returns {import('./file-bytes.js').OriginalBytes | null}
 */
export function originalBytesOf(path, bytes) {
  if (isMediaFile(path)) return null;
  return originalOf(bytes instanceof Uint8Array ? bytes : Uint8Array.from(bytes));
}

// A new files map, one entry per listed file in listing order. When
// `originals` is given, the original bytes of each file that needs them are
// put into it by path.
/**
 * @param {{ path: string, bytes: ArrayLike<number> }[]} entries
 * @param {Record<string, import('./file-bytes.js').OriginalBytes> | null} [originals]
 * @returns {ProjectFiles}
 */
export function filesFromListing(entries, originals = null) {
  const files = Object.create(null);
  for (const entry of entries) {
    files[entry.path] = decodeFileBytes(entry.path, entry.bytes);
    const original = originals ? originalBytesOf(entry.path, entry.bytes) : null;
    if (original) originals[entry.path] = original;
  }
  return files;
}
