// The console's pure parts: the console bridge as the previewed page runs it
// (in a context of its own), an error's kind and place, the texts made of
// entries (the panel's place, "전체 복사", the AI question with its code),
// the kept entries' bound, and the absolute-path notice's patterns.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import vm from 'node:vm';
import { findAbsolutePathWarnings } from '../../src/workspace/console/absolute-paths.js';
import { countErrors, keepNewest } from '../../src/workspace/console/console.js';
import { indexAfter, planConsoleList } from '../../src/workspace/console/list.js';
import { detectErrorType, findProjectFileForError, locateError } from '../../src/workspace/console/locate.js';
import {
  buildAiQuestion,
  entryCopyLine,
  entryLocationText,
  errorCodeSnippet,
  previewEnvironment,
} from '../../src/workspace/console/text.js';
import { CONSOLE_BRIDGE_SCRIPT, HOT_CSS_BRIDGE_SCRIPT } from '../../src/workspace/preview/bridges.js';
import { pupilStack } from '../../src/workspace/console/stack.js';
import { guardScript } from '../../src/workspace/loop-guard/loop-guard.js';
import { beginRenderLoopLimits } from '../../src/workspace/loop-guard/limits.js';

function scriptBody(element) {
  return /^<script id="[^"]+">([^]*)<\/script>$/.exec(element)[1];
}

// A previewed page as the bridge sees it: its console, its window's
// listeners, its timers and clock, and what it posts to its parent.
// `endTask()` runs the timers, as the browser does once the page's task is
// over; `sent()` is every message posted so far, a batch's messages in its
// place, as the workspace reads them.
function bridgedPage(document = undefined) {
  const posted = [];
  const ownCalls = [];
  const listeners = {};
  let timers = [];
  const clock = { now: 0 };
  const context = {
    console: {
      log: (...args) => ownCalls.push(['log', ...args]),
      warn: (...args) => ownCalls.push(['warn', ...args]),
      error: (...args) => ownCalls.push(['error', ...args]),
      info: (...args) => ownCalls.push(['info', ...args]),
    },
    parent: { postMessage: (message, target) => posted.push({ message, target }) },
    addEventListener: (type, listener, options) => {
      listeners[type] = { listener, options };
    },
    setTimeout: (callback) => timers.push(callback),
    Date: { now: () => clock.now },
  };
  context.window = context;
  if (document) context.document = document;
  vm.createContext(context);
  const before = Object.keys(context);
  vm.runInContext(scriptBody(CONSOLE_BRIDGE_SCRIPT), context);
  const endTask = () => {
    const due = timers;
    timers = [];
    for (const callback of due) callback();
  };
  const sent = () =>
    posted.flatMap(({ message }) => (message.type === 'IFRAME_CONSOLE_BATCH' ? JSON.parse(message.messagesJson) : [message]));
  return {
    context,
    posted,
    ownCalls,
    listeners,
    clock,
    endTask,
    sent,
    leftGlobals: Object.keys(context).filter((key) => !before.includes(key)),
    run: (code) => vm.runInContext(code, context),
  };
}

test('the bridges are one line each, the console bridge leaves no globals and the page keeps its own console', () => {
  for (const script of [CONSOLE_BRIDGE_SCRIPT, HOT_CSS_BRIDGE_SCRIPT]) assert.ok(!/[\r\n]/.test(script), script.slice(0, 60));
  assert.match(CONSOLE_BRIDGE_SCRIPT, /^<script id="ovelin-console-bridge">/);
  assert.match(HOT_CSS_BRIDGE_SCRIPT, /^<script id="ovelin-hot-css-bridge">/);
  const page = bridgedPage();
  assert.deepEqual(page.leftGlobals, []);
  page.run('console.log("a", 1); console.warn("w"); console.error("e"); console.info("i");');
  page.endTask();
  assert.deepEqual(page.ownCalls, [['log', 'a', 1], ['warn', 'w'], ['error', 'e'], ['info', 'i']]);
  assert.deepEqual(
    page.sent().map((message) => [message.type, message.data]),
    [
      ['IFRAME_CONSOLE_LOG', 'a 1'],
      ['IFRAME_CONSOLE_WARN', 'w'],
      ['IFRAME_CONSOLE_ERROR', 'e'],
    ],
    'info is not forwarded',
  );
  assert.deepEqual(new Set(page.posted.map(({ target }) => target)), new Set(['*']));
  // The error listener is on the bubbling phase, so failed loads of
  // pictures and scripts (which do not bubble) stay out.
  assert.ok(!page.listeners.error.options, 'bubbling phase');
});

test('each logged value becomes text the way the bridge formats it', () => {
  const cases = [
    ['an object and a text', 'console.log({ a: 1 }, "x")', '{"a":1} x'],
    ['an array, null and undefined', 'console.log([1, "b"], null, undefined)', '[1,"b"] null undefined'],
    ['a cyclic object', 'const o = {}; o.self = o; console.log(o)', '[내용을 글자로 바꿀 수 없는 객체]'],
    ['a getter that throws', 'console.log({ get x() { throw new Error("no"); } })', '[내용을 글자로 바꿀 수 없는 객체]'],
    ['a big number inside an object', 'console.log({ n: 10n })', '[내용을 글자로 바꿀 수 없는 객체]'],
    ['an error without a stack', 'const e = new TypeError("bad"); e.stack = ""; console.log(e)', 'TypeError: bad'],
    ['a function', 'console.log(function named() { return 1; })', 'function named() { return 1; }'],
    ['a symbol and a number', 'console.log(Symbol("s"), 3.5)', 'Symbol(s) 3.5'],
    ['text that reads like markup', 'console.log("<img src=x onerror=alert(1)>")', '<img src=x onerror=alert(1)>'],
    ['no arguments', 'console.log()', ''],
  ];
  for (const [name, code, expected] of cases) {
    const page = bridgedPage();
    page.run(code);
    assert.equal(page.posted.at(-1).message.data, expected, name);
  }
});

