// Bytes as base64 for the native commands: the same text as Node's encoder,
// whatever the chunk the bytes are taken in (a chunk that does not divide
// the bytes, or one smaller than a base64 group, must not show in the text).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { base64Of } from '../../src/workspace/storage/base64.js';

test('base64 of bytes, taken in chunks of any size', () => {
  const all = Uint8Array.from({ length: 256 }, (_, i) => i);
  const samples = [
    new Uint8Array(0),
    Uint8Array.of(0xef, 0xbb, 0xbf),
    Uint8Array.of(0xbe, 0xc8, 0xb3, 0xe7),
    Uint8Array.of(0),
    all,
    all.subarray(7, 200),
  ];
  for (const bytes of samples) {
    const want = Buffer.from(bytes).toString('base64');
    for (const chunk of [undefined, 1, 2, 3, 5, 64]) {
      assert.equal(base64Of(bytes, chunk), want, `${bytes.length} bytes in chunks of ${chunk ?? 'the default'}`);
    }
  }
  // A file of some megabytes: more bytes than one call may take as arguments.
  const large = new Uint8Array(4 << 20).fill(0xbe);
  assert.equal(base64Of(large), Buffer.from(large).toString('base64'));
});
