// Whether a module parses, asked of the engine as a function's body without its imports
// and exports: it must agree with a full parse of the module on every module that
// parses (or the module would be handed back unguarded) and on the syntax errors a
// pupil makes, in time that grows with the text alone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { parse } from 'acorn';
import { engineParsesModule } from '../../src/workspace/loop-guard/module-check.js';

const parsesAsModule = (text) => {
  try {
    parse(text, { ecmaVersion: 'latest', sourceType: 'module', allowHashBang: true });
    return true;
  } catch {
    return false;
  }
};

const CASES = [
  // why, module
  ['named, default and namespace imports', "import a, { b as c, d } from './x.js';\nimport * as ns from \"./y.js\"\nimport './z.js';\nconsole.log(a, c, d, ns);"],
  ['imports with attributes', "import data from './a.json' with { type: 'json' };\nimport b from './b.json' with { type: 'json' }\nlet x = data;"],
  ['declarations exported', 'export const a = 1;\nexport let b = 2, c = 3;\nexport var d;\nexport function f() {}\nexport async function g() { await 1; }\nexport class K {}\nexport function* gen() { yield 1; }'],
  ['defaults of every kind', 'export default function () { return 1; }'],
  ['a default class', 'export default class { m() {} }'],
  ['a default arrow on the next line', 'export default\n  (x) => x * 2;'],
  ['a default value', 'export default { a: 1, b: [1, 2] };'],
  ['lists and re-exports', "const a = 1, b = 2;\nexport { a, b as c };\nexport { a as default }\nexport * from './x.js';\nexport * as ns from './y.js';\nexport { z } from './z.js'\nexport {};"],
  ['import.meta and a dynamic import', "const here = import.meta.url;\nconst later = import('./x.js');\nif (import.meta.env) {}"],
  ['top-level await and for await', "const r = await fetch('x');\nfor await (const c of r.body) console.log(c);"],
  ['a loop and a class with keywords as names', 'export const o = { import: 1, export: 2 };\nfor (let i = 0; i < o.import; i++) o.export++;\nclass A { static import() {} export() {} }'],
  ['a hashbang', '#!/usr/bin/env node\nexport const a = 1;'],
  ['a missing parenthesis', 'export const x = 1;\nfunction f( {\n'],
  ['an unfinished expression', "import a from './a.js';\nlet b = (a + ;"],
  ['await as a name', 'let await = 1;'],
  ['with', 'with (Math) { max(1, 2); }'],
  ['an octal number', 'let a = 017;'],
  ['an import without its specifier', 'import { a };'],
  ['a duplicate parameter', 'function f(a, a) {}'],
  ['delete of a name', 'let a = 1; delete a;'],
];

test('the engine\'s answer for a module agrees with a full parse', () => {
  assert.ok(engineParsesModule, 'Node makes functions from text');
  for (const [why, text] of CASES) assert.equal(engineParsesModule(text), parsesAsModule(text), why);
});

// Errors only a module has parse here: the guard hands such a module on, and the engine
// reports the error itself.
test('what only a module forbids parses here', () => {
  for (const text of ['let a = 1; <!-- not in a module', 'export { missing };', 'function f() { return new.target; }\nnew.target;']) {
    assert.equal(engineParsesModule(text), true, text);
  }
});

test('real modules parse', () => {
  const root = fileURLToPath(new URL('../../node_modules/', import.meta.url));
  for (const file of ['parse5/dist/tokenizer/index.js', 'parse5/dist/parser/index.js', 'acorn/dist/acorn.mjs', 'acorn-walk/dist/walk.mjs']) {
    assert.equal(engineParsesModule(readFileSync(root + file, 'utf8')), true, file);
  }
});