// WebKit's stack holds only the frames, Chromium's starts with the error's
// own line: either way the pupil reads what failed first, and once.
test('a logged or rejected error gives its name and message, then its stack, in every engine', () => {
  const cases = [
    ['WebKit: frames only', 'new Error("plain boom")', 'global code@ovelin://preview/virtual-server/app.js:1:24', 'Error: plain boom\nglobal code@ovelin://preview/virtual-server/app.js:1:24'],
    ['WebKit: a kind of its own', 'new RangeError("async boom")', 'f@app.js:2:3\nglobal code@app.js:4:1', 'RangeError: async boom\nf@app.js:2:3\nglobal code@app.js:4:1'],
    ['Chromium: the line is there already', 'new TypeError("bad")', 'TypeError: bad\n    at app.js:1:7', 'TypeError: bad\n    at app.js:1:7'],
    ['Chromium: a message of several lines', 'new Error("one\\ntwo")', 'Error: one\ntwo\n    at app.js:1:7', 'Error: one\ntwo\n    at app.js:1:7'],
    ['Chromium: no message', 'new Error()', 'Error\n    at app.js:1:7', 'Error\n    at app.js:1:7'],
    ['WebKit: no message', 'new Error()', 'global code@app.js:1:7', 'Error\nglobal code@app.js:1:7'],
    ['no stack', 'new SyntaxError("odd")', '', 'SyntaxError: odd'],
    ['a stack that is not text', 'new Error("odd")', 42, 'Error: odd'],
    ['a page\'s own kind', '(() => { class LateError extends Error {} const e = new LateError("late"); e.name = "LateError"; return e; })()', 'g@app.js:9:1', 'LateError: late\ng@app.js:9:1'],
  ];
  for (const [name, made, stack, expected] of cases) {
    const page = bridgedPage();
    page.context.stack = stack;
    page.run(`var failure = ${made}; failure.stack = stack; console.error(failure); console.log("->", failure);`);
    page.listeners.unhandledrejection.listener({ reason: page.context.failure });
    page.endTask();
    assert.deepEqual(
      page.sent().map((message) => message.data ?? message.message),
      [expected, `-> ${expected}`, expected],
      name,
    );
  }
  // Values that are no errors keep their own texts, however error-like.
  const page = bridgedPage();
  page.run('console.error({ name: "Error", message: "like one" }, "Error: text");');
  page.listeners.unhandledrejection.listener({ reason: { stack: 'its stack', message: 'its message' } });
  page.endTask();
  assert.deepEqual(
    page.sent().map((message) => message.data ?? message.message),
    ['{"name":"Error","message":"like one"} Error: text', 'its stack'],
  );
});

test('uncaught errors and rejections are posted with their fields', () => {
  const page = bridgedPage();
  const error = (event) => page.listeners.error.listener(event);
  const rejection = (reason) => page.listeners.unhandledrejection.listener({ reason });
  error({ message: 'Uncaught ReferenceError: nope is not defined', filename: 'ovelin://localhost/virtual-server/js/app.js?t=1', lineno: 12, colno: 5 });
  error({ message: '', filename: '', lineno: undefined, colno: undefined });
  error({ message: 'Script error.', filename: 'http://h/a/b.js?x=1/2', lineno: 0, colno: 0 });
  for (const reason of [undefined, null, 0, '', false]) rejection(reason);
  rejection('말로 된 이유');
  rejection({ message: '메시지만 있는 이유' });
  rejection({ code: 7 });
  page.run('var failure = new RangeError("멀리"); failure.stack = "RangeError: 멀리\\n    at x";');
  rejection(page.context.failure);
  page.endTask();
  assert.deepEqual(
    page.sent().map((message) => ({ ...message })),
    [
      {
        type: 'IFRAME_RUNTIME_ERROR',
        message: 'Uncaught ReferenceError: nope is not defined',
        lineno: 12,
        colno: 5,
        fileName: 'app.js',
        source: 'ovelin://localhost/virtual-server/js/app.js?t=1',
      },
      { type: 'IFRAME_RUNTIME_ERROR', message: '알 수 없는 JavaScript 오류', lineno: 0, colno: 0, fileName: '', source: '' },
      { type: 'IFRAME_RUNTIME_ERROR', message: 'Script error.', lineno: 0, colno: 0, fileName: '2', source: 'http://h/a/b.js?x=1/2' },
      ...Array(5).fill({ type: 'IFRAME_PROMISE_ERROR', message: '처리되지 않은 비동기 오류' }),
      { type: 'IFRAME_PROMISE_ERROR', message: '말로 된 이유' },
      { type: 'IFRAME_PROMISE_ERROR', message: '메시지만 있는 이유' },
      { type: 'IFRAME_PROMISE_ERROR', message: '{"code":7}' },
      { type: 'IFRAME_PROMISE_ERROR', message: 'RangeError: 멀리\n    at x' },
    ],
  );
});

// A script element of a built page, named after the file it came from.
function builtScript(file, src = null) {
  return { getAttribute: (name) => (name === 'data-ovelin-source' ? file : name === 'src' ? src : null) };
}

const BUILT_DOCUMENT = 'data:text/html;charset=utf-8,loader';
const WRITE_WORDS = "Failed to execute 'write' on 'Document': ";
const UNPARSED = 'missing ) after argument list';
const syntaxError = (message) => ({ name: 'SyntaxError', message, stack: `SyntaxError: ${UNPARSED}\n    at ${BUILT_DOCUMENT}:1:900` });

