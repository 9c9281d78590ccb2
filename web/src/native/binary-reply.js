// @ts-check
// The binary form of a listing, as the desktop program sends a large reply: the files'
// bytes as they are, where JSON text would spell every byte as a number. Layout, every
// number little-endian:
//   "OVLB"                          4 bytes, marks the form
//   count                           u32, the number of entries
//   count records                   u32 path size, u64 content size
//   the paths                       UTF-8, back to back, in entry order
//   the contents                    back to back, in entry order
//   count versions                  i64 modification time (ms since the epoch), u64
//                                   content hash, in entry order
// Decoded into the listing's usual shape, each file's bytes a Uint8Array view on the one
// buffer (nothing is copied), and each file's version as a save's answer gives it:
// { size, modified, hash } with the hash as 16 hex digits, handed back with the next save.

const MARK = [0x4f, 0x56, 0x4c, 0x42]; // "OVLB"
const RECORD_SIZE = 12;
const VERSION_SIZE = 16;
const paths = new TextDecoder('utf-8');

/** @typedef {{ size: number, modified: number, hash: string }} FileVersion */

/**
 * @param {ArrayBuffer} buffer
 * @returns {{ path: string, bytes: Uint8Array, version: FileVersion }[]}
 */
export function decodeListingReply(buffer) {
  const view = new DataView(buffer);
  const damaged = (what) => `the listing reply is damaged: ${what}`;
  if (buffer.byteLength < 8 || MARK.some((b, i) => view.getUint8(i) !== b)) throw damaged('no mark');
  const count = view.getUint32(4, true);
  let at = 8;
  if (count > (buffer.byteLength - at) / RECORD_SIZE) throw damaged('cut short');
  const sizes = [];
  for (let i = 0; i < count; i++, at += RECORD_SIZE) {
    const bytes = view.getBigUint64(at + 4, true);
    if (bytes > BigInt(buffer.byteLength)) throw damaged('cut short');
    sizes.push([view.getUint32(at, true), Number(bytes)]);
  }
  const take = (size) => {
    if (size > buffer.byteLength - at) throw damaged('cut short');
    const part = new Uint8Array(buffer, at, size);
    at += size;
    return part;
  };
  const entries = sizes.map(([pathSize]) => ({
    path: paths.decode(take(pathSize)),
    bytes: new Uint8Array(0),
    version: { size: 0, modified: 0, hash: '' },
  }));
  sizes.forEach(([, size], i) => {
    entries[i].bytes = take(size);
  });
  if (count * VERSION_SIZE > buffer.byteLength - at) throw damaged('cut short');
  for (const entry of entries) {
    entry.version = {
      size: entry.bytes.length,
      modified: Number(view.getBigInt64(at, true)),
      hash: view.getBigUint64(at + 8, true).toString(16).padStart(16, '0'),
    };
    at += VERSION_SIZE;
  }
  if (at !== buffer.byteLength) throw damaged('bytes after the versions');
  return entries;
}
