// Reads what the tests need of a PNG file: its header and chunks, and the
// pixels of the kind of PNG a browser's screenshot is.
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';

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

// Bytes per pixel of the 8-bit colour types: grey, RGB, grey + alpha, RGBA.
const CHANNELS = { 0: 1, 2: 3, 4: 2, 6: 4 };

function paeth(left, up, upLeft) {
  const guess = left + up - upLeft;
  const toLeft = Math.abs(guess - left);
  const toUp = Math.abs(guess - up);
  const toUpLeft = Math.abs(guess - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// The pixels of an 8-bit, non-interlaced PNG (what Chromium's screenshots are),
// as RGBA bytes, row after row.
export function decodePng(bytes) {
  const { width, height, bitDepth, colourType } = pngHeader(bytes);
  const channels = CHANNELS[colourType];
  assert.ok(bitDepth === 8 && channels, `PNG of bit depth ${bitDepth}, colour type ${colourType}`);
  assert.equal(bytes[28], 0, 'PNG not interlaced');
  const data = [];
  for (let at = 8; at + 8 <= bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    if (bytes.subarray(at + 4, at + 8).toString('latin1') === 'IDAT') data.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  const none = Buffer.alloc(stride);
  // One filter per row, so the loop over its bytes is chosen once: a screenshot
  // has over a million pixels, and the test decodes two for each picture.
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const source = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = rows.subarray(y * stride, (y + 1) * stride);
    const above = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : none;
    assert.ok(filter <= 4, `PNG row filter ${filter}`);
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? row[x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = above[x];
      else if (filter === 3) predicted = (left + above[x]) >> 1;
      else if (filter === 4) predicted = paeth(left, above[x], x >= channels ? above[x - channels] : 0);
      row[x] = (source[x] + predicted) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  const grey = channels < 3;
  const alpha = channels === 2 || channels === 4;
  for (let pixel = 0, from = 0, to = 0; pixel < width * height; pixel += 1, from += channels, to += 4) {
    rgba[to] = rows[from];
    rgba[to + 1] = grey ? rows[from] : rows[from + 1];
    rgba[to + 2] = grey ? rows[from] : rows[from + 2];
    rgba[to + 3] = alpha ? rows[from + channels - 1] : 255;
  }
  return { width, height, rgba };
}
