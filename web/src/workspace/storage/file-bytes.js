// @ts-check
// A text file's bytes as they came, kept beside its text where the text
// alone would not give them back: a UTF-8 file that begins with a byte-order
// mark (the decoder drops the mark, so that the editor and the preview never
// see it), and a file that is not UTF-8 at all (EUC-KR, say, whose letters
// decode as U+FFFD). Until the pupil edits such a file, whatever writes it
// out (the browser record, a backup and its restore, the ZIP export) writes
// these bytes. Once edited, its text is written as UTF-8, with the mark again
// when the file had one. Free of the page, so that tests run it alone.

/**
 * bytes: the file's bytes as they came, or null once the pupil has edited
 * it; bom: they began with a UTF-8 byte-order mark; utf8: they were valid
 * UTF-8.
 * @typedef {{ bytes: Uint8Array | null, bom: boolean, utf8: boolean }} OriginalBytes
 */

const BOM = Uint8Array.of(0xef, 0xbb, 0xbf);
const strictUtf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const encoder = new TextEncoder();

/** @param {Uint8Array} bytes */
function startsWithBom(bytes) {
  return bytes.length >= 3 && bytes[0] === BOM[0] && bytes[1] === BOM[1] && bytes[2] === BOM[2];
}

/** @param {Uint8Array} bytes */
function isUtf8(bytes) {
  try {
    strictUtf8.decode(bytes);
    return true;
  } catch {
    return false;
  }
}

// What must be kept of a text file's bytes, or null when its decoded text
// gives them back as they are.
/**
 * @param {Uint8Array} bytes
 * @returns {OriginalBytes | null}
 */
export function originalOf(bytes) {
  const bom = startsWithBom(bytes);
  const utf8 = isUtf8(bytes);
  if (!bom && utf8) return null;
  return { bytes: Uint8Array.from(bytes), bom, utf8 };
}

// What stays known of a file once the pupil has edited its text: only its
// mark, which an edit does not take away.
/**
 * @param {OriginalBytes | null | undefined} original
 * @returns {OriginalBytes | null}
 */
export function afterEdit(original) {
  return original?.bom ? { bytes: null, bom: true, utf8: true } : null;
}

// The same for a map of originals by path (state.fileOriginals): the file
// at path is now written from its text.
/**
 * @param {Record<string, OriginalBytes>} originals
 * @param {string} path
 */
export function noteEdited(originals, path) {
  const edited = afterEdit(originals[path]);
  if (edited) originals[path] = edited;
  else delete originals[path];
}

// The content to write for a file whose value in the files map is `value`:
// its original bytes when it has them, its text as UTF-8 with the mark when
// it had one, else the value as it is (text, or a media file's Blob).
/**
 * @param {string | Blob} value
 * @param {OriginalBytes | null | undefined} original
 * @returns {string | Blob | Uint8Array}
 */
export function contentToWrite(value, original) {
  if (original?.bytes) return original.bytes;
  if (original?.bom && typeof value === 'string') {
    const text = encoder.encode(value);
    const bytes = new Uint8Array(BOM.length + text.length);
    bytes.set(BOM);
    bytes.set(text, BOM.length);
    return bytes;
  }
  return value;
}

// The same for a text file, saved, created or restored: never a media
// file's Blob, so the content is text or bytes.
/**
 * @param {string} text
 * @param {OriginalBytes | null | undefined} original
 * @returns {string | Uint8Array}
 */
export function textToWrite(text, original) {
  return /** @type {string | Uint8Array} */ (contentToWrite(text, original));
}
