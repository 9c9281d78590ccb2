// The scripts the preview puts into pupils' pages are written as functions of
// the workspace's modules and reach the page as their source text, collapsed
// to one line. Two slips pass unseen where the functions are written: a `//`
// comment, which takes the rest of the collapsed line with it, and a name of
// the module around the function (a constant, an import), which the page has
// not. This collapses each script as the preview does, through the same
// exports, and checks that it is one line, parses, and reads no name but its
// own and those the page offers.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import vm from 'node:vm';
import { parse } from 'acorn';
import { base, fullAncestor } from 'acorn-walk';
import { LOOP_MAX_TURNS_PER_READING, loopGuardInstaller } from '../../src/workspace/loop-guard/runtime.js';
import { CONSOLE_BRIDGE_SCRIPT, HOT_CSS_BRIDGE_SCRIPT } from '../../src/workspace/preview/bridges.js';
import { previewRuntimeScript } from '../../src/workspace/preview/runtime.js';

// What a page offers besides the language's own globals: the browser's names
// that the scripts read. A script that needs another one adds it here, once
// it is sure that every browser the preview runs in (Chromium, WebKit) and a
// worker, for the loop guard, has it.
const PAGE_GLOBALS = [
  'window',
  'document',
  'setTimeout',
  'performance',
  'MessageChannel',
  'URL',
  'Request',
  'Response',
  'Blob',
  'TextDecoder',
  'DOMParser',
  'DOMException',
  'Element',
  'HTMLElement',
  'HTMLFormElement',
  'HTMLVideoElement',
  'HTMLLinkElement',
  'CSSStyleDeclaration',
  'CSSStyleSheet',
  'ShadowRoot',
  'Node',
  'Document',
  'Event',
  'ProgressEvent',
  'Storage',
];
const LANGUAGE_GLOBALS = Object.getOwnPropertyNames(vm.runInNewContext('globalThis'));
const OFFERED = new Set([...LANGUAGE_GLOBALS, ...PAGE_GLOBALS]);

const SCRIPT_ELEMENT = /^<script id="[\w-]+">([^]*)<\/script>$/;

// The body of one of the preview's script elements.
function scriptText(element) {
  const match = SCRIPT_ELEMENT.exec(element);
  assert.ok(match, `not one script element: ${element.slice(0, 80)}`);
  return match[1];
}

// The names a pattern (a parameter, a declarator's target) binds.
function boundNames(pattern) {
  if (!pattern) return [];
  switch (pattern.type) {
    case 'Identifier':
      return [pattern.name];
    case 'ObjectPattern':
      return pattern.properties.flatMap((property) => boundNames(property.type === 'RestElement' ? property.argument : property.value));
    case 'ArrayPattern':
      return pattern.elements.flatMap(boundNames);
    case 'AssignmentPattern':
      return boundNames(pattern.left);
    case 'RestElement':
      return boundNames(pattern.argument);
    default:
      return [];
  }
}

function isFunction(node) {
  return node.type === 'FunctionDeclaration' || node.type === 'FunctionExpression' || node.type === 'ArrowFunctionExpression';
}

// What `var` (and, in a script, a function declared in a block) gives the
// function or script around it, wherever in its body it stands.
function hoistedNames(node, names = []) {
  for (const value of Object.values(node)) {
    for (const child of Array.isArray(value) ? value : [value]) {
      if (!child || typeof child.type !== 'string') continue;
      if (child.type === 'VariableDeclaration' && child.kind === 'var') names.push(...child.declarations.flatMap((d) => boundNames(d.id)));
      if (child.type === 'FunctionDeclaration') names.push(child.id.name);
      if (!isFunction(child)) hoistedNames(child, names);
    }
  }
  return names;
}

// What a block's own statements declare with let, const, class and function.
function blockNames(statements) {
  return statements.flatMap((statement) => {
    if (statement.type === 'VariableDeclaration') return statement.declarations.flatMap((d) => boundNames(d.id));
    if (statement.type === 'FunctionDeclaration' || statement.type === 'ClassDeclaration') return [statement.id.name];
    return [];
  });
}

