// The page's name rules, against the same cases as the native rules. Where
// the page and the native side differ on purpose, the case says so.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  checkFileName,
  checkProjectName,
  isAllowedWebFile,
  isIgnoredName,
  isIgnoredPath,
  sortFileNames,
} from '../../src/workspace/names.js';

const EMPTY = '프로젝트 이름을 적어 주세요.';
const TOO_LONG = '프로젝트 이름은 40글자보다 짧게 적어 주세요.';
const LEADING_DOT = '점으로 시작하는 이름은 사용할 수 없습니다.';
const SYMBOL = '폴더 이름에 사용할 수 없는 기호가 들어 있습니다.';
const TRAILING = '이름 끝에는 점이나 빈칸을 넣을 수 없습니다.';
const DEVICE = '컴퓨터에서 사용할 수 없는 폴더 이름입니다. 다른 이름을 적어 주세요.';

test('ignored names: hidden names and the tool-chain names, any letter case', () => {
  const cases = [
    ['', false], ['.', true], ['..', true], ['.git', true], ['.DS_Store', true], ['.env.local', true],
    ['NODE_MODULES', true], ['Dist', true], ['Coverage', true], ['__pycache__', true],
    ['package-lock.json', true], ['Yarn.Lock', true], ['pnpm-lock.yaml', true], ['build', true], ['target', true],
    // The two names of the desktop program's own tool chain, as the native list has them.
    ['ovelin-native', true], ['Ovelin-Native', true], ['CMakeCache.txt', true],
    // A pupil's own sources folder is an ordinary folder.
    ['src', false],
    ['dist.html', false], ['my-build', false], ['node_modules2', false], ['dist ', false],
    ['index.html', false], ['수업', false],
    // Full-width letters lowercase to themselves on both sides.
    ['ｄｉｓｔ', false],
    // The page lowercases fully, the native side only ASCII: the Kelvin sign
    // lowercases to "k", so this is ignored on the page only.
    ['pac\u212Aage-lock.json', true],
  ];
  for (const [name, ignored] of cases) assert.equal(isIgnoredName(name), ignored, JSON.stringify(name));
});

test('ignored paths: any "/" segment that is an ignored name', () => {
  const cases = [
    ['css/.cache/a.js', true], ['Build/index.html', true], ['pages/node_modules/x.js', true],
    ['a/b/c.html', false], ['../dist', true], ['', false],
    // A "." segment is a hidden name on the page.
    ['./a.html', true],
    // The page splits on "/" alone (the native side also on "\").
    ['a\\.git\\x.html', false],
  ];
  for (const [path, ignored] of cases) assert.equal(isIgnoredPath(path), ignored, path);
});

test('allowed web files: the 21 extensions, any letter case', () => {
  const cases = [
    ['index.html', true], ['INDEX.HTM', true], ['photo.JPEG', true], ['font.woff2', true], ['clip.webm', true],
    ['a/b.Min.JS', true], ['사진.PNG', true], ['script.ts', false], ['page.html.bak', false], ['notes.docx', false],
    ['', false], ['archive.tar.gz', false],
    // A name without a "." is its own extension on the page; the native side
    // finds no extension and refuses it.
    ['html', true], ['md', true],
  ];
  for (const [path, allowed] of cases) assert.equal(isAllowedWebFile(path), allowed, path);
});

test('project names: the first failing rule wins', () => {
  const cases = [
    ['', EMPTY],
    [' \t\u3000\u2028 ', EMPTY],
    ['가'.repeat(41), TOO_LONG],
    ['가'.repeat(40), ''],
    // UTF-16 code units: 40 emoji are 80 units, refused sooner than natively.
    ['😀'.repeat(40), TOO_LONG],
    ['😀'.repeat(20), ''],
    ['.hidden', LEADING_DOT],
    ['.con', LEADING_DOT],
    ['project.', TRAILING],
    ['my.project.', TRAILING],
    ['a/b', SYMBOL],
    ['a:b', SYMBOL],
    ['what?', SYMBOL],
    ['tab\tinside', SYMBOL],
    ['con?', SYMBOL],
    ['what?.', SYMBOL],
    // The page refuses only U+0000 to U+001F; the native side answers these.
    ['a\u0085b', ''],
    ['del\u007f', ''],
    ['CON', DEVICE],
    ['con.txt', DEVICE],
    ['nul.html', DEVICE],
    ['LPT3', DEVICE],
    ['lpt9', DEVICE],
    ['Aux.html.bak', DEVICE],
    ['COM3.backup', DEVICE],
    ['com0', ''],
    ['lpt10', ''],
    ['console', ''],
    ['con x', ''],
    ['a.b.c', ''],
    ['  우리 반  ', ''],
  ];
  for (const [name, want] of cases) assert.equal(checkProjectName(name), want, JSON.stringify(name));
});

test('file names: the first failing rule wins', () => {
  const cases = [
    [' a.html', '파일 이름 앞뒤에 빈칸을 넣지 말아 주세요.'],
    ['a.html ', '파일 이름 앞뒤에 빈칸을 넣지 말아 주세요.'],
    ['', '파일 이름 앞뒤에 빈칸을 넣지 말아 주세요.'],
    ['css/a.css', '이번 기능은 프로젝트 폴더 바로 안의 파일 이름만 지원합니다. 예: index.html'],
    ['css\\a.css', '이번 기능은 프로젝트 폴더 바로 안의 파일 이름만 지원합니다. 예: index.html'],
    ['.', '프로젝트 폴더 밖으로 나가는 이름은 사용할 수 없습니다.'],
    ['..', '프로젝트 폴더 밖으로 나가는 이름은 사용할 수 없습니다.'],
    ['a..b.html', '프로젝트 폴더 밖으로 나가는 이름은 사용할 수 없습니다.'],
    ['node_modules', '숨김 파일이나 시스템 폴더 이름은 사용할 수 없습니다.'],
    ['.env', '숨김 파일이나 시스템 폴더 이름은 사용할 수 없습니다.'],
    ['CMakeCache.txt', '숨김 파일이나 시스템 폴더 이름은 사용할 수 없습니다.'],
    ['notes.docx', '만들 수 있는 파일은 html, css, js, json, txt, md, 이미지, 소리, 영상 파일입니다.'],
    ['index.HTML', ''],
    ['about.html', ''],
    ['con.html', ''],
    ['우리 반.md', ''],
  ];
  for (const [name, want] of cases) assert.equal(checkFileName(name), want, JSON.stringify(name));
});

test('file-list order: top-level index.html first, the rest in Korean order', () => {
  const paths = ['style.css', '하늘.html', 'pages/index.html', 'index.html', 'about.html', '가방.png', 'Index.html'];
  assert.deepEqual(sortFileNames(paths), [
    'index.html',
    '가방.png',
    '하늘.html',
    'about.html',
    'Index.html',
    'pages/index.html',
    'style.css',
  ]);
  // A copy: the input keeps its order.
  assert.equal(paths[0], 'style.css');
  assert.deepEqual(sortFileNames([]), []);
});
