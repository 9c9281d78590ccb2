// Which reported paths of a folder project can be looked up one by one.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { lookedUpOneByOne } from '../../src/workspace/storage/folder-walk.js';

test('paths that name a known file or folder, or each other, in other letters\' case only are not looked up one by one', () => {
  const known = new Map(['index.html', 'lib/util.js', 'lib/deep/a.css'].map((path) => [path, null]));
  const cases = [
    // reported paths, whether each can be looked up on its own
    [['index.html', 'lib/util.js', 'new.js', 'lib/deep'], true],
    [[], true],
    [['Index.html'], false],
    [['LIB'], false],
    [['lib/Deep/a.css'], false],
    [['a.js', 'A.js'], false],
    [['lib/deep/A.css'], false],
    [['library.js', 'lib2/x.js'], true],
  ];
  for (const [paths, oneByOne] of cases) assert.equal(lookedUpOneByOne(known, paths), oneByOne, paths.join(', '));
});
