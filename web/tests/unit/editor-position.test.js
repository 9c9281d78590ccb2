// Where go-to-position lands in the text area and in the code editor.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { modelPosition, textAreaPosition, textAreaScrollTop } from '../../src/workspace/editor/position.js';

const TEXT = ['<html>', '  <body>', '', 'last line'].join('\n');

test('text-area positions clamp the line and column and count offsets by lines', () => {
  const cases = [
    // [line, column, expected { line, column, offset }]
    [1, 1, { line: 1, column: 1, offset: 0 }],
    [2, 3, { line: 2, column: 3, offset: 7 + 2 }],
    [0, 0, { line: 1, column: 1, offset: 0 }],
    [-4, -2, { line: 1, column: 1, offset: 0 }],
    ['x', undefined, { line: 1, column: 1, offset: 0 }],
    [null, '', { line: 1, column: 1, offset: 0 }],
    ['2', '4', { line: 2, column: 4, offset: 10 }],
    [2.9, 1.7, { line: 2, column: 1, offset: 7 }],
    [99, 1, { line: 4, column: 1, offset: 7 + 9 + 1 }],
    [Infinity, Infinity, { line: 4, column: 10, offset: 17 + 9 }],
    [1, 99, { line: 1, column: 7, offset: 6 }],
    [3, 5, { line: 3, column: 1, offset: 16 }],
  ];
  for (const [line, column, expected] of cases) {
    assert.deepEqual(textAreaPosition(TEXT, line, column), expected, `line ${line}, column ${column}`);
  }
  assert.deepEqual(textAreaPosition(TEXT, 2), { line: 2, column: 1, offset: 7 }, 'column defaults to 1');
  assert.deepEqual(textAreaPosition('', 5, 5), { line: 1, column: 1, offset: 0 }, 'empty text');
});

test('the text area scrolls its top two lines above the target', () => {
  assert.equal(textAreaScrollTop(10, 22.4), 7 * 22.4);
  assert.equal(textAreaScrollTop(3, 24), 0);
  assert.equal(textAreaScrollTop(1, 24), 0);
});

test('code-editor positions clamp to the model', () => {
  const lines = TEXT.split('\n');
  const model = {
    getLineCount: () => lines.length,
    getLineMaxColumn: (line) => lines[line - 1].length + 1,
  };
  assert.deepEqual(modelPosition(model, 0, 0), { lineNumber: 1, column: 1 });
  assert.deepEqual(modelPosition(model, 40, 2), { lineNumber: 4, column: 2 });
  assert.deepEqual(modelPosition(model, 2, 50), { lineNumber: 2, column: 9 });
  assert.deepEqual(modelPosition(model, 2), { lineNumber: 2, column: 1 });
});
