// Which language a file is highlighted with, and the virtual-server address
// that the media viewer falls back to.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { modelLanguage } from '../../src/workspace/editor/code.js';
import { virtualServerPath } from '../../src/workspace/editor/media.js';

test('the language follows the text after the last dot', () => {
  const cases = [
    ['style.css', 'css'],
    ['css/Theme.CSS', 'css'],
    ['script.js', 'javascript'],
    ['app.min.JS', 'javascript'],
    ['data.json', 'json'],
    ['index.html', 'html'],
    ['old.htm', 'html'],
    ['script.mjs', 'html'],
    ['notes.md', 'html'],
    ['memo.txt', 'html'],
    ['css', 'html'],
    ['js', 'html'],
    ['v1.js/readme', 'html'],
    ['파일 없음', 'html'],
  ];
  for (const [path, language] of cases) assert.equal(modelLanguage(path), language, path);
});

test('virtual-server addresses encode each path segment', () => {
  assert.equal(virtualServerPath('/', 'cat.png'), '/virtual-server/cat.png');
  assert.equal(virtualServerPath('/app/', 'images/우리 반.png'), '/app/virtual-server/images/%EC%9A%B0%EB%A6%AC%20%EB%B0%98.png');
  assert.equal(virtualServerPath('/', 'a#b/c?d%.mp3'), '/virtual-server/a%23b/c%3Fd%25.mp3');
  // The desktop window's preview origin.
  assert.equal(virtualServerPath('ovelin://preview/', 'img/a b.png'), 'ovelin://preview/virtual-server/img/a%20b.png');
});