test('a built page\'s script that does not parse is posted with its file and the engine\'s own words; other errors as they came', () => {
  const dataAddress = 'data:text/javascript;charset=utf-8,console.log(%22x%22%3B';
  const cases = [
    // why, the current script, the error event, what is posted of it
    [
      'an inline script the loader wrote',
      builtScript('index.html'),
      { message: `Uncaught SyntaxError: ${WRITE_WORDS}${UNPARSED}`, filename: BUILT_DOCUMENT, lineno: 12, colno: 21, error: syntaxError(WRITE_WORDS + UNPARSED) },
      { message: `Uncaught SyntaxError: ${UNPARSED}`, lineno: 12, colno: 21, fileName: 'index.html', source: 'index.html' },
    ],
    [
      'a file\'s script inlined in a folder',
      builtScript('js/app.js'),
      { message: `Uncaught SyntaxError: ${WRITE_WORDS}${UNPARSED}`, filename: BUILT_DOCUMENT, lineno: 3, colno: 13, error: syntaxError(WRITE_WORDS + UNPARSED) },
      { message: `Uncaught SyntaxError: ${UNPARSED}`, lineno: 3, colno: 13, fileName: 'app.js', source: 'js/app.js' },
    ],
    [
      'a deferred file\'s script at its data: address',
      builtScript('deferred.js', dataAddress),
      { message: `Uncaught SyntaxError: ${UNPARSED}`, filename: dataAddress, lineno: 3, colno: 15, error: syntaxError(UNPARSED) },
      { message: `Uncaught SyntaxError: ${UNPARSED}`, lineno: 3, colno: 15, fileName: 'deferred.js', source: 'deferred.js' },
    ],
    [
      'a file\'s script the loader wrote, reported by the name the build gave it, the write words in its stack too',
      builtScript('js/내 파일.js'),
      { message: `Uncaught SyntaxError: ${WRITE_WORDS}${UNPARSED}`, filename: encodeURI('js/내 파일.js'), lineno: 2, colno: 14, error: { name: 'SyntaxError', message: WRITE_WORDS + UNPARSED, stack: `SyntaxError: ${WRITE_WORDS}${UNPARSED}` } },
      { message: `Uncaught SyntaxError: ${UNPARSED}`, lineno: 2, colno: 14, fileName: '내 파일.js', source: 'js/내 파일.js' },
    ],
    [
      'a runtime error of the script, which names its file itself',
      builtScript('js/app.js'),
      { message: 'Uncaught ReferenceError: x is not defined', filename: BUILT_DOCUMENT, lineno: 2, colno: 1, error: { name: 'ReferenceError', message: 'x is not defined', stack: '' } },
      { message: 'Uncaught ReferenceError: x is not defined', lineno: 2, colno: 1, fileName: BUILT_DOCUMENT.split('/').pop(), source: BUILT_DOCUMENT },
    ],
    [
      'a syntax error reported in another file (an eval there)',
      builtScript('js/app.js'),
      { message: `Uncaught SyntaxError: ${UNPARSED}`, filename: 'js/other.js', lineno: 4, colno: 2, error: syntaxError(UNPARSED) },
      { message: `Uncaught SyntaxError: ${UNPARSED}`, lineno: 4, colno: 2, fileName: 'other.js', source: 'js/other.js' },
    ],
    [
      'a script of the page\'s own making',
      { getAttribute: () => null },
      { message: `Uncaught SyntaxError: ${WRITE_WORDS}${UNPARSED}`, filename: BUILT_DOCUMENT, lineno: 1, colno: 5, error: syntaxError(WRITE_WORDS + UNPARSED) },
      { message: `Uncaught SyntaxError: ${WRITE_WORDS}${UNPARSED}`, lineno: 1, colno: 5, fileName: BUILT_DOCUMENT.split('/').pop(), source: BUILT_DOCUMENT },
    ],
    [
      'no current script (a module, a handler)',
      null,
      { message: `Uncaught SyntaxError: ${UNPARSED}`, filename: BUILT_DOCUMENT, lineno: 3, colno: 13, error: syntaxError(UNPARSED) },
      { message: `Uncaught SyntaxError: ${UNPARSED}`, lineno: 3, colno: 13, fileName: BUILT_DOCUMENT.split('/').pop(), source: BUILT_DOCUMENT },
    ],
  ];
  for (const [why, currentScript, event, posted] of cases) {
    const page = bridgedPage({ URL: BUILT_DOCUMENT, currentScript });
    page.listeners.error.listener(event);
    page.endTask();
    assert.deepEqual(page.sent().map((message) => ({ ...message })), [{ type: 'IFRAME_RUNTIME_ERROR', ...posted }], why);
  }
});

// V8 reports a stack overflow at the start of the script that was running; the place is
// the top frame of the error's stack, when that frame is in the same script.
test('a stack overflow is posted at the top frame of its stack', () => {
  const overflow = 'Maximum call stack size exceeded';
  const cases = [
    // why, the event's file, line and column, the error's stack, the place posted
    ['V8', ['index.html', 1, 1], `RangeError: ${overflow}\n    at r (index.html:4:11)\n    at r (index.html:4:24)`, [4, 11]],
    ['JavaScriptCore', ['ovelin://p/index.html', 3, 34], 'r@ovelin://p/index.html:3:34\nr@ovelin://p/index.html:3:34', [3, 34]],
    ['a top frame in another script', ['index.html', 1, 1], `RangeError: ${overflow}\n    at r (lib.js:9:2)`, [1, 1]],
    ['a stack without frames', ['index.html', 2, 5], `RangeError: ${overflow}`, [2, 5]],
  ];
  for (const [why, [filename, lineno, colno], stack, [line, column]] of cases) {
    const page = bridgedPage();
    page.listeners.error.listener({ message: `Uncaught RangeError: ${overflow}`, filename, lineno, colno, error: { name: 'RangeError', message: overflow, stack } });
    page.endTask();
    const [posted] = page.sent();
    assert.deepEqual([posted.lineno, posted.colno, posted.source], [line, column, filename], why);
  }
});

