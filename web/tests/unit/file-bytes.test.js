// What is kept of a text file's bytes, and what is written out for it before
// and after the pupil edits it: one table over the kinds of file a pupil
// brings (plain UTF-8, UTF-8 with a byte-order mark, EUC-KR, a lone mark).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodeFileBytes, filesFromListing, originalBytesOf } from '../../src/workspace/storage/decode.js';
import { afterEdit, contentToWrite } from '../../src/workspace/storage/file-bytes.js';

const BOM = [0xef, 0xbb, 0xbf];
const utf8 = (text) => [...new TextEncoder().encode(text)];
// "안녕" in EUC-KR.
const EUC_KR = [0xbe, 0xc8, 0xb3, 0xe7];

test('a file keeps its bytes until edited, and an edit keeps only its mark', () => {
  const cases = [
    // what, bytes, kept (null: the text gives them back), written after an edit of the text to "새 글"
    ['plain UTF-8', utf8('<p>안녕</p>'), null, utf8('새 글')],
    ['UTF-8 with a mark', [...BOM, ...utf8('<p>안녕</p>')], { bom: true, utf8: true }, [...BOM, ...utf8('새 글')]],
    ['EUC-KR', [...utf8('<p>'), ...EUC_KR, ...utf8('</p>')], { bom: false, utf8: false }, utf8('새 글')],
    ['a mark alone', BOM, { bom: true, utf8: true }, [...BOM, ...utf8('새 글')]],
    ['empty', [], null, utf8('새 글')],
  ];
  for (const [what, bytes, kept, written] of cases) {
    const data = Uint8Array.from(bytes);
    const text = decodeFileBytes('page.html', data);
    const original = originalBytesOf('page.html', data);
    assert.deepEqual(original && { bom: original.bom, utf8: original.utf8 }, kept, what);
    // Unedited: exactly the bytes that came, whether kept or given back by the text.
    const out = contentToWrite(text, original);
    assert.deepEqual([...(typeof out === 'string' ? new TextEncoder().encode(out) : out)], bytes, what);
    // Edited: the new text as UTF-8, with the mark when there was one.
    const edited = contentToWrite('새 글', afterEdit(original));
    assert.deepEqual([...(typeof edited === 'string' ? new TextEncoder().encode(edited) : edited)], written, what);
  }
});

test('a listing keeps the bytes of its text files that need them, never of media', () => {
  const originals = {};
  const files = filesFromListing(
    [
      { path: 'index.html', bytes: utf8('<p>hi</p>') },
      { path: 'bom.css', bytes: [...BOM, ...utf8('p{}')] },
      { path: 'logo.png', bytes: [0x89, 0x50, 0xff] },
    ],
    originals,
  );
  assert.equal(files['bom.css'], 'p{}');
  assert.deepEqual(Object.keys(originals), ['bom.css']);
  assert.deepEqual([...originals['bom.css'].bytes], [...BOM, ...utf8('p{}')]);
});
