// File kinds and labels, folder display names, the recent card and the
// decoding of listed bytes into the files map.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodeFileBytes, filesFromListing } from '../../src/workspace/storage/decode.js';
import { escapeHtml } from '../../src/site/escape.js';
import { extensionLabel, fileKindLabel, isMediaFile } from '../../src/workspace/kinds.js';
import { folderDisplayName } from '../../src/workspace/paths.js';
import { cardColour, recentCardHtml } from '../../src/workspace/home/recent-card.js';
import { syncBadgeLook } from '../../src/workspace/sync-badge.js';

test('kind and extension labels', () => {
  const cases = [
    // path, kind label, extension label, media
    ['index.html', 'HTML', '.html', false],
    ['page.HTM', 'HTML', '.htm', false],
    ['style.css', 'CSS', '.css', false],
    ['app.mjs', 'JS', '.mjs', false],
    ['data.json', 'JSON', '.json', false],
    ['memo.TXT', 'TXT', '.txt', false],
    ['README.md', 'MD', '.md', false],
    ['images/cat.png', 'IMG', '.png', true],
    ['logo.svg', 'IMG', '.svg', true],
    ['bell.mp3', 'AUDIO', '.mp3', true],
    ['clip.webm', 'VIDEO', '.webm', true],
    ['font.woff2', 'FONT', '.woff2', true],
    ['archive.zip', 'FILE', '.zip', false],
    // A name without a "." is its own extension: a file named png is an image.
    ['png', 'IMG', '확장자 없음', true],
    ['.gitignore', 'FILE', '확장자 없음', false],
    ['index.', 'FILE', '확장자 없음', false],
    ['v1.2/notes', 'FILE', '확장자 없음', false],
  ];
  for (const [path, kind, ext, media] of cases) {
    assert.equal(fileKindLabel(path), kind, path);
    assert.equal(extensionLabel(path), ext, path);
    assert.equal(isMediaFile(path), media, path);
  }
});

test('folder display names from either separator', () => {
  const cases = [
    ['/home/pupil/Desktop/오벨린 스쿨 프로젝트/우리 반 소개', '우리 반 소개'],
    ['C:\\Users\\pupil\\Desktop\\site\\', 'site'],
    ['C:\\Users\\pupil\\site\\\\//', 'site'],
    ['site', 'site'],
    ['/', '프로젝트 폴더'],
    ['\\\\', '프로젝트 폴더'],
    ['', '프로젝트 폴더'],
  ];
  for (const [path, name] of cases) assert.equal(folderDisplayName(path), name, path);
});

test('card colour by the first UTF-16 code unit of the name', () => {
  assert.equal(cardColour('우리 반 소개'), '#db2777');
  assert.equal(cardColour('A'), '#0284c7');
  assert.equal(cardColour('B'), '#ea580c');
  assert.equal(cardColour('나의 사이트'), '#8b5cf6');
  assert.equal(cardColour('C'), '#0d9488');
  // An emoji's first unit is its high surrogate (U+D83D = 55357, 55357 % 5 = 2).
  assert.equal(cardColour('😀'), '#0d9488');
  assert.equal(cardColour(''), '#0284c7');
});

test('recent card escapes the name in its text and its tooltip', () => {
  const html = recentCardHtml({ name: `<img src=x onerror="a('b')">&`, kind: 'browser', updatedAt: 0 }, () => '2026. 7. 20.');
  assert.ok(!html.includes('<img'), html);
  assert.ok(html.includes('title="&lt;img src=x onerror=&quot;a(&#039;b&#039;)&quot;&gt;&amp;"'), html);
  assert.ok(html.includes('브라우저 저장 프로젝트 · 최종 작업: 2026. 7. 20.'));
  assert.ok(html.includes('브라우저에서 지우기'));
  const folder = recentCardHtml({ name: 'site', kind: 'folder', updatedAt: 0 }, () => 'd');
  assert.ok(folder.includes('컴퓨터 폴더 · 최종 작업: d'));
  assert.ok(folder.includes('title="프로젝트 폴더는 삭제하지 않습니다">목록에서 지우기'));
  assert.equal(escapeHtml(`&<>"'`), '&amp;&lt;&gt;&quot;&#039;');
});

test('listed bytes become UTF-8 text or a typed Blob', async () => {
  const utf8 = [...new TextEncoder().encode('안녕 <b>')];
  const files = filesFromListing([
    { path: 'index.html', bytes: [0xef, 0xbb, 0xbf, ...utf8] },
    { path: 'broken.txt', bytes: [0x61, 0xff, 0x62, 0xe2, 0x82] },
    { path: 'empty.css', bytes: [] },
    { path: 'images/cat.png', bytes: [0x89, 0x50, 0x4e, 0x47] },
    { path: 'font.woff2', bytes: [1, 2] },
    { path: 'png', bytes: [7] },
  ]);
  assert.deepEqual(Object.keys(files), ['index.html', 'broken.txt', 'empty.css', 'images/cat.png', 'font.woff2', 'png']);
  // The byte-order mark goes; invalid sequences become U+FFFD.
  assert.equal(files['index.html'], '안녕 <b>');
  assert.equal(files['broken.txt'], 'a\ufffdb\ufffd');
  assert.equal(files['empty.css'], '');
  const cat = files['images/cat.png'];
  assert.ok(cat instanceof Blob);
  assert.equal(cat.type, 'image/png');
  assert.deepEqual([...new Uint8Array(await cat.arrayBuffer())], [0x89, 0x50, 0x4e, 0x47]);
  assert.equal(files['font.woff2'].type, 'font/woff2');
  // A name without a "." is looked up whole, like its kind.
  assert.equal(files.png.type, 'image/png');
  assert.equal(decodeFileBytes('images/cat', [1]), '\u0001');
  // One decoder serves every file: a cut sequence does not leak into the next.
  assert.equal(decodeFileBytes('a.txt', [0xe2]), '\ufffd');
  assert.equal(decodeFileBytes('b.txt', [0x41]), 'A');
});

test('sync badge look by mode and state', () => {
  const cases = [
    ['browserProject', 'saving', 'blue', 'sync_browser_saving'],
    ['browserProject', 'unsaved', 'orange', 'sync_browser_unsaved'],
    ['browserProject', 'error', 'red', 'sync_error'],
    ['browserProject', 'saved', 'green', 'sync_browser_saved'],
    ['browserProject', 'none', 'green', 'sync_browser_saved'],
    ['folder', 'saved', 'green', 'sync_saved'],
    ['nativeFolder', 'unsaved', 'orange', 'sync_unsaved'],
    ['nativeFolder', 'saving', 'blue', 'sync_saving'],
    ['folder', 'error', 'red', 'sync_error'],
    ['nativeFolder', 'none', 'green', 'sync_ready'],
    ['nativeFolder', undefined, 'green', 'sync_ready'],
    ['singleFile', 'saved', 'orange', 'sync_browser'],
  ];
  for (const [mode, state, colour, key] of cases) {
    const [gotColour, gotKey] = syncBadgeLook(mode, state);
    assert.deepEqual([gotColour, gotKey], [colour, key], `${mode} ${state}`);
  }
  assert.equal(syncBadgeLook('folder', 'saved')[2], '');
  assert.match(syncBadgeLook('browserProject', 'saved')[2], /^이 프로젝트는 현재 브라우저 안에 저장됩니다/);
  assert.match(syncBadgeLook('singleFile', 'none')[2], /^이 브라우저에서는 파일을 컴퓨터 폴더에 바로 저장할 수 없습니다/);
});
