// The loop guard finds loops by a scan of tokens and statements, not by a
// full parse: over real libraries, readable and minified, classic scripts
// and modules, it must find every loop a full parser finds, and nothing
// else, and the guarded text must still parse. A library the scan misreads
// would otherwise be handed back unguarded (the guarded text does not
// parse) or, worse, guarded at the wrong places.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { parse } from 'acorn';
import { simple } from 'acorn-walk';
import { guardScript } from '../../src/workspace/loop-guard/loop-guard.js';
import { LOOP_GUARD_GLOBAL } from '../../src/workspace/loop-guard/runtime.js';

const modules = fileURLToPath(new URL('../../node_modules/', import.meta.url));

const LIBRARIES = [
  // file under node_modules, how it runs
  ['acorn/dist/acorn.js', 'script'],
  ['acorn-walk/dist/walk.js', 'script'],
  ['jszip/dist/jszip.js', 'script'],
  ['jszip/dist/jszip.min.js', 'script'],
  ['parse5/dist/tokenizer/index.js', 'module'],
  ['parse5/dist/parser/index.js', 'module'],
  ['monaco-editor/min/vs/loader.js', 'script'],
  ['monaco-editor/min/vs/editor/editor.main.js', 'script'],
];

function loopsOf(text, sourceType) {
  let loops = 0;
  const count = () => loops++;
  simple(parse(text, { ecmaVersion: 'latest', sourceType }), {
    ForStatement: count,
    ForInStatement: count,
    ForOfStatement: count,
    WhileStatement: count,
    DoWhileStatement: count,
  });
  return loops;
}

test('every loop of real libraries is guarded, and the guarded text still parses', () => {
  const call = new RegExp(`${LOOP_GUARD_GLOBAL}\\(`, 'g');
  for (const engine of ['v8', 'other']) {
    for (const [file, kind] of LIBRARIES) {
      const text = readFileSync(modules + file, 'utf8');
      const why = `${file} (${engine})`;
      const guarded = guardScript(text, { file, kind, engine, limitMs: 1000 });
      assert.notEqual(guarded, text, `${why}: guarded`);
      assert.equal(guarded.match(call).length, loopsOf(text, kind), `${why}: one check per loop`);
      assert.doesNotThrow(() => parse(guarded, { ecmaVersion: 'latest', sourceType: kind }), why);
      assert.equal(guarded.split('\n').length, text.split('\n').length, `${why}: lines kept`);
    }
  }
});

// The tokens of a large script are read a stretch at a time: a token, a comment or an
// open bracket that runs on past the end of a stretch must read as it does in one go.
test('a loop after tokens and brackets that run on past a stretch of the text is found', () => {
  const long = 'x'.repeat(40000);
  const CASES = [
    // why, script with one loop
    ['a long string', `const s = "${long}";\nfor (let i = 0; i < 3; i++) s.at(i);`],
    ['a long comment', `/* ${long} */\nwhile (false) {}`],
    ['a long line comment', `// ${long}\ndo {} while (false);`],
    ['a long template with a substitution', `const t = \`${long}\${1 + 2}${long}\`;\nfor (const c of t) break;`],
    ['a long pattern, then a division', `const r = /${long}/g, h = 4 / 2;\nfor (const k in r) break;`],
    // Divisions all through a long text: some stretch ends right before one, which must
    // still divide, or the loop after it would read as part of a pattern.
    ['divisions at every place', Array.from({ length: 40000 }, (_, n) => `x = a${' '.repeat(n % 3)}/ b; for (;;) break; y = c / d;`).join('\n')],
    ['a function body open across stretches', `function f() {\n  const a = [${'1, '.repeat(20000)}1];\n  for (let i = 0; i < a.length; i++) a[i]++;\n}`],
  ];
  const call = new RegExp(`${LOOP_GUARD_GLOBAL}\\(`, 'g');
  for (const [why, text] of CASES) {
    const guarded = guardScript(text, { file: 'long.js', kind: 'script', limitMs: 1000 });
    assert.equal((guarded.match(call) || []).length, why === 'divisions at every place' ? 40000 : 1, why);
    assert.doesNotThrow(() => parse(guarded, { ecmaVersion: 'latest', sourceType: 'script' }), why);
  }
});
