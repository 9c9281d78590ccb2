// @ts-check
// How many entries an archive holds, found from its end record before the
// archive library reads it. The library makes an object for every record of
// the central directory before anything can be refused, so an archive of a
// million empty entries holds the page for many seconds and a gigabyte of
// memory; these few reads take a moment whatever the archive holds.
//
// The library takes the last end record of the whole archive, and the ZIP64
// one when a field of it is full; it then reads central records one after
// another for as long as their signature is there, whatever count the end
// record states. So both are looked at here the same way: the stated count,
// and the records really found from where the library starts, counted only
// until one past the limit.

const END_RECORD = 0x06054b50;
const ZIP64_LOCATOR = 0x07064b50;
const ZIP64_END_RECORD = 0x06064b50;
const CENTRAL_RECORD = 0x02014b50;

// Fixed parts: a central record before its name, extra field and comment;
// the ZIP64 locator; the part of a ZIP64 end record its own size leaves out.
const CENTRAL_RECORD_BYTES = 46;
const ZIP64_LOCATOR_BYTES = 20;
const ZIP64_END_RECORD_LEAD_BYTES = 12;

const FULL_16 = 0xffff;
const FULL_32 = 0xffffffff;

/**
 * @param {Uint8Array} bytes
 * @param {number} at
 */
function u16(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

/**
 * @param {Uint8Array} bytes
 * @param {number} at
 */
function u32(bytes, at) {
  return (u16(bytes, at) | (u16(bytes, at + 2) << 16)) >>> 0;
}

// Numbers past 2^53 lose their last digits, which changes no comparison made
// here with a count or an offset inside the archive.
/**
 * @param {Uint8Array} bytes
 * @param {number} at
 */
function u64(bytes, at) {
  return u32(bytes, at) + u32(bytes, at + 4) * 2 ** 32;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} at
 * @param {number} signature
 */
function hasSignature(bytes, at, signature) {
  return at >= 0 && at + 4 <= bytes.length && u32(bytes, at) === signature;
}

/**
 * @param {Uint8Array} bytes
 * @param {number} signature
 */
function lastIndexOfSignature(bytes, signature) {
  const [b0, b1, b2, b3] = [signature & 0xff, (signature >>> 8) & 0xff, (signature >>> 16) & 0xff, signature >>> 24];
  for (let at = bytes.length - 4; at >= 0; at -= 1) {
    if (bytes[at] === b0 && bytes[at + 1] === b1 && bytes[at + 2] === b2 && bytes[at + 3] === b3) return at;
  }
  return -1;
}

/**
 * What the end records say: the stated count, where the central directory
 * starts and how long it is, and where the records that end the archive
 * begin. Null when there is no end record to read (the library then refuses
 * the archive itself).
 * @param {Uint8Array} bytes
 * @returns {{ count: number, offset: number, size: number, tailAt: number } | null}
 */
function readEndRecords(bytes) {
  const end = lastIndexOfSignature(bytes, END_RECORD);
  if (end < 0 || end + 22 > bytes.length) return null;
  const fields = {
    count: Math.max(u16(bytes, end + 8), u16(bytes, end + 10)),
    size: u32(bytes, end + 12),
    offset: u32(bytes, end + 16),
    tailAt: end,
  };
  const full =
    u16(bytes, end + 4) === FULL_16 ||
    u16(bytes, end + 6) === FULL_16 ||
    u16(bytes, end + 8) === FULL_16 ||
    u16(bytes, end + 10) === FULL_16 ||
    fields.size === FULL_32 ||
    fields.offset === FULL_32;
  if (!full) return fields;

  // A full field is a mark that the ZIP64 record holds the value; without
  // that record the library refuses the archive.
  const locator = lastIndexOfSignature(bytes, ZIP64_LOCATOR);
  if (locator < 0 || locator + ZIP64_LOCATOR_BYTES > bytes.length) return null;
  let record = u64(bytes, locator + 8);
  if (!hasSignature(bytes, record, ZIP64_END_RECORD)) record = lastIndexOfSignature(bytes, ZIP64_END_RECORD);
  if (record < 0 || record + 56 > bytes.length) return null;
  const recordSize = u64(bytes, record + 4);
  return {
    count: Math.max(u64(bytes, record + 24), u64(bytes, record + 32)),
    size: u64(bytes, record + 40),
    offset: u64(bytes, record + 48),
    // Where the library expects the directory to end: before the ZIP64 end
    // record and its locator.
    tailAt: end - ZIP64_LOCATOR_BYTES - ZIP64_END_RECORD_LEAD_BYTES - recordSize,
  };
}

/**
 * The number of entries the archive library would make objects for, as far
 * as it matters: the larger of the count the end record states and the
 * central records found one after another, these counted only until there
 * are more than `limit`. Zero when the archive has no end record.
 * @param {Uint8Array} bytes the whole archive
 * @param {number} limit
 * @returns {number}
 */
export function archiveEntryCount(bytes, limit) {
  const records = readEndRecords(bytes);
  if (!records) return 0;
  // Bytes before the directory's stated place (a program glued in front, as
  // in a self-extracting archive) move every offset; the library does the same.
  const shift = Math.max(0, records.tailAt - (records.offset + records.size));
  let at = records.offset + shift;
  let found = 0;
  while (found <= limit && at + CENTRAL_RECORD_BYTES <= bytes.length && hasSignature(bytes, at, CENTRAL_RECORD)) {
    found += 1;
    at += CENTRAL_RECORD_BYTES + u16(bytes, at + 28) + u16(bytes, at + 30) + u16(bytes, at + 32);
  }
  return Math.max(records.count, found);
}
