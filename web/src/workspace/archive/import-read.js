// @ts-check
// Reading what an import brings: the entries of a ZIP archive or the chosen
// files, as sources named as they were stored, then the files map of the
// new project. Only kept entries are read, one at a time, and the limits are
// counted from the bytes as they come out, so an archive that lies about its
// sizes is stopped while it unpacks. Free of the page, so tests run it with
// the archive library alone.
import { decodeFileBytes, originalBytesOf } from '../storage/decode.js';
import {
  commonFolder,
  entryName,
  IMPORT_LIMITS,
  importLimitError,
  misleadingNameReason,
  nameClashKey,
  projectPathOf,
} from './import-rules.js';
import { archiveEntryCount } from './end-record.js';

/**
 * One entry of an archive or one chosen file: its name with '/' for every
 * '\', the name exactly as stored (what the pupil is shown of an entry left
 * out), and its bytes, or null when there are more than `maxBytes`.
 * @typedef {{ name: string, stored: string, read: (maxBytes: number) => Promise<Uint8Array | null> }} ImportSource
 */

function joined(chunks, size) {
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

// Unpacks one archive entry chunk by chunk. Resolves with its bytes, or with
// null as soon as more than `maxBytes` came out (the rest is never unpacked).
function unpack(entry, maxBytes) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    let settled = false;
    const stream = entry.internalStream('uint8array');
    stream
      .on('data', (chunk) => {
        if (settled) return;
        size += chunk.length;
        if (size > maxBytes) {
          settled = true;
          stream.pause();
          resolve(null);
          return;
        }
        chunks.push(chunk);
      })
      .on('error', (error) => {
        if (settled) return;
        settled = true;
        reject(error);
      })
      .on('end', () => {
        if (settled) return;
        settled = true;
        resolve(joined(chunks, size));
      })
      .resume();
  });
}

// The archive's file entries (folders left out) in archive order, each as
// { name, stored, read(maxBytes) }.
//
// The library resolves '.' and '..' in names while it reads an archive and
// keeps one entry per resolved name, so "site/x/../index.html" would land as
// "site/index.html" and replace that file. Its reader adds every entry
// through the archive object's own `file`, the entry's stored name following
// at once as `unsafeOriginalName`; a wrapper on this one object keeps every
// entry as it is added, before a later one can replace it.
/**
 * @param {any} JSZip the archive library's constructor
 * @param {Blob | ArrayBuffer | Uint8Array} data
 * @param {import('./import-rules.js').ImportLimits} [limits]
 * @returns {Promise<ImportSource[]>}
 */
export async function archiveSources(JSZip, data, limits = IMPORT_LIMITS) {
  if (data instanceof Blob && data.size > limits.archiveBytes) throw importLimitError('archiveBytes', limits);
  // Read once here and handed to the library as it is: the archive is in
  // memory once, as when the library reads the file itself.
  const bytes = data instanceof Uint8Array ? data : new Uint8Array(data instanceof Blob ? await data.arrayBuffer() : data);
  if (archiveEntryCount(bytes, limits.entries) > limits.entries) throw importLimitError('entries', limits);
  const zip = new JSZip();
  const added = [];
  let count = 0;
  const addFile = zip.file;
  zip.file = function file(name, ...rest) {
    const result = addFile.call(this, name, ...rest);
    if (rest.length > 0) {
      count += 1;
      if (!rest[1]?.dir) added.push(this.files[name]);
    }
    return result;
  };
  try {
    await zip.loadAsync(bytes);
  } finally {
    delete zip.file;
  }
  if (count > limits.entries) throw importLimitError('entries', limits);
  return added.map((entry) => ({
    name: entryName(entry.unsafeOriginalName ?? entry.name),
    stored: String(entry.unsafeOriginalName ?? entry.name),
    read: (maxBytes) => unpack(entry, maxBytes),
  }));
}

// Chosen files as sources: the relative path when the browser gives one,
// else the name. A file's size is known before it is read.
/**
 * @param {Iterable<File>} files
 * @returns {ImportSource[]}
 */
export function fileSources(files) {
  return [...files].map((file) => ({
    name: entryName(file.webkitRelativePath || file.name),
    stored: file.webkitRelativePath || file.name,
    read: async (maxBytes) => (file.size > maxBytes ? null : new Uint8Array(await file.arrayBuffer())),
  }));
}

// Reads the kept sources into a new files map (path to text or Blob).
// Of names that one disk or another would hold as one file (the same name,
// or one that differs only in letter case or in how its letters are
// composed) the first is kept; those and names that cannot be written out or
// that read as something else are listed in `leftOut`, in archive order.
// Resolves with the common folder ('' when none), the map, that list and the
// original bytes of the text files whose text would not give them back
// (storage/file-bytes.js);
// rejects with an importLimitError when the sources go past a limit, having
// kept nothing.
/**
 * @param {ImportSource[]} sources
 * @param {import('./import-rules.js').ImportLimits} [limits]
 * @returns {Promise<{ folder: string, files: import('../storage/decode.js').ProjectFiles, leftOut: import('./import-rules.js').LeftOutName[], originals: Record<string, import('../storage/file-bytes.js').OriginalBytes> }>}
 */
export async function collectImport(sources, limits = IMPORT_LIMITS) {
  if (sources.length > limits.entries) throw importLimitError('entries', limits);
  const folder = commonFolder(sources.map((source) => source.name));
  const files = Object.create(null);
  /** @type {import('./import-rules.js').LeftOutName[]} */
  const leftOut = [];
  /** @type {Map<string, string>} */
  const keptByKey = new Map();
  const originals = Object.create(null);
  let total = 0;
  for (const source of sources) {
    const path = projectPathOf(source.name, folder);
    if (!path) continue;
    const reason = misleadingNameReason(path);
    if (reason) {
      leftOut.push({ name: source.stored, reason });
      continue;
    }
    const key = nameClashKey(path);
    const kept = keptByKey.get(key);
    if (kept !== undefined) {
      leftOut.push({ name: source.stored, reason: 'clash', kept });
      continue;
    }
    keptByKey.set(key, source.stored);
    const remaining = limits.totalBytes - total;
    const bytes = await source.read(Math.min(limits.entryBytes, remaining));
    if (bytes === null) {
      throw limits.entryBytes < remaining ? importLimitError('entryBytes', limits, path) : importLimitError('totalBytes', limits);
    }
    total += bytes.length;
    files[path] = decodeFileBytes(path, bytes);
    const original = originalBytesOf(path, bytes);
    if (original) originals[path] = original;
    else delete originals[path];
  }
  return { folder, files, leftOut, originals };
}