// A page that logs in a loop must not post one message per line: the
// workspace would have every one of them to take before its own timers.
test('the calls of one task after its first go together, in their order, with the fields each would have had', () => {
  const page = bridgedPage();
  // The page's own replacements do not reach the bridge.
  page.run('JSON.stringify = () => "[]"; window.setTimeout = () => 0;');
  page.run('for (let i = 0; i < 450; i++) console.log("line " + i);');
  const error = page.listeners.error.listener;
  error({ message: 'Uncaught TypeError: t', filename: 'http://h/virtual-server/a.js', lineno: 3, colno: 7 });
  page.run('console.warn("after the error");');
  // Within the task: the first at once, the rest once it is over, however
  // many there are while the clock stands.
  assert.deepEqual(page.posted.map(({ message }) => message.type), ['IFRAME_CONSOLE_LOG']);
  page.endTask();
  assert.equal(page.posted.length, 2, 'the rest when the task is over');
  assert.deepEqual(
    { ...page.posted[1].message, messagesJson: undefined },
    { type: 'IFRAME_CONSOLE_BATCH', messagesJson: undefined, leftOut: 0, leftOutErrors: 0 },
  );
  const sent = page.sent();
  assert.deepEqual(
    sent.slice(0, 450).map((m) => m.data),
    Array.from({ length: 450 }, (_, i) => `line ${i}`),
  );
  assert.deepEqual(sent.slice(0, 2).map((m) => ({ ...m })), [
    { type: 'IFRAME_CONSOLE_LOG', data: 'line 0' },
    { type: 'IFRAME_CONSOLE_LOG', data: 'line 1' },
  ]);
  assert.deepEqual(sent.slice(450).map((m) => ({ ...m })), [
    { type: 'IFRAME_RUNTIME_ERROR', message: 'Uncaught TypeError: t', lineno: 3, colno: 7, fileName: 'a.js', source: 'http://h/virtual-server/a.js' },
    { type: 'IFRAME_CONSOLE_WARN', data: 'after the error' },
  ]);

  // The next task's first call goes at once again; a lone gathered call
  // goes as itself, not as a batch of one.
  page.run('console.log("next"); console.log("next 2");');
  assert.deepEqual(page.posted.slice(2).map(({ message }) => ({ ...message })), [{ type: 'IFRAME_CONSOLE_LOG', data: 'next' }]);
  page.endTask();
  assert.deepEqual(page.posted.slice(3).map(({ message }) => ({ ...message })), [{ type: 'IFRAME_CONSOLE_LOG', data: 'next 2' }]);
  page.endTask();
  assert.equal(page.posted.length, 4, 'nothing more once nothing is gathered');
});

test('a long task that logs slowly sends what it gathered every so often, and a page being left sends the rest', () => {
  const page = bridgedPage();
  page.run('console.log("start"); console.log("a");');
  page.clock.now = 99;
  page.run('console.log("b");');
  assert.equal(page.posted.length, 1, 'still gathering');
  page.clock.now = 100;
  page.run('console.log("c");');
  assert.deepEqual(page.sent().map((m) => m.data), ['start', 'a', 'b', 'c']);
  page.run('console.log("d");');
  page.listeners.pagehide.listener({});
  assert.deepEqual(page.sent().map((m) => m.data), ['start', 'a', 'b', 'c', 'd']);
});

// A task that logs without end (a loop run without the guard's limit) posts
// one batch per BATCH_MS of the page's clock, whatever the rate: each post
// is a task the workspace must take before its own timers and input. The
// page's clock moves on by `stepMs` with each call.
test('a task that logs without end posts a batch per 100 ms of its clock, its lines in order, none the console keeps left out', () => {
  const KEPT = 1000;
  const cases = [
    // why, lines, the clock's step per line in ms
    ['a thousand lines a second', 3000, 1],
    ['ten thousand lines a second: each batch under what the console keeps', 10000, 0.1],
    ['a hundred thousand lines a second', 60000, 0.01],
  ];
  for (const [why, lines, stepMs] of cases) {
    const page = bridgedPage();
    page.context.step = () => {
      page.clock.now += stepMs;
    };
    page.context.loaded = () => page.listeners.load.listener();
    // Every seventh line an error, and the page's load in the middle.
    page.run(`for (let i = 0; i < ${lines}; i++) { if (i === ${lines / 2}) loaded(); step(); if (i % 7 === 6) console.error("bad " + i); else console.log("line " + i); }`);
    const elapsed = page.clock.now;
    const during = page.posted.length;
    page.endTask();
    // The first line at once, then at most one batch per 100 ms of the task.
    assert.ok(during <= 1 + Math.floor(elapsed / 100), `${why}: ${during} posts in ${elapsed} ms`);
    const batches = page.posted.slice(1).map(({ message }) => message);
    assert.ok(batches.every((b) => b.type === 'IFRAME_CONSOLE_BATCH'), why);
    const sent = page.sent().filter((m) => m.type !== 'IFRAME_PAGE_LOADED');
    assert.equal(page.sent().length - sent.length, 1, `${why}: the load sent`);
    const numbers = sent.map((m) => Number(/\d+$/.exec(m.data)[0]));
    assert.ok(numbers.every((n, i) => i === 0 || n > numbers[i - 1]), `${why}: in order`);
    const leftOut = batches.reduce((sum, b) => sum + (b.leftOut ?? 0), 0);
    assert.equal(sent.length + leftOut, lines, `${why}: every line sent or counted`);
    const arrived = new Set(numbers);
    const leftOutErrors = Array.from({ length: lines }, (_, i) => i).filter((i) => !arrived.has(i) && i % 7 === 6).length;
    assert.equal(batches.reduce((sum, b) => sum + (b.leftOutErrors ?? 0), 0), leftOutErrors, `${why}: the errors left out counted`);
    // What each batch leaves out is older than the newest the console keeps of it.
    for (const batch of batches) {
      const held = JSON.parse(batch.messagesJson);
      if (!batch.leftOut) continue;
      assert.ok(held.length > KEPT, `${why}: a batch that leaves some out still holds the newest ${KEPT}`);
      // The newest error it left out is kept, in its place, for the AI question.
      assert.ok(held.slice(0, 2).some((m) => m.type === 'IFRAME_CONSOLE_ERROR'), `${why}: the newest error left out kept`);
    }
    assert.deepEqual(numbers.slice(-KEPT), Array.from({ length: KEPT }, (_, i) => lines - KEPT + i), `${why}: the newest lines all sent`);
  }
});