// The names a node declares for the code inside it.
function scopeNames(node) {
  switch (node.type) {
    case 'Program':
      return [...hoistedNames(node), ...blockNames(node.body)];
    case 'FunctionDeclaration':
    case 'FunctionExpression':
    case 'ArrowFunctionExpression': {
      const own = node.type === 'FunctionExpression' && node.id ? [node.id.name] : [];
      const body = node.body.type === 'BlockStatement' ? hoistedNames(node.body) : [];
      return [...own, ...(node.type === 'ArrowFunctionExpression' ? [] : ['arguments']), ...node.params.flatMap(boundNames), ...body];
    }
    case 'BlockStatement':
    case 'StaticBlock':
      return blockNames(node.body);
    case 'SwitchStatement':
      return blockNames(node.cases.flatMap((c) => c.consequent));
    case 'ForStatement':
      return node.init?.type === 'VariableDeclaration' ? blockNames([node.init]) : [];
    case 'ForInStatement':
    case 'ForOfStatement':
      return node.left.type === 'VariableDeclaration' ? blockNames([node.left]) : [];
    case 'CatchClause':
      return boundNames(node.param);
    case 'ClassExpression':
      return node.id ? [node.id.name] : [];
    default:
      return [];
  }
}

// The code as a classic script, as the page's script element runs it.
function parseScript(code, onComment = undefined) {
  return parse(code, { ecmaVersion: 'latest', sourceType: 'script', onComment });
}

// Every name the code reads or writes that nothing of its own declares. The
// walker skips property names and labels; it is made to stop at the names
// that are written too (`x = 1`, `for (x of list)`), as a write to a name of
// the workspace's module is as wrong in the page as a read.
const WALKER = { ...base, VariablePattern: (node, state, visit) => visit(node, state) };
function freeNames(program) {
  const declared = new Map();
  const names = new Set();
  fullAncestor(
    program,
    (node, _state, ancestors) => {
      if (node.type !== 'Identifier') return;
      const bound = ancestors.some((scope) => {
        if (!declared.has(scope)) declared.set(scope, new Set(scopeNames(scope)));
        return declared.get(scope).has(node.name);
      });
      if (!bound) names.add(node.name);
    },
    WALKER,
  );
  return [...names];
}

test('the free-name walk finds outer names however they are used, and no name of the code itself', () => {
  const cases = [
    { code: 'function f(a) { return a + outer; }', free: ['outer'] },
    { code: 'function f() { outer = 1; for (other of []) {} }', free: ['outer', 'other'] },
    { code: 'function f() { return { outer }; }', free: ['outer'] },
    { code: 'function f() { return x.outer + x[key]; var x; }', free: ['key'] },
    { code: 'function f() { { let inner = 1; } return inner; }', free: ['inner'] },
    { code: 'function f() { if (a) { var later = 1; } return later; var a; }', free: [] },
    { code: 'function f({ a, b: [c] }, ...d) { try {} catch ({ e }) { e; } return a + c + d + arguments; }', free: [] },
    { code: '(function g() { return g; })(); h(); function h() {}', free: [] },
    { code: 'function f() { done: for (;;) break done; }', free: [] },
  ];
  for (const { code, free } of cases) assert.deepEqual(freeNames(parseScript(code)), free, code);
});

const SCRIPTS = [
  { name: 'the console bridge', code: scriptText(CONSOLE_BRIDGE_SCRIPT) },
  { name: 'the hot-CSS bridge', code: scriptText(HOT_CSS_BRIDGE_SCRIPT) },
  {
    name: "the page's runtime (links, requests, storage)",
    code: scriptText(previewRuntimeScript({ nonce: 'n', page: 'index.html', storage: { local: { a: '1' }, session: {} } })),
  },
  { name: "the loop guard's check", code: loopGuardInstaller(1000, '조언', LOOP_MAX_TURNS_PER_READING) },
  { name: "the loop guard's check kept out of loops", code: loopGuardInstaller(1000, '조언', LOOP_MAX_TURNS_PER_READING, true) },
];

for (const { name, code } of SCRIPTS) {
  test(`${name} is one line of script that reads only its own names and the page's`, () => {
    assert.doesNotMatch(code, /[\n\r\u2028\u2029]/, 'a line break moves the lines of the pupil\'s file');
    assert.doesNotMatch(code, /<\/script|<!--/i, 'the script element would end or change inside it');
    const lineComments = [];
    let program = null;
    let failure = null;
    try {
      program = parseScript(code, (block, text) => block || lineComments.push(`//${text.slice(0, 60)}`));
    } catch (error) {
      failure = error;
    }
    assert.deepEqual(lineComments, [], 'a // comment takes the rest of the line with it');
    const at = failure?.pos ?? 0;
    assert.ok(program, `it does not parse once collapsed: ${failure?.message} at …${code.slice(Math.max(0, at - 60), at + 20)}…`);
    assert.deepEqual(
      freeNames(program).filter((word) => !OFFERED.has(word)),
      [],
      'it reads a name of its module (or one to add to PAGE_GLOBALS)',
    );
  });
}
