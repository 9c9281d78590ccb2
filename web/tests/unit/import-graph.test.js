// The page modules depend in one direction: screens and flows above, the
// project and its storage below, the database and the native bridge at the
// bottom. A module that imports one of its own importers, however far round,
// is a function in the wrong module; this walks every relative import of
// web/src (static, re-exports and dynamic) and fails on the first circle.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';
import { moduleFiles, SRC, stripComments } from './source-files.js';

// `import x from './a.js'`, `export { y } from './b.js'`, `import './c.js'`
// and `import('./d.js')`; comments are dropped first so a commented-out import
// does not count.
const SPECIFIER = /(?:\bimport|\bexport)\s*(?:[\w*{}\s,$]+?\s*from\s*)?\(?\s*['"](\.{1,2}\/[^'"]+)['"]/g;

export function importGraph(files, read = (file) => readFileSync(file, 'utf8')) {
  const graph = new Map();
  for (const file of files) {
    const targets = [];
    for (const match of stripComments(read(file)).matchAll(SPECIFIER)) targets.push(resolve(dirname(file), match[1]));
    graph.set(file, targets);
  }
  return graph;
}

// Circles as lists of the modules round them (the first repeated at the
// end). A depth-first walk finds at least one whenever the graph has any,
// which is what the check needs; it does not promise to list them all.
export function findCycles(graph) {
  const cycles = [];
  const done = new Set();
  const onPath = [];
  const seen = new Set();
  function visit(node) {
    if (done.has(node)) return;
    const at = onPath.indexOf(node);
    if (at !== -1) {
      const cycle = [...onPath.slice(at), node];
      const key = [...cycle.slice(0, -1)].sort().join('\n');
      if (!seen.has(key)) {
        seen.add(key);
        cycles.push(cycle);
      }
      return;
    }
    onPath.push(node);
    for (const next of graph.get(node) || []) visit(next);
    onPath.pop();
    done.add(node);
  }
  for (const node of graph.keys()) visit(node);
  return cycles;
}

test('the circle finder on small graphs', () => {
  const cases = [
    // name, edges, circles expected (as sorted member lists)
    ['a line', { a: ['b'], b: ['c'], c: [] }, []],
    ['a diamond', { a: ['b', 'c'], b: ['d'], c: ['d'], d: [] }, []],
    ['two modules', { a: ['b'], b: ['a'] }, [['a', 'b']]],
    ['a long way round', { a: ['b'], b: ['c'], c: ['d'], d: ['a'] }, [['a', 'b', 'c', 'd']]],
    ['a self-import', { a: ['a'] }, [['a']]],
    ['two circles', { a: ['b'], b: ['a', 'c'], c: ['d'], d: ['c'] }, [['a', 'b'], ['c', 'd']]],
  ];
  for (const [name, edges, expected] of cases) {
    const graph = new Map(Object.entries(edges));
    const found = findCycles(graph).map((cycle) => cycle.slice(0, -1).sort());
    assert.deepEqual(found.sort(), expected, name);
  }
});

test('the import reader sees every form of import and skips comments', () => {
  const source = `
    import { a } from './a.js';
    import * as b from "../b.js";
    import './c.js';
    export { d } from './d.js';
    export * from './e.js';
    const f = await import('./f.js');
    import {
      g,
      h,
    } from './g.js';
    // import { x } from './commented.js';
    /* import { y } from './blocked.js'; */
    import { z } from 'package-name';
  `;
  const graph = importGraph(['/src/w/m.js'], () => source);
  assert.deepEqual(
    graph.get('/src/w/m.js'),
    ['/src/w/a.js', '/src/b.js', '/src/w/c.js', '/src/w/d.js', '/src/w/e.js', '/src/w/f.js', '/src/w/g.js'],
  );
});

test('no import circle in the page modules', () => {
  const cycles = findCycles(importGraph(moduleFiles(SRC)));
  const shown = cycles.map((cycle) => cycle.map((file) => relative(SRC, file)).join(' -> '));
  assert.deepEqual(shown, []);
});

// The workspace's parts (its folders) sit below the page's start, its screens
// and its flows, which wire the parts together; a part that imported one of
// them would pull the whole page into its tests and could close a circle the
// next time a flow uses that part.
const WORKSPACE = join(SRC, 'workspace');
const ABOVE_THE_PARTS = ['init.js', 'screens.js', 'flows.js', 'import.js'].map((name) => join(WORKSPACE, name));

export function partImportsOfTheTop(graph) {
  const found = [];
  for (const [file, targets] of graph) {
    if (!file.startsWith(WORKSPACE + '/') || dirname(file) === WORKSPACE) continue;
    for (const target of targets) if (ABOVE_THE_PARTS.includes(target)) found.push(`${relative(SRC, file)} -> ${relative(SRC, target)}`);
  }
  return found;
}

test('a part of the workspace never imports its start, screens or flows', () => {
  const fake = new Map([
    [join(WORKSPACE, 'preview/build.js'), [join(WORKSPACE, 'flows.js'), join(WORKSPACE, 'state.js')]],
    [join(WORKSPACE, 'flows.js'), [join(WORKSPACE, 'preview/build.js')]],
  ]);
  assert.deepEqual(partImportsOfTheTop(fake), ['workspace/preview/build.js -> workspace/flows.js']);
  assert.deepEqual(partImportsOfTheTop(importGraph(moduleFiles(SRC))), []);
});

// The parts themselves stand in layers, from the top down; a part imports
// only parts of the layers below its own, so no two parts import each other
// and a part can be read (and tested) with only what lies beneath it. Parts
// of one layer stand side by side and use none of each other. The
// top-level modules other than the start, screens and flows are the shared
// helpers: every part may use them, so they import no part, or a part would
// reach through them whatever that part reaches. The README's layout section
// gives the same order.
export const PART_LAYERS = [['home', 'console', 'archive'], ['project'], ['editor', 'layout'], ['preview'], ['loop-guard'], ['storage']];

/**
 * The part a module belongs to (its folder under workspace/), '' for a
 * top-level module, null outside the workspace.
 * @param {string} file
 */
function partOf(file) {
  if (!file.startsWith(WORKSPACE + '/')) return null;
  const inside = relative(WORKSPACE, file).split('/');
  return inside.length > 1 ? inside[0] : '';
}

// Every import between parts that does not go down a layer, as
// 'from -> to'; a part that is in no layer counts as above every other.
export function partImportsNotDownward(graph, layers = PART_LAYERS) {
  const layerOf = new Map(layers.flatMap((parts, at) => parts.map((part) => [part, at])));
  const found = [];
  for (const [file, targets] of graph) {
    const from = partOf(file);
    if (!from) continue;
    for (const target of targets) {
      const to = partOf(target);
      if (!to || to === from) continue;
      if ((layerOf.get(from) ?? -1) >= (layerOf.get(to) ?? -1)) found.push(`${relative(SRC, file)} -> ${relative(SRC, target)}`);
    }
  }
  return found;
}

// The pairs of parts that import each other, however the layers are drawn.
export function partsImportingEachOther(graph) {
  const edges = new Set();
  for (const [file, targets] of graph) {
    const from = partOf(file);
    if (!from) continue;
    for (const target of targets) {
      const to = partOf(target);
      if (to && to !== from) edges.add(`${from} ${to}`);
    }
  }
  return [...edges]
    .map((edge) => edge.split(' '))
    .filter(([from, to]) => from < to && edges.has(`${to} ${from}`))
    .map(([from, to]) => `${from} <-> ${to}`)
    .sort();
}

// Imports of a part by a shared helper, as 'from -> to'.
export function helperImportsOfParts(graph) {
  const found = [];
  for (const [file, targets] of graph) {
    if (partOf(file) !== '' || ABOVE_THE_PARTS.includes(file)) continue;
    for (const target of targets) if (partOf(target)) found.push(`${relative(SRC, file)} -> ${relative(SRC, target)}`);
  }
  return found;
}

test('the part rules on a small workspace', () => {
  const at = (path) => join(WORKSPACE, path);
  const fake = new Map([
    [at('project/files.js'), [at('editor/editor.js'), at('storage/storage.js'), at('state.js'), at('project/project.js')]],
    [at('editor/editor.js'), [at('storage/storage.js'), at('layout/layout.js')]],
    [at('layout/layout.js'), [at('editor/editor.js')]],
    [at('storage/storage.js'), [at('sync-badge.js')]],
    [at('storage/browser.js'), [at('project/files.js')]],
    [at('sync-badge.js'), [at('editor/edit-buttons.js'), at('state.js')]],
    [at('flows.js'), [at('project/files.js'), at('storage/storage.js')]],
    [at('extra/thing.js'), [at('storage/storage.js')]],
    [at('storage/drafts.js'), [at('extra/thing.js')]],
  ]);
  assert.deepEqual(partImportsNotDownward(fake, [['project'], ['editor', 'layout'], ['storage']]), [
    'workspace/editor/editor.js -> workspace/layout/layout.js',
    'workspace/layout/layout.js -> workspace/editor/editor.js',
    'workspace/storage/browser.js -> workspace/project/files.js',
    'workspace/storage/drafts.js -> workspace/extra/thing.js',
  ]);
  assert.deepEqual(partsImportingEachOther(fake), ['editor <-> layout', 'extra <-> storage', 'project <-> storage']);
  assert.deepEqual(helperImportsOfParts(fake), ['workspace/sync-badge.js -> workspace/editor/edit-buttons.js']);
});

test('every folder of the workspace is a part of one layer', () => {
  const folders = readdirSync(WORKSPACE, { withFileTypes: true }).filter((entry) => entry.isDirectory()).map((entry) => entry.name);
  assert.deepEqual(PART_LAYERS.flat().sort(), folders.sort());
});

// A newcomer reads a part from the file named after it: it opens by naming
// the part, what the part does and which parts it may use.
test('every part of the workspace opens with a file of its name that says what the part is', () => {
  for (const part of PART_LAYERS.flat()) {
    const file = join(WORKSPACE, part, `${part}.js`);
    assert.ok(existsSync(file), `${part}/${part}.js`);
    assert.ok(readFileSync(file, 'utf8').startsWith(`// @ts-check\n// The ${part} part (${part}/): `), `${part}/${part}.js`);
  }
});

test('the parts of the workspace import only the layers below them, and the shared helpers no part', () => {
  const graph = importGraph(moduleFiles(SRC));
  assert.deepEqual(partsImportingEachOther(graph), []);
  assert.deepEqual(partImportsNotDownward(graph), []);
  assert.deepEqual(helperImportsOfParts(graph), []);
});