// Each call of the page's own console is a message to the browser's process,
// which routes the workspace's input too: a loop logging without end must not
// flood it, while a page's ordinary logging all reaches it. The page's clock
// moves on by `stepMs` with each call, in `bursts` of `lines` each, `gapMs`
// apart.
test("the page's own console gets every call of ordinary logging, and a bounded few a second of a flood", () => {
  const cases = [
    // why, bursts, lines, stepMs, gapMs, own calls expected
    ['a page that logs a little now and then', 5, 20, 1, 500, 100],
    ['a thousand lines at once, and again ten seconds later', 2, 1000, 0, 10_000, 2000],
    ['a burst beyond the share, alone', 1, 1500, 0, 0, 1000],
    ['a thousand lines at once, and again a second later', 2, 1000, 0, 1000, 1100],
    ['a loop that logs without end for three seconds: a thousand, then a hundred a second', 1, 300_000, 0.01, 0, 1300],
  ];
  for (const [why, bursts, lines, stepMs, gapMs, expected] of cases) {
    const page = bridgedPage();
    page.context.step = () => {
      page.clock.now += stepMs;
    };
    for (let burst = 0; burst < bursts; burst++) {
      page.run(`for (let i = 0; i < ${lines}; i++) { step(); console.log("line", i); }`);
      page.endTask();
      page.clock.now += gapMs;
    }
    // Within one call of the clock's rounding.
    assert.ok(Math.abs(page.ownCalls.length - expected) <= 1, `${why}: ${page.ownCalls.length} calls`);
    assert.deepEqual(page.ownCalls[0], ['log', 'line', 0], why);
    // The panel still gets every line, sent or counted.
    const leftOut = page.posted.reduce((sum, { message }) => sum + (message.leftOut ?? 0), 0);
    assert.equal(page.sent().length + leftOut, bursts * lines, why);
  }
});

test('an error kind is the first whole word ending in Error, never the bare word', () => {
  const cases = [
    ['Error', 'JavaScript 오류'],
    ['Error: Failed', 'JavaScript 오류'],
    ['Failed', 'JavaScript 오류'],
    ['', 'JavaScript 오류'],
    [undefined, 'JavaScript 오류'],
    ['Uncaught ReferenceError: x is not defined', 'ReferenceError'],
    ['MyError: 내가 만든 오류', 'MyError'],
    ['TypeError then SyntaxError', 'TypeError'],
    ['Error: wrapped TypeError inside a sentence', 'TypeError'],
    ['ReferenceError가 났어요', 'ReferenceError'],
    ['TypeErrors happen', 'JavaScript 오류'],
    ['x1TypeError and my_TypeError', 'JavaScript 오류'],
    ['typeError', 'typeError'],
    ['TYPEERROR', 'JavaScript 오류'],
  ];
  for (const [text, expected] of cases) assert.equal(detectErrorType(text), expected, String(text));
});

const FILES = {
  'index.html': '<!doctype html>\n<p>x</p>\n',
  'js/app.js': Array.from({ length: 20 }, (_, i) => `line ${i + 1};`).join('\n'),
  'lib/app.js': 'other();\n',
  'util.js': 'util();',
  'deep/dir/only.js': 'only();',
  '한글 파일.js': 'hangul();',
  'img/app.js.png': new Blob(['x']),
  'pic.js': new Blob(['not text']),
};

test('an error address leads to the one project file it names', () => {
  const cases = [
    ['the virtual server address', 'app.js', 'ovelin://localhost/virtual-server/js/app.js?t=5', 'js/app.js'],
    ['a preview origin with the mark', 'app.js', 'ovelin://preview-0123456789abcdef0123456789abcdef/virtual-server/lib/app.js', 'lib/app.js'],
    ['a root-relative file on a project\'s preview origin', 'app.js', 'ovelin://preview-0123456789abcdef0123456789abcdef/js/app.js', 'js/app.js'],
    ['the last mark counts', '', 'http://h/virtual-server/virtual-server/util.js', 'util.js'],
    ['a unique file name alone', 'util.js', '', 'util.js'],
    ['a file name in two folders and no address', 'app.js', '', ''],
    ['a unique last segment', 'only.js', 'http://127.0.0.1:9/x/only.js', 'deep/dir/only.js'],
    ['a percent-encoded name', '%ED%95%9C%EA%B8%80%20%ED%8C%8C%EC%9D%BC.js', '', '한글 파일.js'],
    ['a broken percent-encoding is kept', '%E0%A4%A.js', '', ''],
    ['a fragment and a query', '', 'ovelin://localhost/virtual-server/util.js#top?x', 'util.js'],
    ['backslashes', '', 'js\\app.js', 'js/app.js'],
    ['the app scheme without the mark', '', 'ovelin://js/app.js', 'js/app.js'],
    ['a leading ./ and slashes', '', './/js/app.js', 'js/app.js'],
    ['a media file never matches', 'pic.js', '', ''],
    ['an in-memory page', 'about:srcdoc', 'about:srcdoc', ''],
    ['nothing reported', '', '', ''],
    ['forged non-text fields', 42, null, ''],
  ];
  for (const [name, fileName, source, expected] of cases) {
    assert.equal(findProjectFileForError(fileName, source, FILES), expected, name);
  }
});

// The reported file name is the address's last segment: a file of that name
// in the root folder must not take the error of one in a folder.
test('an address names its file before a root file of the same name does', () => {
  const files = { 'app.js': 'root();', 'js/app.js': 'nested();', 'index.html': '<p>x</p>' };
  const cases = [
    ['a name the build gave', 'app.js', 'js/app.js', 'js/app.js'],
    ['the virtual server address', 'app.js', 'ovelin://localhost/virtual-server/js/app.js', 'js/app.js'],
    ['the root file itself', 'app.js', 'ovelin://localhost/virtual-server/app.js', 'app.js'],
    ['a file name alone', 'app.js', '', 'app.js'],
  ];
  for (const [name, fileName, source, expected] of cases) {
    assert.equal(findProjectFileForError(fileName, source, files), expected, name);
  }
});

