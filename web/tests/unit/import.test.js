// Importing a project: which path each archive entry or chosen file becomes,
// the common folder, and the limits, on archives built here with the same
// archive library the page loads.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import JSZip from 'jszip';
import { archiveSources, collectImport, fileSources } from '../../src/workspace/archive/import-read.js';
import {
  archiveBaseName,
  commonFolder,
  entryName,
  IMPORT_LIMITS,
  importLimitMessage,
  leftOutReasonText,
  misleadingNameReason,
  nameClashKey,
  projectPathOf,
  visibleName,
} from '../../src/workspace/archive/import-rules.js';
import { archiveEntryCount } from '../../src/workspace/archive/end-record.js';

// An archive of `entries` ([stored name, text or bytes]) in that order,
// compressed, every name stored exactly as given.
async function archive(entries) {
  const zip = new JSZip();
  for (const [name, content] of entries) zip.file(name, content, { createFolders: false });
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

async function importArchive(entries, limits = IMPORT_LIMITS) {
  const sources = await archiveSources(JSZip, await archive(entries), limits);
  const { folder, files, leftOut } = await collectImport(sources, limits);
  const texts = {};
  for (const [path, value] of Object.entries(files)) texts[path] = typeof value === 'string' ? value : `[${value.type}]`;
  return { folder, files: texts, leftOut };
}

test('an entry name becomes a project path, or is left out', () => {
  const cases = [
    // name, common folder, path ('' = left out)
    ['index.html', '', 'index.html'],
    ['my-site/index.html', 'my-site', 'index.html'],
    ['my-site/css/style.css', 'my-site', 'css/style.css'],
    ['my-site//css/./style.css', 'my-site', ''],
    ['other/index.html', 'my-site', 'other/index.html'],
    ['my-site', 'my-site', ''],
    ['images/고양이.PNG', '', 'images/고양이.PNG'],
    // Out of the project, or not a name a folder keeps.
    ['my-site/../other.html', 'my-site', ''],
    ['../index.html', '', ''],
    ['a/./b.html', '', ''],
    ['/etc/index.html', '', ''],
    ['C:/index.html', '', ''],
    ['c:index.html', '', ''],
    ['a/b<c.html', '', ''],
    ['a/what?.html', '', ''],
    ['a/tab\there.html', '', ''],
    ['folder./index.html', '', ''],
    ['folder /index.html', '', ''],
    ['con/index.html', '', ''],
    ['NUL.html', '', ''],
    ['console.html', '', 'console.html'],
    // Ignored folders and names, and types the workspace does not open.
    ['node_modules/lib/index.js', '', ''],
    ['my-site/node_modules/x.js', 'my-site', ''],
    ['.git/config.txt', '', ''],
    ['my-site/.hidden/page.html', 'my-site', ''],
    ['package-lock.json', '', ''],
    ['report.docx', '', ''],
    ['Makefile', '', ''],
    ['index.', '', ''],
    // A name without a dot is its own extension.
    ['png', '', 'png'],
  ];
  for (const [name, folder, path] of cases) assert.equal(projectPathOf(name, folder), path, JSON.stringify([name, folder]));
});

test('the common folder is the first segment every name shares, when the first has two', () => {
  const cases = [
    [['my-site/index.html', 'my-site/css/style.css'], 'my-site'],
    [['my-site/index.html', 'readme.txt'], ''],
    [['index.html', 'index.html'], ''],
    [['/my-site/index.html', 'my-site//style.css'], 'my-site'],
    [['a/b/c.html'], 'a'],
    [[], ''],
  ];
  for (const [names, folder] of cases) assert.equal(commonFolder(names), folder, JSON.stringify(names));
  assert.equal(entryName('my-site\\css\\a.css'), 'my-site/css/a.css');
  for (const [name, base] of [['site.zip', 'site'], ['Site.ZIP', 'Site'], ['a.zip.zip', 'a.zip'], ['notes', 'notes']]) {
    assert.equal(archiveBaseName(name), base);
  }
});

test('an archive in one folder imports without it; root and folder files mixed keep their paths', async () => {
  assert.deepEqual(
    await importArchive([
      ['my-site/index.html', '<h1>안녕</h1>'],
      ['my-site/css/style.css', 'h1 { color: red; }'],
      ['my-site/images/cat.png', new Uint8Array([137, 80, 78, 71])],
      ['my-site/node_modules/x/index.js', 'x'],
      ['my-site/.git/HEAD.txt', 'ref'],
      ['my-site/report.docx', 'docx'],
    ]),
    {
      folder: 'my-site',
      files: { 'index.html': '<h1>안녕</h1>', 'css/style.css': 'h1 { color: red; }', 'images/cat.png': '[image/png]' },
      leftOut: [],
    },
  );
  assert.deepEqual(await importArchive([['index.html', 'a'], ['js/app.js', 'b'], ['js\\util.js', 'c']]), {
    folder: '',
    files: { 'index.html': 'a', 'js/app.js': 'b', 'js/util.js': 'c' },
    leftOut: [],
  });
});

test('names are judged as stored: a ".." entry neither lands elsewhere nor replaces a file', async () => {
  // Read with the resolved names, the second entry would become
  // "my-site/index.html" and replace the first, and the third "other.html",
  // which would end the common folder.
  assert.deepEqual(
    await importArchive([
      ['my-site/index.html', 'the real page'],
      ['my-site/sub/../index.html', 'replaced'],
      ['my-site/../other.html', 'outside'],
      ['/my-site/abs.html', 'absolute'],
    ]),
    { folder: 'my-site', files: { 'index.html': 'the real page' }, leftOut: [] },
  );
});

test('text loses a leading byte-order mark', async () => {
  const bom = new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode('body { margin: 0; }')]);
  assert.deepEqual((await importArchive([['style.css', bom]])).files, { 'style.css': 'body { margin: 0; }' });
});

