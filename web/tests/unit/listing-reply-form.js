// A writer of the listing's binary form, made here from its layout, for the tests of the
// page's reading of it.

// [path, bytes][] -> ArrayBuffer in the program's layout.
export function encodeListingReply(files) {
  const paths = files.map(([path]) => Buffer.from(path, 'utf8'));
  const head = Buffer.alloc(8 + 12 * files.length);
  head.write('OVLB', 0, 'latin1');
  head.writeUInt32LE(files.length, 4);
  files.forEach(([, bytes], i) => {
    head.writeUInt32LE(paths[i].length, 8 + 12 * i);
    head.writeBigUInt64LE(BigInt(bytes.length), 12 + 12 * i);
  });
  const whole = Buffer.concat([head, ...paths, ...files.map(([, bytes]) => Buffer.from(bytes))]);
  return whole.buffer.slice(whole.byteOffset, whole.byteOffset + whole.length);
}