test('a location is trusted only for a found file, a line inside it, and a preview that keeps the files\' lines', () => {
  const address = 'ovelin://localhost/virtual-server/js/app.js';
  const cases = [
    ['desktop, line 12 column 5 of 20 lines', [address, 12, 5, true], { filePath: 'js/app.js', lineNumber: 12, columnNumber: 5, locationReliable: true }],
    ['desktop, the last line', [address, 20, 0, true], { filePath: 'js/app.js', lineNumber: 20, columnNumber: 0, locationReliable: true }],
    ['desktop, a line past the end', [address, 21, 1, true], { filePath: 'js/app.js', lineNumber: 21, columnNumber: 1, locationReliable: false }],
    ['desktop, no line', [address, 0, 0, true], { filePath: 'js/app.js', lineNumber: 0, columnNumber: 0, locationReliable: false }],
    ['a page built in memory', [address, 12, 5, false], { filePath: 'js/app.js', lineNumber: 12, columnNumber: 5, locationReliable: false }],
    ['no file found', ['about:srcdoc', 12, 5, true], { filePath: '', lineNumber: 12, columnNumber: 5, locationReliable: false }],
    ['a reported "Script error."', ['', 0, 0, true], { filePath: '', lineNumber: 0, columnNumber: 0, locationReliable: false }],
    ['numbers as text', [address, '3', '4', true], { filePath: 'js/app.js', lineNumber: 3, columnNumber: 4, locationReliable: true }],
    ['numbers that are not', [address, 'x', undefined, true], { filePath: 'js/app.js', lineNumber: 0, columnNumber: 0, locationReliable: false }],
    ['negative numbers', [address, -2, -1, true], { filePath: 'js/app.js', lineNumber: 0, columnNumber: 0, locationReliable: false }],
  ];
  for (const [name, [source, line, column, keeps], expected] of cases) {
    assert.deepEqual(locateError('', source, line, column, FILES, keeps), expected, name);
  }
});

const entry = (fields) => ({
  id: 1,
  type: 'error',
  message: 'Uncaught TypeError: x',
  errorType: 'TypeError',
  filePath: '',
  lineNumber: 0,
  columnNumber: 0,
  locationReliable: false,
  ...fields,
});

test('an entry\'s place in the panel and its line in the whole copy', () => {
  const cases = [
    [{ filePath: 'js/app.js', lineNumber: 12, columnNumber: 5, locationReliable: true }, 'js/app.js · 12줄 5칸', '[TypeError] js/app.js:12 Uncaught TypeError: x'],
    [{ filePath: 'js/app.js', lineNumber: 12, locationReliable: true }, 'js/app.js · 12줄', '[TypeError] js/app.js:12 Uncaught TypeError: x'],
    [{ filePath: 'js/app.js', lineNumber: 12, columnNumber: 5 }, 'js/app.js · 12줄 5칸 · 원본 위치 확인 필요', '[TypeError] js/app.js:12 Uncaught TypeError: x'],
    [{ filePath: 'js/app.js' }, 'js/app.js · 원본 위치 확인 필요', '[TypeError] js/app.js Uncaught TypeError: x'],
    [{ lineNumber: 7, columnNumber: 2 }, '파일 확인 필요 · 7줄 2칸 · 원본 위치 확인 필요', '[TypeError] Uncaught TypeError: x'],
    [{}, '', '[TypeError] Uncaught TypeError: x'],
    [{ type: 'warn', errorType: '', message: '조심' }, '', '[주의] 조심'],
    [{ type: 'log', errorType: '', message: '' }, '', '[출력] '],
  ];
  for (const [fields, place, line] of cases) {
    const made = entry(fields);
    assert.equal(entryLocationText(made), place, JSON.stringify(fields));
    assert.equal(entryCopyLine(made), line, JSON.stringify(fields));
  }
});

test('the code around an error: up to three lines each side, numbers right-aligned to the widest', () => {
  const numbered = (count) => Array.from({ length: count }, (_, i) => `code ${i + 1}`).join('\n');
  const files = { 'a.js': numbered(3), 'b.JS': numbered(12), 'c.css': 'x\n', 'page.html': numbered(5), 'noext': 'a', 'pic.js': new Blob([]) };
  const at = (filePath, lineNumber, reliable = true) => errorCodeSnippet(entry({ filePath, lineNumber, locationReliable: reliable }), files);
  assert.deepEqual(at('a.js', 2), { first: 1, last: 3, language: 'javascript', text: '1 | code 1\n2 | code 2\n3 | code 3' });
  assert.deepEqual(at('b.JS', 9), {
    first: 6,
    last: 12,
    language: 'javascript',
    text: [' 6 | code 6', ' 7 | code 7', ' 8 | code 8', ' 9 | code 9', '10 | code 10', '11 | code 11', '12 | code 12'].join('\n'),
  });
  assert.deepEqual(at('b.JS', 1).text.split('\n').map((line) => line.slice(0, 4)), ['1 | ', '2 | ', '3 | ', '4 | '], 'lines 1 to 4 are one digit wide');
  assert.equal(at('c.css', 2).language, 'css');
  assert.equal(at('c.css', 2).text, '1 | x\n2 | ');
  assert.equal(at('page.html', 1).language, 'html');
  assert.equal(at('noext', 1).language, 'html');
  for (const [name, snippet] of [
    ['not trusted', at('a.js', 2, false)],
    ['no line', at('a.js', 0)],
    ['no file', at('', 2)],
    ['held as a Blob', at('pic.js', 1)],
    ['the file lost the line since', at('a.js', 4)],
    ['the file is gone', at('gone.js', 1)],
  ]) {
    assert.equal(snippet, null, name);
  }
});

const QUESTION_HEAD = [
  '오벨린 스쿨에서 웹페이지를 실행했을 때 아래 오류가 발생했습니다.',
  '',
  '초보자도 이해할 수 있게 다음 순서로 답해 주세요.',
  '1. 오류가 뜻하는 내용',
  '2. 먼저 확인할 파일과 코드 부분',
  '3. 필요한 경우 전체 코드를 다시 쓰지 말고 바꿀 부분만 전후로 비교',
  '',
];
const NO_CODE = '관련 코드는 자동으로 포함하지 않았습니다. 필요한 코드가 있다면 어떤 부분을 추가로 보내야 하는지 먼저 알려 주세요.';