test('a name is left out when a disk could not hold it or it reads as another', () => {
  const cases = [
    // project path, reason ('' = kept)
    [`${'a'.repeat(250)}.html`, ''],
    [`${'a'.repeat(251)}.html`, 'long'],
    [`${'x'.repeat(256)}/a.html`, 'long'],
    [`${'x'.repeat(255)}/${'y'.repeat(255)}/a.html`, ''],
    // Bytes, not letters: 83 syllables and ".html" are 254 bytes, 84 are 257.
    [`${'가'.repeat(83)}.html`, ''],
    [`${'가'.repeat(84)}.html`, 'long'],
    ['photo\u202Egnp.js', 'direction'],
    ['a\u202Ab.html', 'direction'],
    ['a\u2066b.html', 'direction'],
    ['a\u2069b.html', 'direction'],
    ['a\u200Fb.html', 'direction'],
    ['a\u061Cb.html', 'direction'],
    ['dir\u200E/a.html', 'direction'],
    // A joiner changes no direction.
    ['a\u200Db.html', ''],
  ];
  for (const [path, reason] of cases) assert.equal(misleadingNameReason(path), reason, JSON.stringify(path));
  assert.equal(visibleName('photo\u202Egnp.js'), 'photo[U+202E]gnp.js');
  assert.match(leftOutReasonText({ name: 'b', reason: 'clash', kept: 'A.html' }), /"A\.html"/);
});

test('names that a disk holds as one compare equal', () => {
  const cases = [
    // one name, another, one file on some disk
    ['Index.html', 'index.html', true],
    ['x\\a.html', 'x/a.html', true],
    ['caf\u00e9.html', 'cafe\u0301.html', true],
    ['\ud55c.html', '\u1112\u1161\u11ab.html', true],
    ['STRASSE.css', 'stra\u00dfe.css', true],
    ['CSS/Site.CSS', 'css/site.css', true],
    ['a.html', 'b.html', false],
    ['a.html', 'a.htm', false],
    ['x/a.html', 'xa.html', false],
  ];
  for (const [one, other, same] of cases) assert.equal(nameClashKey(one) === nameClashKey(other), same, JSON.stringify([one, other]));
});

