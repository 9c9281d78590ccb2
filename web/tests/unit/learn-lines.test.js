import assert from 'node:assert/strict';
import { test } from 'node:test';
import { visibleLineIndices } from '../../src/learn/lines.js';

test('visibleLineIndices shows the focus lines, their context, or the whole file', () => {
  const cases = [
    ['all shows every line', [6, [2], 'all', 0], [0, 1, 2, 3, 4, 5]],
    ['focus shows exactly the focus lines', [60, [10, 11, 12, 13, 14], 'focus', 0], [10, 11, 12, 13, 14]],
    ['context widens on both sides', [20, [10], 'focus', 3], [7, 8, 9, 10, 11, 12, 13]],
    ['context is clipped at the start and the end', [5, [0, 4], 'focus', 2], [0, 1, 2, 3, 4]],
    ['overlapping context is shown once, in order', [30, [12, 9], 'focus', 1], [8, 9, 10, 11, 12, 13]],
    ['separate runs stay apart', [30, [2, 20], 'focus', 1], [1, 2, 3, 19, 20, 21]],
    ['no focus lines show line 1 alone', [40, [], 'focus', 0], [0]],
    ['a missing range shows line 1 alone', [40, undefined, 'focus', 3], [0]],
    ['focus lines beyond the file show line 1 alone', [3, [7, 9], 'focus', 0], [0]],
    ['an empty file shows nothing', [0, [], 'focus', 0], []],
    ['an empty file shows nothing in all', [0, [], 'all', 0], []],
    ['an unknown scope counts as focus', [10, [4], 'whatever', 0], [4]],
  ];
  for (const [name, args, expected] of cases) {
    assert.deepEqual(visibleLineIndices(...args), expected, name);
  }
  assert.deepEqual(visibleLineIndices(8, [3]), [3], 'context defaults to 0');
});
