// The page's decoding of a listing in its binary form, against a writer of that form
// made from its layout (listing-reply-form.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodeListingReply } from '../../src/native/binary-reply.js';
import { filesFromListing } from '../../src/workspace/storage/decode.js';
import { encodeListingReply } from './listing-reply-form.js';

const encode = encodeListingReply;

const everyByte = Uint8Array.from({ length: 256 }, (_, i) => i);

test('listings decode to their paths and bytes, each a view on the one buffer', () => {
  const cases = [
    ['no files', []],
    ['an empty file', [['index.html', []]]],
    ['every byte value', [['img/all.png', everyByte]]],
    ['non-ASCII and nested paths, in order', [['css/가.css', [0xea, 0xb0, 0x80]], ['우리 반/소개.html', [60, 112, 62]], ['z.txt', []]]],
  ];
  for (const [what, files] of cases) {
    const buffer = encode(files);
    const entries = decodeListingReply(buffer);
    assert.deepEqual(entries.map((e) => [e.path, [...e.bytes]]), files.map(([p, b]) => [p, [...b]]), what);
    for (const entry of entries) {
      assert.ok(entry.bytes instanceof Uint8Array, what);
      assert.equal(entry.bytes.buffer, buffer, `${what}: a view, not a copy`);
    }
  }
});

// The version goes back to the program with the next save, which compares it with the
// disk: every digit of the hash and of a time past 2^32 ms must come through.
test('each entry carries its version: its size, time and hash as the program wrote them', () => {
  const entries = decodeListingReply(
    encode([
      ['a.html', [1, 2, 3], { modified: 1765870000123, hash: 'ffeeddccbbaa0099' }],
      ['b.css', [], { modified: -1, hash: '0000000000000001' }],
    ]),
  );
  assert.deepEqual(
    entries.map((e) => e.version),
    [
      { size: 3, modified: 1765870000123, hash: 'ffeeddccbbaa0099' },
      { size: 0, modified: -1, hash: '0000000000000001' },
    ],
  );
});

test('a damaged reply is refused with a plain string', () => {
  const good = new Uint8Array(encode([['a.html', [1, 2, 3]]]));
  const cases = [
    ['empty', new Uint8Array(0), /no mark/],
    ['another mark', Uint8Array.from([...Buffer.from('OVLX'), ...good.subarray(4)]), /no mark/],
    ['cut in the contents', good.subarray(0, good.length - 17), /cut short/],
    ['cut in the versions', good.subarray(0, good.length - 1), /cut short/],
    ['cut in the records', good.subarray(0, 12), /cut short/],
    ['a byte after the versions', Uint8Array.from([...good, 0]), /after the versions/],
    ['a count no buffer holds', (() => { const b = Uint8Array.from(good); new DataView(b.buffer).setUint32(4, 0xffffffff, true); return b; })(), /cut short/],
    ['a size no buffer holds', (() => { const b = Uint8Array.from(good); new DataView(b.buffer).setBigUint64(12, 1n << 60n, true); return b; })(), /cut short/],
  ];
  for (const [what, bytes, message] of cases) {
    const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    assert.throws(() => decodeListingReply(buffer), (error) => typeof error === 'string' && message.test(error), what);
  }
});

test('the workspace takes the decoded views as they are: text decoded, media as typed Blobs', async () => {
  const files = filesFromListing(decodeListingReply(encode([['a.png', everyByte], ['index.html', Buffer.from('<p>안녕</p>')]])));
  assert.equal(files['index.html'], '<p>안녕</p>');
  assert.ok(files['a.png'] instanceof Blob);
  assert.equal(files['a.png'].type, 'image/png');
  assert.deepEqual([...new Uint8Array(await files['a.png'].arrayBuffer())], [...everyByte]);
});