test('of names that clash the first is kept; what is left out is listed as stored, with why', async () => {
  const long = `proj/${'a'.repeat(300)}.html`;
  const { files, leftOut } = await importArchive([
    ['proj/x/a.html', 'first'],
    ['proj\\x\\a.html', 'second'],
    ['proj/Index.html', 'upper'],
    ['proj/index.html', 'lower'],
    ['proj/caf\u00e9.html', 'composed'],
    ['proj/cafe\u0301.html', 'decomposed'],
    [long, 'long'],
    ['proj/\u202Elmth.js', 'reversed'],
  ]);
  assert.deepEqual(files, { 'x/a.html': 'first', 'Index.html': 'upper', 'caf\u00e9.html': 'composed' });
  assert.deepEqual(leftOut, [
    { name: 'proj\\x\\a.html', reason: 'clash', kept: 'proj/x/a.html' },
    { name: 'proj/index.html', reason: 'clash', kept: 'proj/Index.html' },
    { name: 'proj/cafe\u0301.html', reason: 'clash', kept: 'proj/caf\u00e9.html' },
    { name: long, reason: 'long' },
    { name: 'proj/\u202Elmth.js', reason: 'direction' },
  ]);
  // One name stored twice (the archive builder here keeps one): the first.
  const twice = [['a.css', 'first'], ['a.css', 'second']].map(([name, text]) => ({
    name,
    stored: name,
    read: async () => new TextEncoder().encode(text),
  }));
  const again = await collectImport(twice);
  assert.deepEqual([{ ...again.files }, again.leftOut], [{ 'a.css': 'first' }, [{ name: 'a.css', reason: 'clash', kept: 'a.css' }]]);
  // Chosen files follow the same rules.
  const chosen = await collectImport(fileSources([new File(['1'], 'Style.css'), new File(['2'], 'style.css')]));
  assert.deepEqual(Object.keys(chosen.files), ['Style.css']);
  assert.deepEqual(chosen.leftOut, [{ name: 'style.css', reason: 'clash', kept: 'Style.css' }]);
});

// Rewrites every size an archive states for its entries (local headers and
// the central directory) to `claimed`, as a crafted archive may.
function claimSizes(bytes, claimed) {
  const out = new Uint8Array(bytes);
  const view = new DataView(out.buffer);
  for (let at = 0; at + 4 <= out.length; at += 1) {
    const signature = view.getUint32(at, true);
    if (signature === 0x04034b50) view.setUint32(at + 22, claimed, true);
    if (signature === 0x02014b50) view.setUint32(at + 24, claimed, true);
  }
  return out;
}

test('an archive past a limit imports nothing, however small it is and whatever sizes it states', async () => {
  const limits = { archiveBytes: 64 * 1024, totalBytes: 48 * 1024, entryBytes: 32 * 1024, entries: 4 };
  const zeros = (size) => new Uint8Array(size);
  const refused = (which, text) => (error) => error.importLimit === which && error.message.includes(text);
  const cases = [
    ['one entry', [['big.txt', zeros(40 * 1024)]], 'entryBytes', '"big.txt" 파일이 32KB보다 커서'],
    ['all entries', [['a.txt', zeros(30 * 1024)], ['b.txt', zeros(30 * 1024)]], 'totalBytes', '풀면 48KB가 넘어'],
    ['entries', [...'abcde'].map((n) => [`${n}.txt`, n]), 'entries', '4개보다 많아'],
    // Left-out entries count too: each was an entry to read.
    ['left-out entries', [...'abcde'].map((n) => [`${n}.docx`, n]), 'entries', '4개보다 많아'],
  ];
  for (const [what, entries, which, text] of cases) {
    const bytes = await archive(entries);
    assert.ok(bytes.length < 4096, `${what}: ${bytes.length} bytes on disk`);
    await assert.rejects(async () => collectImport(await archiveSources(JSZip, bytes, limits), limits), refused(which, text), what);
  }
  // An entry that claims 10 bytes is stopped by what really comes out of it.
  const lying = claimSizes(await archive([['big.txt', zeros(1024 * 1024)]]), 10);
  await assert.rejects(
    async () => collectImport(await archiveSources(JSZip, lying, limits), limits),
    refused('entryBytes', '"big.txt" 파일이'),
  );
  // The archive itself is measured before it is read at all.
  await assert.rejects(archiveSources(JSZip, new Blob([zeros(65 * 1024)]), limits), { importLimit: 'archiveBytes' });
  assert.equal(
    importLimitMessage('archiveBytes'),
    'ZIP 파일이 256MB보다 커서 가져오지 않았습니다. 필요한 파일만 골라 다시 가져와 주세요.',
  );
});

test('chosen files import under their bare names, within the same limits', async () => {
  const chosen = [
    new File(['<p>hi</p>'], 'index.html'),
    new File(['x'], 'notes.docx'),
    new File([new Uint8Array([1, 2])], 'logo.svg'),
  ];
  const { folder, files } = await collectImport(fileSources(chosen));
  assert.equal(folder, '');
  assert.deepEqual(Object.keys(files), ['index.html', 'logo.svg']);
  assert.equal(files['index.html'], '<p>hi</p>');
  assert.equal(files['logo.svg'].type, 'image/svg+xml');
  // A list without index.html is kept as it is; the page asks about adding one.
  assert.deepEqual(Object.keys((await collectImport(fileSources([new File(['a'], 'style.css')]))).files), ['style.css']);
  const limits = { ...IMPORT_LIMITS, entryBytes: 4 };
  await assert.rejects(collectImport(fileSources([new File(['12345'], 'a.txt')]), limits), { importLimit: 'entryBytes' });
});