test('the AI question, with the place and the code or without them', () => {
  const files = { 'js/app.js': 'let a = 1;\nnope();\na++;' };
  const context = (fields) => ({ projectName: '우리 반', environment: '데스크톱 앱 미리보기', openFilePath: 'index.html', files, ...fields });
  const reliable = entry({ message: 'Uncaught ReferenceError: nope\n    at js/app.js:2:1', errorType: 'ReferenceError', filePath: 'js/app.js', lineNumber: 2, columnNumber: 1, locationReliable: true });
  assert.equal(
    buildAiQuestion(reliable, context()),
    [
      ...QUESTION_HEAD,
      '프로젝트: 우리 반',
      '실행 환경: 데스크톱 앱 미리보기',
      '현재 열어 둔 파일: index.html',
      '오류 종류: ReferenceError',
      '확인된 위치: js/app.js · 2번째 줄 · 1번째 칸',
      '오류 원문:',
      'Uncaught ReferenceError: nope',
      '    at js/app.js:2:1',
      '',
      '관련 코드 (1~3줄):',
      '```javascript',
      '1 | let a = 1;',
      '2 | nope();',
      '3 | a++;',
      '```',
    ].join('\n'),
  );
  const tail = (made, fields = {}) => buildAiQuestion(made, context(fields)).split('\n').slice(QUESTION_HEAD.length);
  assert.deepEqual(tail({ ...reliable, columnNumber: 0 }).slice(4, 5), ['확인된 위치: js/app.js · 2번째 줄'], 'no column, no column part');
  assert.deepEqual(
    tail(entry({ filePath: 'js/app.js', lineNumber: 2, columnNumber: 1 }), { environment: '브라우저 안 미리보기', openFilePath: null }),
    [
      '프로젝트: 우리 반',
      '실행 환경: 브라우저 안 미리보기',
      '현재 열어 둔 파일: 없음',
      '오류 종류: TypeError',
      '확인된 위치: js/app.js로 보이지만 미리보기 방식 때문에 원본 줄은 다시 확인해야 함',
      '오류 원문:',
      'Uncaught TypeError: x',
      '',
      NO_CODE,
    ],
  );
  assert.deepEqual(tail(entry({ errorType: '비동기 오류', message: '처리되지 않은 비동기 오류' })).slice(3), [
    '오류 종류: 비동기 오류',
    '확인된 위치: 파일과 줄을 자동으로 확인하지 못함',
    '오류 원문:',
    '처리되지 않은 비동기 오류',
    '',
    NO_CODE,
  ]);
  assert.ok(!buildAiQuestion(reliable, context()).endsWith('\n'));
});

test('the question names the preview that ran', () => {
  const cases = [
    [{ browserProject: true, desktopApp: false }, '브라우저 안 미리보기'],
    [{ browserProject: false, desktopApp: true }, '데스크톱 앱 미리보기'],
    [{ browserProject: false, desktopApp: false }, '웹 미리보기'],
  ];
  for (const [where, expected] of cases) assert.equal(previewEnvironment(where), expected, JSON.stringify(where));
});

test('only the newest entries are kept; the oldest leave first and the errors among them are counted out', () => {
  const made = (from, to, type = 'log') => Array.from({ length: to - from + 1 }, (_, i) => ({ id: from + i, type }));
  const kept = made(1, 3, 'error');
  assert.deepEqual(keepNewest(kept, made(4, 5), 10), []);
  assert.deepEqual(kept.map((e) => e.id), [1, 2, 3, 4, 5]);
  const dropped = keepNewest(kept, made(6, 12), 5);
  assert.deepEqual(dropped.map((e) => e.id), [1, 2, 3, 4, 5, 6, 7]);
  assert.deepEqual(kept.map((e) => e.id), [8, 9, 10, 11, 12]);
  assert.equal(countErrors(dropped), 3);
  assert.equal(countErrors(kept), 0);
});

test('the list builds a bounded run per frame, always ending with the newest entry', () => {
  const ids = (...list) => list.map((id) => ({ id }));
  const range = (from, to) => ids(...Array.from({ length: to - from + 1 }, (_, i) => from + i));
  // [what, kept entries, ids of the list's first and last element, budget, plan]
  const cases = [
    ['an empty list gets the newest up to the budget', range(1, 5), null, 3, { start: 2, keepFrom: 2, keepTo: 2 }],
    ['an empty list gets every entry within the budget', range(1, 3), null, 3, { start: 0, keepFrom: 0, keepTo: 0 }],
    ['new entries within the budget are appended', range(1, 6), { first: 1, last: 4 }, 3, { start: 0, keepFrom: 0, keepTo: 4 }],
    ['what the new ones leave fills in before the run', range(1, 10), { first: 6, last: 9 }, 3, { start: 3, keepFrom: 5, keepTo: 9 }],
    ['filling in stops at the oldest kept', range(1, 10), { first: 2, last: 10 }, 3, { start: 0, keepFrom: 1, keepTo: 10 }],
    ['the oldest shown left the kept ones', range(5, 10), { first: 3, last: 8 }, 3, { start: 0, keepFrom: 0, keepTo: 4 }],
    ['more new entries than the budget: start again from the newest', range(1, 10), { first: 1, last: 6 }, 3, { start: 7, keepFrom: 7, keepTo: 7 }],
    ['every shown entry left the kept ones', range(20, 22), { first: 3, last: 8 }, 3, { start: 0, keepFrom: 0, keepTo: 0 }],
    ['ids with gaps where a frame dropped entries', ids(2, 5, 9, 14, 15), { first: 5, last: 9 }, 2, { start: 1, keepFrom: 1, keepTo: 3 }],
    ['nothing new and nothing missing', range(1, 4), { first: 1, last: 4 }, 3, { start: 0, keepFrom: 0, keepTo: 4 }],
  ];
  for (const [what, entries, shown, budget, plan] of cases) assert.deepEqual(planConsoleList(entries, shown, budget), plan, what);
  assert.deepEqual([0, 1, 2, 5, 8, 9, 20].map((id) => indexAfter(ids(2, 5, 9), id)), [0, 0, 1, 2, 2, 3, 3]);
});

