// A writer of the listing's binary form, made here from its layout, for the tests of the
// page's reading of it.

// [path, bytes, version?][] -> ArrayBuffer in the program's layout; a version is
// { modified, hash } (hash as 16 hex digits), both zero when left out.
export function encodeListingReply(files) {
  const paths = files.map(([path]) => Buffer.from(path, 'utf8'));
  const head = Buffer.alloc(8 + 12 * files.length);
  head.write('OVLB', 0, 'latin1');
  head.writeUInt32LE(files.length, 4);
  files.forEach(([, bytes], i) => {
    head.writeUInt32LE(paths[i].length, 8 + 12 * i);
    head.writeBigUInt64LE(BigInt(bytes.length), 12 + 12 * i);
  });
  const versions = Buffer.alloc(16 * files.length);
  files.forEach(([, , version = { modified: 0, hash: '0'.repeat(16) }], i) => {
    versions.writeBigInt64LE(BigInt(version.modified), 16 * i);
    versions.writeBigUInt64LE(BigInt(`0x${version.hash}`), 16 * i + 8);
  });
  const whole = Buffer.concat([head, ...paths, ...files.map(([, bytes]) => Buffer.from(bytes)), versions]);
  return whole.buffer.slice(whole.byteOffset, whole.byteOffset + whole.length);
}