// The end record: where its fields are, and how a crafted archive changes
// them. `at` is the end record's offset (the last one in the archive).
const END_RECORD = 0x06054b50;
function endRecordAt(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let at = bytes.length - 22; at >= 0; at -= 1) if (view.getUint32(at, true) === END_RECORD) return at;
  throw new Error('no end record');
}

// States `count` entries in the end record, whatever the archive holds.
function claimCount(bytes, count) {
  const out = new Uint8Array(bytes);
  const view = new DataView(out.buffer);
  const at = endRecordAt(out);
  view.setUint16(at + 8, count, true);
  view.setUint16(at + 10, count, true);
  return out;
}

// Puts a ZIP64 end record and its locator before the end record, stating
// `count` entries, and fills the end record's count fields as an archiver
// does when the count does not fit them.
function zip64Count(bytes, count) {
  const at = endRecordAt(bytes);
  const end = new DataView(bytes.buffer, bytes.byteOffset + at, 22);
  const zip64 = new DataView(new ArrayBuffer(56 + 20));
  zip64.setUint32(0, 0x06064b50, true);
  zip64.setBigUint64(4, 44n, true);
  zip64.setUint16(12, 45, true);
  zip64.setUint16(14, 45, true);
  zip64.setBigUint64(24, BigInt(count), true);
  zip64.setBigUint64(32, BigInt(count), true);
  zip64.setBigUint64(40, BigInt(end.getUint32(12, true)), true);
  zip64.setBigUint64(48, BigInt(end.getUint32(16, true)), true);
  zip64.setUint32(56, 0x07064b50, true);
  zip64.setBigUint64(56 + 8, BigInt(at), true);
  zip64.setUint32(56 + 16, 1, true);
  const out = new Uint8Array(bytes.length + 76);
  out.set(bytes.subarray(0, at));
  out.set(new Uint8Array(zip64.buffer), at);
  out.set(bytes.subarray(at), at + 76);
  const view = new DataView(out.buffer);
  view.setUint16(at + 76 + 8, 0xffff, true);
  view.setUint16(at + 76 + 10, 0xffff, true);
  return out;
}

function withPrefix(bytes, size) {
  const out = new Uint8Array(size + bytes.length);
  out.set(bytes, size);
  return out;
}

test('the entry count comes from the end record and the central records found, before the library reads anything', async () => {
  const names = (n) => Array.from({ length: n }, (_, i) => [`${'long-name-'.repeat(i)}${i}.txt`, 'x']);
  const three = await archive(names(3));
  const six = await archive(names(6));
  const cases = [
    // what, archive, count at limit 4
    ['an honest archive', three, 3],
    ['a stated count past the records', claimCount(three, 60000), 60000],
    ['a stated count below the records: found, up to one past the limit', claimCount(six, 1), 5],
    ['a ZIP64 end record', zip64Count(three, 1_000_000), 1_000_000],
    ['a ZIP64 end record understating', zip64Count(six, 2), 5],
    ['bytes in front of the archive', withPrefix(claimCount(six, 1), 1000), 5],
    ['no end record', new TextEncoder().encode('not an archive at all'), 0],
  ];
  for (const [what, bytes, count] of cases) assert.equal(archiveEntryCount(bytes, 4), count, what);

  // Each is refused before the library reads it, with the text of the count limit.
  const limits = { ...IMPORT_LIMITS, entries: 4 };
  for (const bytes of [claimCount(three, 60000), zip64Count(three, 1_000_000), claimCount(six, 1)]) {
    let read = false;
    const Watched = class extends JSZip {
      loadAsync(...args) {
        read = true;
        return super.loadAsync(...args);
      }
    };
    await assert.rejects(archiveSources(Watched, new Blob([bytes]), limits), {
      importLimit: 'entries',
      message: '파일이 4개보다 많아 가져오지 않았습니다. 필요한 파일만 골라 다시 가져와 주세요.',
    });
    assert.equal(read, false);
  }
  // The library still reads what it states itself: the ZIP64 form and the
  // shifted archive both import.
  for (const bytes of [zip64Count(three, 3), withPrefix(three, 1000)]) {
    const sources = await archiveSources(JSZip, bytes, limits);
    assert.deepEqual(
      sources.map((source) => source.name),
      names(3).map(([name]) => name),
    );
  }
});