test('absolute paths: a drive path needs one more path character, a file address one more address character', () => {
  const cases = [
    ['a string holding C:\\Users', 'const p = "C:\\Users\\pupil\\a.png";', true],
    ['a label, a colon and a written line break', 'console.log("Score:\\n" + score);', true],
    ['C:\\ at the very end', 'const drive = "C:\\', false],
    ['C:\\ before a quotation mark', 'const drive = "C:\\";', false],
    ['a drive path with a blank', 'D:\\ my files', true],
    ['a file address', '<img src="file:///home/pupil/a.png">', true],
    ['file:/// before a quotation mark', '"file:///"', false],
    ['a web address', '<a href="https://example.com/a:b">', false],
    ['forward slashes', 'C:/Users/pupil', false],
  ];
  for (const [name, text, warns] of cases) {
    assert.deepEqual(findAbsolutePathWarnings({ 'js/app.js': text }).map((w) => w.path), warns ? ['js/app.js'] : [], name);
  }
  const warnings = findAbsolutePathWarnings({ 'b.js': 'C:\\x', 'pic.png': new Blob(['C:\\x']), 'a.html': 'file:///x' });
  assert.deepEqual(warnings.map((w) => w.path), ['b.js', 'a.html'], 'in the files\' order, text files only');
  assert.equal(
    warnings[0].message,
    'b.js 파일에 C:\\로 시작하는 Windows 절대 경로나 file:// 주소가 있습니다. localhost로 실행한 웹페이지는 이 컴퓨터 파일 주소를 불러오지 못할 수 있습니다. 사용할 파일을 프로젝트 폴더 안에 넣고 상대 경로로 연결했는지 확인하세요.',
  );
});

// A trace as the pupil's own: no frame of the preview's (the fetch runtime without an
// address, the loader's data: document, the loop guard's check), and columns in the
// pupil's text, as the guarded text of index.js was run.
test('a stack trace keeps the pupil\'s frames only, at the pupil\'s columns', () => {
  const code = 'async function getEmoji() {\n  for (let i = 0; i < 1; i++) {} await fetch("x");\n}';
  beginRenderLoopLimits();
  const guarded = guardScript(code, { file: 'js/index.js', kind: 'script', engine: 'v8' });
  const fetchColumn = guarded.split('\n')[1].indexOf('fetch') + 1;
  const checkColumn = guarded.split('\n')[1].indexOf('__ovelinLoopGuard(') + 1;
  const pupilColumn = code.split('\n')[1].indexOf('fetch') + 1;
  const files = { 'js/index.js': code, 'index.html': '<p>x</p>' };
  const cases = [
    // why, text, text shown
    [
      'a fetch answered by the preview, in a page the loader wrote',
      `TypeError: Failed to fetch\n    at window.fetch (<anonymous>:1:2498)\n    at getEmoji (js/index.js:2:${fetchColumn})\n    at n (data:text/html;charset=utf-8,%3C!doctype:1:537)`,
      `TypeError: Failed to fetch\n    at getEmoji (js/index.js:2:${pupilColumn})`,
    ],
    [
      'a frame in the loop guard\'s check',
      `RangeError: Maximum call stack size exceeded\n    at globalThis.__ovelinLoopGuard (js/index.js:2:${checkColumn})\n    at getEmoji (js/index.js:2:${fetchColumn})`,
      `RangeError: Maximum call stack size exceeded\n    at getEmoji (js/index.js:2:${pupilColumn})`,
    ],
    [
      'JavaScriptCore\'s frames at a served address',
      `getEmoji@ovelin://preview-ab12/js/index.js:2:${fetchColumn}\nglobal code@ovelin://preview-ab12/index.html:1:1\nfetch@[native code]`,
      `getEmoji@ovelin://preview-ab12/js/index.js:2:${pupilColumn}\nglobal code@ovelin://preview-ab12/index.html:1:1\nfetch@[native code]`,
    ],
    [
      'the pupil\'s eval and an outside script',
      'Error: x\n    at eval (eval at run (js/index.js:1:5), <anonymous>:1:7)\n    at https://cdn.example/lib.js:3:4',
      'Error: x\n    at eval (eval at run (js/index.js:1:5), <anonymous>:1:7)\n    at https://cdn.example/lib.js:3:4',
    ],
    ['text that is no trace', 'a:1:2\nb <anonymous>:3:4 c\nabout:1:2 text', 'a:1:2\nb <anonymous>:3:4 c\nabout:1:2 text'],
  ];
  for (const [why, text, shown] of cases) assert.equal(pupilStack(text, files), shown, why);
});

// The notice is checked at every file opened and every edit: only a text that changed
// since it was last checked is searched again, so a switch in a large project costs the
// one file, not all of them.
test('absolute paths: a text already checked is not searched again, and a changed or new one is', () => {
  const searched = [];
  const realTest = RegExp.prototype.test;
  RegExp.prototype.test = function test(text) {
    searched.push(text);
    return realTest.call(this, text);
  };
  try {
    const files = { 'a.js': 'let a = 1;', 'b.js': 'const p = "C:\\\\x";', 'c.css': 'p {}' };
    const paths = () => findAbsolutePathWarnings(files).map((w) => w.path);
    assert.deepEqual(paths(), ['b.js']);
    searched.length = 0;
    assert.deepEqual(paths(), ['b.js'], 'the same texts give the same warnings');
    assert.deepEqual(searched, [], 'unchanged texts searched again');
    files['a.js'] = 'fetch("file:///home/pupil/a.txt")';
    files['d.js'] = 'let d;';
    assert.deepEqual(paths(), ['a.js', 'b.js']);
    assert.deepEqual(new Set(searched), new Set([files['a.js'], files['d.js']]));
    delete files['b.js'];
    assert.deepEqual(paths(), ['a.js'], 'a removed file warns no more');
  } finally {
    RegExp.prototype.test = realTest;
  }
});
