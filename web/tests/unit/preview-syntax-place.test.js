// Where a project file's script stops parsing, for an engine that names the
// line of a syntax error alone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { endOfText, unparsedColumn } from '../../src/workspace/preview/syntax-place.js';

test('the column where the script on the named line stops parsing; 0 anywhere else', () => {
  const cases = [
    // why, file, text, the engine's line, the column
    ['a classic script', 'bad.js', 'const a = "안녕";\n\nconsole.log("안녕!";\n', 3, 18],
    ['another line than the engine named', 'bad.js', 'const a = 1;\n\nconsole.log("x";\n', 2, 0],
    ['a .js file that only parses as a module', 'app.js', 'import { x } from "./x.js";\nexport const y = 1;\nlet z = ;\n', 3, 9],
    ['an .mjs module', 'app.mjs', 'export const y = 1;\n  y +;\n', 2, 6],
    ['a script that parses', 'good.js', 'console.log("x");\n', 1, 0],
    ['an inline script on the line of its tag', 'index.html', '<p>x</p>\n<script>console.log("x";</script>\n', 2, 24],
    ['a later line of an inline script', 'index.html', '<!doctype html>\n<script>\nlet a = 1;\n  a +;\n</script>\n', 4, 6],
    ['the second inline script', 'index.html', '<script>let a = 1;</script>\n<script type="module">\n  await;\n</script>\n', 3, 8],
    ['a stylesheet', 'style.css', 'body { color: red; ', 1, 0],
  ];
  for (const [why, path, text, line, column] of cases) assert.equal(unparsedColumn(text, path, line), column, why);
});

// A built script ends with the name the build gives it, on a line of its own: a script
// that ended early is reported past its file's last line, where the file's end is meant.
test('a line past the end of the text is the end of its last line', () => {
  const cases = [
    // why, text, the engine's line, the place
    ['past a closing line break', 'export const x = 1;\nfunction f( {\n', 4, { line: 3, column: 1 }],
    ['past a last line without a break', 'let a = (1 +', 2, { line: 1, column: 13 }],
    ['on the last line', 'a\nb', 2, null],
    ['inside the text', 'a\nb', 1, null],
  ];
  for (const [why, text, line, place] of cases) assert.deepEqual(endOfText(text, line), place, why);
});
