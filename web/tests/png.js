// Reads what the tests need of a PNG file without decoding its pixels.
import assert from 'node:assert/strict';

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// Width, height, bit depth and colour type (3 = palette, 6 = RGBA) of IHDR.
export function pngHeader(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], SIGNATURE, 'PNG signature');
  assert.equal(bytes.subarray(12, 16).toString('latin1'), 'IHDR');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20), bitDepth: bytes[24], colourType: bytes[25] };
}

// The chunk types in file order ("IHDR", "PLTE", "tRNS", "IDAT", ..., "IEND").
export function pngChunkTypes(bytes) {
  const types = [];
  for (let at = 8; at + 8 <= bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    types.push(bytes.subarray(at + 4, at + 8).toString('latin1'));
    at += 12 + length;
  }
  return types;
}
