// The modules of a page built in memory: which specifiers name project
// files and become their keys, with every line kept; and the imported files
// as the frame is to load them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BuiltModules, MISSING_MODULE_ADDRESS, moduleKey } from '../../src/workspace/preview/modules.js';

const FILES = {
  'index.html': '',
  'js/app.js': '',
  'js/util.js': 'export const u = 1;',
  'lib/math.js': 'import { u } from "../js/util.js";\nexport const m = u;',
  'data.json': '{ "n": 1 }',
  'my page/한글.js': 'export const k = 1;',
  'img/a.png': new Blob(['png'], { type: 'image/png' }),
};

test('specifiers that name project files become their keys; any other is left as written', () => {
  const cases = [
    // why, the script, its file, its kind, what it becomes, the files kept
    ['from its own folder', 'import { u } from "./util.js";', 'js/app.js', 'module', `import { u } from "${moduleKey('js/util.js')}";`, ['js/util.js']],
    ['from the parent folder, quoted once', "import { m } from '../lib/math.js';", 'js/app.js', 'module', `import { m } from "${moduleKey('lib/math.js')}";`, ['lib/math.js']],
    ['from the root', 'import d from "/data.json" with { type: "json" };', 'js/app.js', 'module', `import d from "${moduleKey('data.json')}" with { type: "json" };`, ['data.json']],
    ['re-exports and a dynamic import', 'export * from "./util.js";\nexport { m } from "../lib/math.js";\nimport("./util.js");', 'js/app.js', 'module',
      `export * from "${moduleKey('js/util.js')}";\nexport { m } from "${moduleKey('lib/math.js')}";\nimport("${moduleKey('js/util.js')}");`, ['js/util.js', 'lib/math.js']],
    ['a dynamic import in a classic script of the page', 'import("./js/util.js").then(() => {});', 'index.html', 'script', `import("${moduleKey('js/util.js')}").then(() => {});`, ['js/util.js']],
    ['a name with blanks and Korean letters', 'import "./my page/한글.js";', 'index.html', 'module', `import "${moduleKey('my page/한글.js')}";`, ['my page/한글.js']],
    ['a bare name, another site, a picture held as bytes, a path out of the project, a dynamic import of a file not there',
      'import a from "three";\nimport b from "https://example.com/x.js";\nimport d from "../img/a.png";\nimport e from "../../x.js";\nimport("./nope.js");',
      'js/app.js', 'module',
      'import a from "three";\nimport b from "https://example.com/x.js";\nimport d from "../img/a.png";\nimport e from "../../x.js";\nimport("./nope.js");', []],
    ['a specifier made at run time', 'const name = "./util.js";\nimport(name);', 'js/app.js', 'module', 'const name = "./util.js";\nimport(name);', []],
    ['a script that does not parse', 'import { u } from "./util.js"\nconsole.log("x";', 'js/app.js', 'module', 'import { u } from "./util.js"\nconsole.log("x";', []],
  ];
  for (const [why, source, path, kind, expected, kept] of cases) {
    const modules = new BuiltModules(FILES);
    const text = modules.rewrite(source, path, kind);
    assert.equal(text, expected, why);
    assert.equal(text.split('\n').length, source.split('\n').length, `${why}: the lines stay`);
    assert.deepEqual(modules.imported, kept, why);
  }
});

test('a static import of a file the project lacks gets its key, mapped to an address that never loads, and is kept with its place', () => {
  const modules = new BuiltModules(FILES);
  const cases = [
    // why, the script, its file, where its text starts, what it becomes
    ['a module file', 'import c from "./nope.js";', 'js/app.js', undefined, `import c from "${moduleKey('js/nope.js')}";`],
    ['an inline module of a page, on its line', '\n  import { n } from "./lib.js";\nexport * from "./js/nope.js";', 'index.html', { line: 6, column: 25 },
      `\n  import { n } from "${moduleKey('lib.js')}";\nexport * from "${moduleKey('js/nope.js')}";`],
    ['the first line of an inline module', 'import "./gone.js";', 'index.html', { line: 3, column: 9 }, `import "${moduleKey('gone.js')}";`],
  ];
  for (const [why, source, path, at, expected] of cases) assert.equal(modules.rewrite(source, path, 'module', at), expected, why);
  assert.deepEqual(modules.imported, []);
  assert.deepEqual(modules.missing, [
    { path: 'js/nope.js', file: 'js/app.js', line: 1, column: 15 },
    { path: 'lib.js', file: 'index.html', line: 7, column: 21 },
    { path: 'gone.js', file: 'index.html', line: 3, column: 16 },
  ]);
  modules.add('js/util.js');
  assert.deepEqual(modules.importMap((index) => `m${index}`), {
    [moduleKey('js/util.js')]: 'm0',
    [moduleKey('js/nope.js')]: MISSING_MODULE_ADDRESS,
    [moduleKey('lib.js')]: MISSING_MODULE_ADDRESS,
    [moduleKey('gone.js')]: MISSING_MODULE_ADDRESS,
  });
});

test('each imported file once, with the files it imports in turn; scripts prepared, other files as they are', async () => {
  const modules = new BuiltModules(FILES);
  assert.equal(modules.add('js/app.js'), 0);
  modules.rewrite('import "../lib/math.js";\nimport "../lib/math.js";\nimport d from "/data.json" with { type: "json" };', 'js/app.js', 'module');
  assert.equal(modules.add('js/app.js'), 0, 'kept once');
  const prepared = [];
  const made = modules.importedFiles((text, path) => {
    prepared.push(path);
    return `/* ${path} */ ${text}`;
  });
  assert.deepEqual(made.map((file) => [file.path, file.key, file.blob.type]), [
    ['js/app.js', moduleKey('js/app.js'), 'text/javascript'],
    ['lib/math.js', moduleKey('lib/math.js'), 'text/javascript'],
    ['data.json', moduleKey('data.json'), 'application/json; charset=utf-8'],
    ['js/util.js', moduleKey('js/util.js'), 'text/javascript'],
  ]);
  assert.deepEqual(prepared, ['js/app.js', 'lib/math.js', 'js/util.js']);
  assert.equal(await made[1].blob.text(), `/* lib/math.js */ import { u } from "${moduleKey('js/util.js')}";\nexport const m = u;`);
  assert.equal(await made[2].blob.text(), '{ "n": 1 }');
});
