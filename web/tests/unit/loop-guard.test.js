// Loop guards as the previewed page runs them (in a context of its own, with
// a clock and task ends the test moves): code with loops of every kind runs
// as before and gives the same results, a loop that never ends is stopped
// with its own file, line and column, the time is forgotten at the end of a
// task, every line of the pupil's code stays on its line, and code that does
// not parse, or holds no loop, is handed back as it is.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import vm from 'node:vm';
import { parse } from 'acorn';
import { guardScript } from '../../src/workspace/loop-guard/loop-guard.js';
import { guardPageScripts, guardPreviewFile, scriptElementKind } from '../../src/workspace/loop-guard/pages.js';
import { LOOP_GUARD_ERROR_NAME } from '../../src/workspace/loop-guard/runtime.js';
import {
  LOOP_LIMIT_AFTER_STOP_MS,
  LOOP_TIME_LIMIT_MS,
  RUN_UNLIMITED_LABEL,
  beginRenderLoopLimits,
  noteLoopStopped,
  noteRenderLoaded,
  renderId,
  runNextRenderUnlimited,
} from '../../src/workspace/loop-guard/limits.js';
import { pupilPlace } from '../../src/workspace/loop-guard/ran.js';
import { state } from '../../src/workspace/state.js';
import { CONSOLE_BRIDGE_SCRIPT } from '../../src/workspace/preview/bridges.js';

// A page's realm: its clock moves by `step` at every reading, and the
// messages posted on its channels (or, without MessageChannel, its timers)
// come when `endTask()` says the task is over. A loop that reads the clock
// far more often than any case needs was never stopped: the reading throws,
// so that the case fails instead of running forever; a loop that swallows that
// throw too is ended by the realm's own time limit, which no catch can hold.
const READINGS_CEILING = 100000;
const REALM_TIME_LIMIT_MS = 20000;
function pageRealm({ step = 0, channel = true } = {}) {
  const clock = { now: 0, readings: 0 };
  let due = [];
  const context = {
    performance: {
      now: () => {
        if (++clock.readings > READINGS_CEILING) throw new Error('the loop was never stopped');
        return (clock.now += step);
      },
    },
  };
  if (channel) {
    context.MessageChannel = class {
      constructor() {
        const port1 = { onmessage: null };
        this.port1 = port1;
        this.port2 = { postMessage: () => due.push(() => port1.onmessage?.({ data: null })) };
      }
    };
  } else {
    context.setTimeout = (callback) => due.push(callback);
  }
  vm.createContext(context);
  return {
    context,
    clock,
    run: (code) => vm.runInContext(code, context, { timeout: REALM_TIME_LIMIT_MS }),
    endTask: () => {
      const now = due;
      due = [];
      for (const callback of now) callback();
    },
  };
}

// What every guarded text must keep, whatever it holds: its lines (the
// guard only puts text in, and none with a line break), and checks that
// name the file and the place of a loop keyword of the original.
function assertKeepsLines(original, guarded, file, why) {
  const before = original.split('\n');
  const after = guarded.split('\n');
  assert.equal(after.length, before.length, `${why}: line count`);
  before.forEach((line, index) => {
    let at = 0;
    for (const char of after[index]) if (char === line[at]) at++;
    assert.equal(at, line.length, `${why}: line ${index + 1} is kept in order on its own line`);
  });
  const checks = [...guarded.matchAll(/__ovelinLoopGuard\(__ovelinG,("(?:[^"\\]|\\.)*"),(\d+),(\d+)(?:,(\d+),(\d+))?\)\)\.turns\|0[;,)]/g)];
  for (const [, name, ...places] of checks) {
    assert.equal(JSON.parse(name), file, `${why}: the check names the file`);
    for (let i = 0; i < places.length && places[i] !== undefined; i += 2) {
      const [line, column] = places.slice(i, i + 2);
      const text = before[Number(line) - 1]?.slice(Number(column) - 1);
      assert.match(text ?? '', /^(for|while|do)\b/, `${why}: a check at ${line}:${column} names a loop`);
    }
  }
  return checks.length;
}

// Code that must run as before: `result` is read back after the run (and
// after the microtasks, for async code), guarded and not.
const UNCHANGED = [
  // why, code, loops
  ['a counting for', 'let s = 0; for (let i = 0; i < 5; i++) s += i; result = s;', 1],
  ['for-in, for-of and destructuring', 'const o = { a: 1, b: 2 }; const r = []; for (const k in o) r.push(k); for (const [k, v] of Object.entries(o)) r.push(k + v); result = r;', 2],
  ['while and do', 'let i = 0; while (i < 3) i++; do { i += 10; } while (i < 30); result = i;', 2],
  ['a do whose body has no braces', 'let i = 0; do i++; while (i < 4)\nresult = i;', 1],
  ['labels, continue and break', 'const r = [];\nouter: for (let a = 0; a < 3; a++) {\n  inner: for (let b = 0; b < 3; b++) {\n    if (b === a) continue outer;\n    if (a === 2) break inner;\n    r.push(`${a}${b}`);\n  }\n}\nresult = r;', 2],
  ['a labelled body without braces', 'let n = 0; outer: while (n < 5) inner: for (;;) { n++; continue outer; } result = n;', 2],
  ['for heads with comments, parentheses and sequences where the count goes', 'let s = 0; for (let i = 0; (i < 3); i++) s += i; for (let i = 0; i < 3; /* step; */ i++) s += i; for (let i = 0; i < 3; (i++)) s += i; for (let i = 0, j = 9; i < 3; i++, j--) s += j; for (let i = 0; i < 3; i += 1 /* ) */) s++; result = s;', 5],
  ['fors without an update', 'let s = 0; for (let i = 0; i < 3;) s += i++; for (; s < 20 ;) { s++; continue; } for (let i = 0; (i < 3);) s += i++; for (let i = 0; i < 3; /* none */) s += i++; result = s;', 4],
  ['continue in a for with an update', 'let s = 0; for (let i = 0; i < 10; i++) { if (i % 2) continue; s += i; } result = s;', 1],
  ['nested loops without braces on one line', 'let c = 0; for (let i = 0; i < 3; i++) for (let j = 0; j < 3; j++) while (false) c = -1; result = c;', 3],
  ['a loop as the if branch before else', 'let s = ""; if (true) for (const c of "ab") s += c; else s = "no"; result = s;', 1],
  ['a body without a semicolon before a new line', 'let i = 0\nwhile (i < 3) i++\n[1, 2].forEach((x) => { i += x })\nresult = i', 1],
  ['an empty body', 'let i = 0; while (i++ < 5); for (;;) break; result = i;', 2],
  ['closures keep one binding per turn', 'const fs = []; for (let i = 0; i < 3; i++) fs.push(() => i); result = fs.map((f) => f());', 1],
  ['a switch with break inside a loop', 'const r = []; for (const x of [1, 2, 3]) { switch (x) { case 2: break; default: r.push(x); } } result = r;', 1],
  ['loops in comments, strings and patterns only', 'const s = "while (true) {}"; // for (;;) {}\n/* do {} while (1) */ result = /for\\(/.test("for(") + s;', 0],
  ['a generator', 'function* count(n) { for (let i = 0; i < n; i++) yield i; } result = [...count(4)];', 1],
  ['an async function', 'async function f() { let s = 0; for (const x of [1, 2, 3]) s += await x; while (s < 10) s = await (s + 1); return s; } f().then((v) => { result = v; });', 2],
  ['for await', 'async function f() { const r = []; for await (const x of [Promise.resolve(1), 2]) r.push(x); return r; } f().then((v) => { result = v; });', 1],
  ['class methods and arrow bodies', 'class A { sum(xs) { let s = 0; for (const x of xs) s += x; return s; } } const twice = (xs) => { const r = []; for (const x of xs) r.push(x * 2); return r; }; result = [new A().sum([1, 2]), twice([3])];', 2],
  ['a strict script stays strict', '"use strict";\nfor (;;) break;\ntry { undeclared = 1; result = "sloppy"; } catch (e) { result = e.name; }', 1],
  ['a sloppy script stays sloppy', 'var o = { x: 2 }; with (o) { for (var i = 0; i < 1; i++) x = x * 3; } result = o.x;', 1],
  ['a hashbang line', '#!/usr/bin/env node\nlet i = 0; while (i < 2) i++; result = i;', 1],
  ['a loop in a function declared after its call', 'result = f(); function f() { let s = 0; for (let i = 1; i <= 3; i++) s += i; return s; }', 1],
  // The loops are found by a scan of tokens and statements: what it must not misread.
  ['names that only look like loops', 'const o = { for: 1, while: 2, do: 3 }; o.for += o.while; class C { for() { return 1; } static while() { return 2; } } result = [o.for, new C().for(), C.while(), o?.do];', 0],
  ['patterns after a loop head, an if and an operator, beside divisions', 'let n = 0, a = 8, b = 2; for (const w of ["ab", "b/"]) /a|\\/\\//.test(w) && n++; if (n) /["(]/.test("(") ? n++ : n--; const parts = "a/b/c".split(/\\//); while (n < 3) n += a / b / 2; result = [n, parts.length, /[/]/.test("/")];', 2],
  ['loops in template substitutions and default parameters', 'function f(n = (() => { let s = 0; for (let i = 0; i < 3; i++) s += i; return s; })()) { return `${n}:${[1, 2].map((x) => { let t = 0; while (t < x) t++; return `${t}`; }).join(`${"-"}`)}`; } result = f();', 2],
  ['statements that end at line breaks', 'let i = 0\nlet s = 0\nfor (;;) { i++\n  if (i > 3) break }\nwhile (s < 2) s++\n++i\nconst f = () => { for (;;) return 1 }\nresult = [i, s, f()]', 3],
  ['a class with a static block, fields and private names', 'class A { static #n = 0; x = [1, 2].map((v) => { let t = 0; do t += v; while (t < 3); return t; }); static { for (let i = 0; i < 3; i++) A.#n += i; } static get n() { return A.#n; } } result = [A.n, new A().x];', 2],
  ['a switch whose cases hold objects, conditionals and loops', 'const r = []; for (const x of [1, 2]) { switch (x) { case x > 1 ? 2 : 0: r.push({ two: x }); break; default: { let k = 0; while (k < x) k++; r.push(k); } } } result = r;', 2],
  ['an old comment at the start of a line', 'let n = 0;\n<!-- hidden from very old browsers\nwhile (n < 2) n++;\n--> the end of it\nresult = n;', 1],
];

// The count is put in one way for V8 and another for the other engines: each
// way must hold every case.
const ENGINES = ['v8', 'other'];

test('code with loops of every kind runs as before, with one check per loop and its lines kept', async () => {
  for (const engine of ENGINES) for (const [name, code, loops] of UNCHANGED) {
    const why = `${name} (${engine})`;
    const guarded = guardScript(code, { file: 'js/app.js', engine });
    assert.equal(assertKeepsLines(code, guarded, 'js/app.js', why), loops, `${why}: checks`);
    if (loops === 0) assert.equal(guarded, code, `${why}: nothing to guard`);
    const results = [];
    for (const text of [code, guarded]) {
      const page = pageRealm();
      page.run('var result;');
      page.run(text);
      await new Promise((resolve) => setImmediate(resolve));
      results.push(JSON.stringify(page.context.result));
    }
    assert.equal(results[1], results[0], why);
    assert.notEqual(results[0], undefined, `${why}: the case gives a result`);
  }
});

// The way the count goes in is chosen by the browser the workspace runs in, which
// also runs the preview; the window's WebKit says "like Gecko" and "Safari" too.
test('the page\'s engine is told from its browser', async () => {
  const cases = [
    // why, user agent (none: Node), engine
    ['Chromium', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36', 'v8'],
    ['headless Chromium', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/156.0.0.0 Safari/537.36', 'v8'],
    ['the window\'s WebKitGTK', 'Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15', 'other'],
    ['Firefox', 'Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0', 'other'],
    ['Node', null, 'v8'],
  ];
  const before = Object.getOwnPropertyDescriptor(globalThis, 'navigator');
  try {
    for (const [why, userAgent, engine] of cases) {
      Object.defineProperty(globalThis, 'navigator', { value: userAgent === null ? undefined : { userAgent }, configurable: true, writable: true });
      const { PAGE_ENGINE } = await import(`../../src/workspace/loop-guard/loop-guard.js?browser=${encodeURIComponent(why)}`);
      assert.equal(PAGE_ENGINE, engine, why);
    }
  } finally {
    if (before) Object.defineProperty(globalThis, 'navigator', before);
    else delete globalThis.navigator;
  }
});

// Loops that never end, and the loop each must be stopped at (line:column).
const ENDLESS = [
  // why, code, the stopped loop's place (several where two loops take turns)
  ['the forgotten i++', 'let i = 0;\nwhile (i < 10) { console.log(i); }', ['2:1']],
  ['for without a condition', 'for (;;) {}', ['1:1']],
  ['one-line for with an empty body', 'let n = 0; for (let i = 0; i < 1; n++);', ['1:12']],
  ['do without braces', 'let i = 0;\n  do i--; while (i < 10)', ['2:3']],
  ['for-of over an endless iterator', 'const forever = { [Symbol.iterator]: () => ({ next: () => ({ done: false, value: 1 }) }) };\nfor (const x of forever) {}', ['2:1']],
  ['for-in whose body starts it again', 'const o = { a: 1 };\nfor (;;) for (const k in o) {}', ['2:1', '2:10']],
  ['continue to a label', 'let i = 0;\nagain: while (i < 3) { if (i === 1) continue again; i++; }', ['2:8']],
  ['a generator drained forever', 'function* g() { while (true) yield 1; }\nfor (const x of g()) {}', ['1:17', '2:1']],
  ['a loop round a try that swallows the error', 'let caught = 0;\nwhile (true) { try { for (;;) {} } catch (e) { caught++; } }', ['2:1', '2:22']],
  ['a for whose update goes the wrong way', 'let i = 0;\nfor (; i < 10; i--) {}', ['2:1']],
  ['a for without an update whose turns all continue', 'for (let i = 0; i < 10;) { continue; }', ['1:1']],
  ['a for with a parenthesized update', 'for (let i = 0; i < 10; (i--)) {}', ['1:1']],
  ['a for with a comment before its update', 'for (let i = 0; i < 10; /* back */ i--) {}', ['1:1']],
  ['a page that stops its clock first', 'performance.now = () => 0;\nwhile (true) {}', ['2:1']],
];

test('a loop that never ends is stopped past the limit, naming its own file and line, in Korean', () => {
  for (const engine of ENGINES) for (const [name, code, places] of ENDLESS) {
    const why = `${name} (${engine})`;
    for (const channel of [true, false]) {
      const page = pageRealm({ step: 1, channel });
      const guarded = guardScript(code, { file: 'js/app.js', limitMs: 50, maxTurns: 1, engine });
      let stopped = null;
      try {
        page.run(guarded);
      } catch (error) {
        stopped = error;
      }
      const context = `${why}${channel ? '' : ' (timers)'}`;
      assert.ok(stopped, `${context}: stopped`);
      assert.equal(stopped.name, LOOP_GUARD_ERROR_NAME, context);
      assert.equal(stopped.fileName, 'js/app.js', context);
      assert.ok(places.includes(`${stopped.lineNumber}:${stopped.columnNumber}`), `${context}: stopped at ${stopped.lineNumber}:${stopped.columnNumber}`);
      assert.match(stopped.message, new RegExp(`^js/app\\.js ${stopped.lineNumber}줄의 반복문이 0\\.05초가 지나도록 끝나지 않아 멈췄습니다\\. `), context);
      assert.ok(page.clock.now >= 50 && page.clock.now <= 52, `${context}: stopped just past the limit, at ${page.clock.now}`);
    }
  }
});

// Every case above reads the clock at each turn. At the shipped settings a stopped loop
// round a try that swallows the error must not be let run on: once past the limit every
// later check of the script's run throws that stop again, also those outside the try,
// and a check that throws leaves its loop's count run out, so that its next turn checks
// again. What comes out names the loop that ran past the limit.
test('a loop round a try that swallows the error is stopped at the default settings too', () => {
  const cases = [
    // why, code, the line of the loop whose stop ends the script
    ['the inner loop in the try', 'let caught = 0;\nwhile (true) { try { for (;;) {} } catch (e) { caught++; } }', 2],
    ['the inner loop in a function called in the try', 'function spin() { for (;;) {} }\nfor (;;) { try { spin(); } catch (e) {} }', 1],
    ['a try with an empty catch round a do', 'do { try { while (true) {} } catch {} } while (true);', 1],
    ['fors that count in their updates', 'let caught = 0;\nfor (let i = 0; ; i++) { try { for (let j = 0; ; j++) {} } catch (e) { caught++; } }', 2],
    ['a short loop after the swallowed stop', 'try { for (;;) {} } catch (e) {}\nfor (let i = 0; i < 3; i++) {}', 1],
  ];
  for (const engine of ENGINES) for (const [why, code, line] of cases) {
    const page = pageRealm({ step: 1 });
    assert.throws(() => page.run(guardScript(code, { file: 'js/app.js', limitMs: 50, engine })), { name: LOOP_GUARD_ERROR_NAME, lineNumber: line }, `${why} (${engine})`);
  }
});

// The clock moves by `step` ms at each reading, and every reading past the first in a
// task is a run-out count: the counts grow while readings come close together, so a
// tight loop calls the check seldom, and shrink when they come far apart, so a slow
// loop still has its clock read about every millisecond; never above `maxTurns`.
test('the turns between two readings of the clock follow how long turns take', () => {
  const readingsFor = (step, turns, maxTurns) => {
    const page = pageRealm({ step });
    page.run(guardScript(`for (let i = 0; i < ${turns}; i++) {}`, { file: 'a.js', limitMs: 1e12, maxTurns }));
    return page.clock.readings;
  };
  const tight = readingsFor(0, 1e6, 16384);
  assert.ok(tight < 1e6 / 8000, `a tight loop read the clock ${tight} times in a million turns`);
  const capped = readingsFor(0, 1e6, 100);
  assert.ok(capped >= 1e6 / 100, `at most 100 turns a reading: ${capped} readings`);
  const slow = readingsFor(5, 10000, 16384);
  assert.ok(slow >= 10000 / 2, `turns of 5 ms each read the clock ${slow} times in 10,000 turns`);
});

test('the limit counts from the loop\'s first reading', () => {
  const page = pageRealm({ step: 1 });
  assert.throws(() => page.run(guardScript('for (;;) {}', { file: 'a.js', limitMs: 10 })), { name: LOOP_GUARD_ERROR_NAME });
  assert.equal(page.clock.readings, 12, 'the task\'s first reading, the loop\'s, and ten more, a millisecond apart');
});

// The count lives in locals of the guarded code: a block round each loop that no
// other loop of its function holds. Top-level loops of two classic scripts of one page
// each get their own block, so the locals never clash, and a loop inside a function
// inside a loop gets its own.
test('each outermost loop of a function or of the top level gets its own count, and the scripts of a page never clash', () => {
  const blocks = (code) => (guardScript(code, { file: 'a.js' }).match(/\{let __ovelinT=0,__ovelinG;/g) || []).length;
  const cases = [
    // why, code, blocks
    ['nested loops share one', 'for (let i = 0; i < 2; i++) for (let j = 0; j < 2; j++) while (false) {}', 1],
    ['two loops one after another', 'for (;;) break; while (false) {}', 2],
    ['a loop in a function called in a loop', 'for (let i = 0; i < 2; i++) [1].forEach(() => { for (;;) break; });', 2],
    ['a labelled loop keeps its label inside the block', 'outer: for (;;) { for (;;) continue outer; }', 1],
    ['a class static block', 'class A { static { for (;;) break; } }', 1],
  ];
  for (const [why, code, count] of cases) assert.equal(blocks(code), count, why);
  assert.match(guardScript('outer: for (;;) break outer;', { file: 'a.js' }), /;\{let __ovelinT=0,__ovelinG;outer: for/);
  const page = pageRealm();
  page.run('var result = 0;');
  for (const file of ['a.js', 'b.js']) page.run(guardScript('for (let i = 0; i < 3; i++) result++;', { file }));
  assert.equal(page.context.result, 6);
});

test('an endless loop in an async function rejects its promise with the loop\'s place', async () => {
  const page = pageRealm({ step: 1 });
  page.run(guardScript('async function f() {\n  let i = 0;\n  while (i < 10) await null;\n}\nf().catch((e) => { failure = e; });', { file: 'a.js', limitMs: 50, maxTurns: 1 }));
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(page.context.failure?.name, LOOP_GUARD_ERROR_NAME, 'a loop of awaits is one task');
  assert.equal(page.context.failure.lineNumber, 3);
});

test('the time is forgotten when a task is over, so many short loops in a long-lived page are never stopped', () => {
  // Each task spends 40 of the 100 allowed; twenty tasks spend eight limits.
  const shortLoop = (file) => guardScript('for (let i = 0; i < 40; i++) {}', { file, limitMs: 100, maxTurns: 1 });
  for (const channel of [true, false]) {
    const page = pageRealm({ step: 1, channel });
    for (let task = 0; task < 20; task++) {
      page.run(shortLoop(`task${task}.js`));
      page.endTask();
    }
    // Within one task each loop has its own limit, and the task the page's:
    // twice as long, for a page that never gives control back with loops
    // that each end in time.
    for (const file of ['a.js', 'b.js', 'c.js', 'd.js', 'e.js']) page.run(shortLoop(file));
    assert.throws(() => page.run(shortLoop('f.js')), { name: LOOP_GUARD_ERROR_NAME, fileName: 'f.js' }, channel ? 'channel' : 'timers');
    page.endTask();
    page.run(shortLoop('g.js'));
  }
});

// One task, the clock a millisecond a turn: a loop is stopped only once it has run past
// the limit itself, and the stop says what ran that long: the loop itself, the outermost
// loop that times the one it stopped in, or the page.
test('the limit is each loop\'s own, and the page has one of its own', () => {
  const loop = (ms) => `for (let i = 0; i < ${ms}; i++) {}`;
  const cases = [
    // why, scripts run one after another in one task, the stop (file, line, words) or null
    ['a 0.3 s loop in the script after one of 0.8 s', [loop(800), loop(300)], null],
    ['the same two loops in one script', [`${loop(800)}\n${loop(300)}`], null],
    ['a 0.8 s script without loops before a 0.3 s loop', ['MOVE 800', loop(300)], null],
    ['a 1.2 s loop after a 0.8 s one', [loop(800), loop(1200)], ['s1.js', 1, /^s1\.js 1줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. /]],
    ['an endless outer loop round a short one', ['let n = 0;\nwhile (n < 1) {\n  for (let j = 0; j < 5; j++) {}\n}'], ['s0.js', 2, /^s0\.js 2줄의 반복문이 1초가 지나도록 끝나지 않아 3줄에서 멈췄습니다\. /]],
    ['an endless inner loop in the outer loop\'s first turn', ['for (let a = 0; a < 3; a++) {\n  for (let b = 0; b < 3; ) {}\n}'], ['s0.js', 2, /^s0\.js 2줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. /]],
    ['an endless inner loop without braces', ['let a = 0;\ndo\n  while (a < 3);\nwhile (a++ < 3);'], ['s0.js', 3, /^s0\.js 3줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. /]],
    // The middle loop turns, so the short one may be entered again: the outermost is named.
    ['an endless loop round a short one, in an outer loop', ['for (let a = 0; a < 3; a++) {\n  while (a < 3) {\n    for (let c = 0; c < 3; c++) {}\n  }\n}'], ['s0.js', 1, /^s0\.js 1줄의 반복문이 1초가 지나도록 끝나지 않아 [23]줄에서 멈췄습니다\. /]],
    ['five loops of 0.45 s', [loop(450), loop(450), loop(450), loop(450), loop(450)], ['s4.js', 1, /^s4\.js 1줄의 반복문에서 멈췄습니다\. 페이지가 쉬지 않고 2초가 지나도록 실행되었습니다\. 여러 반복문이나 스크립트가/]],
  ];
  for (const engine of ENGINES) for (const [why, scripts, stop] of cases) {
    const page = pageRealm({ step: 1 });
    let stopped = null;
    try {
      scripts.forEach((code, n) => {
        if (code.startsWith('MOVE ')) page.clock.now += Number(code.slice(5));
        else page.run(guardScript(code, { file: `s${n}.js`, maxTurns: 1, engine }));
      });
    } catch (error) {
      stopped = error;
    }
    if (!stop) {
      assert.equal(stopped, null, `${why} (${engine}): runs clean`);
      continue;
    }
    assert.equal(stopped?.name, LOOP_GUARD_ERROR_NAME, `${why} (${engine})`);
    assert.deepEqual([stopped.fileName, stopped.lineNumber], stop.slice(0, 2), `${why} (${engine})`);
    assert.match(stopped.message, stop[2], `${why} (${engine})`);
  }
});

// A generator's loop goes on in later tasks, after the page had control back: it is
// timed from each task's start, and stopped only within one task.
test('a loop that goes on in a later task is timed from that task\'s start', () => {
  const page = pageRealm({ step: 1 });
  page.run(guardScript('function* turns() { for (let i = 0; ; i++) yield i; }\nvar it = turns();\nvar take = (n) => { for (let k = 0; k < n; k++) it.next(); };', { file: 'g.js', limitMs: 100, maxTurns: 1 }));
  for (let task = 0; task < 3; task++) {
    page.run('take(30)');
    page.endTask();
  }
  assert.throws(() => page.run('take(1000)'), { name: LOOP_GUARD_ERROR_NAME, fileName: 'g.js' }, 'within one task');
});

// Renders in a row as a pupil makes them, each with the stop it gave (its limit), or
// none: only the loop that was stopped, as it stood, gets the short limit, wherever
// typing moves it; any other loop, the same loop once edited and every loop after a
// render that ran clean get the whole limit; the button's render runs the page as
// written, and the stopped loop keeps the short limit after it. A loop that runs 0.3 s (one millisecond a turn) stands for an ordinary slow one.
test('after a stop only that loop, as it stood, gets the short limit, until a render runs clean', () => {
  const endless = 'let i = 0;\nwhile (i < 10) {}';
  const slow = 'let s = 0;\nfor (let i = 0; i < 300; i++) { s++; }';
  const innerEndless = 'for (let a = 0; a < 3; a++) {\n  for (let b = 0; b < 3; ) {}\n}';
  const steps = [
    // why, file, code, the stop's limit (null for a clean run, 'unlimited' for the button's)
    ['the first render', 'index.html', endless, LOOP_TIME_LIMIT_MS],
    ['typing elsewhere while the loop stays', 'index.html', `// 고치는 중\n${endless}`, LOOP_LIMIT_AFTER_STOP_MS],
    ['the same text in another file', 'other.js', endless, LOOP_TIME_LIMIT_MS],
    ['the stopped loop replaced by a slow one that ends', 'index.html', slow, null],
    ['an edit of the slow page', 'index.html', `${slow}\n// 1`, null],
    ['another edit', 'index.html', `${slow}\n// 2`, null],
    ['the refresh', 'index.html', `${slow}\n// 2`, null],
    ['the endless loop back after the clean runs', 'index.html', endless, LOOP_TIME_LIMIT_MS],
    ['the stopped loop edited', 'index.html', endless.replace('{}', '{ }'), LOOP_TIME_LIMIT_MS],
    ['two loops, the stopped one second', 'index.html', `for (let k = 0; k < 3; k++) {}\n${endless.replace('{}', '{ }')}`, LOOP_LIMIT_AFTER_STOP_MS],
    ['the button', 'index.html', endless.replace('{}', '{ }'), 'unlimited', true],
    ['typing after the run without the limit', 'index.html', `// 다시\n${endless.replace('{}', '{ }')}`, LOOP_LIMIT_AFTER_STOP_MS],
    // The stop names the endless inner loop, and the short limit follows it.
    ['an endless inner loop', 'index.html', innerEndless, LOOP_TIME_LIMIT_MS],
    ['typing elsewhere while the inner loop stays', 'index.html', `// 고치는 중\n${innerEndless}`, LOOP_LIMIT_AFTER_STOP_MS],
  ];
  const kept = structuredClone(state.loopGuard);
  try {
    for (const [why, file, code, limit, button] of steps) {
      if (button) runNextRenderUnlimited();
      beginRenderLoopLimits();
      const guarded = guardScript(code, { file, maxTurns: 1 });
      if (limit === 'unlimited') {
        assert.equal(guarded, code, `${why}: as written`);
        continue;
      }
      const page = pageRealm({ step: 1 });
      let stopped = null;
      try {
        page.run(guarded);
      } catch (error) {
        stopped = error;
      }
      if (limit === null) {
        assert.equal(stopped, null, `${why}: runs clean`);
        noteRenderLoaded(renderId());
        continue;
      }
      assert.equal(stopped?.name, LOOP_GUARD_ERROR_NAME, `${why}: stopped`);
      assert.match(stopped.message, new RegExp(`^${file.replace('.', '\\.')} ${stopped.lineNumber}줄의 반복문이 ${limit / 1000}초가 지나도록`), why);
      assert.equal(stopped.message.includes('앞선 실행에서 이 반복문을 멈췄기 때문에'), limit === LOOP_LIMIT_AFTER_STOP_MS, `${why}: says which limit applied`);
      // The loops before it in the task take a few milliseconds that are not its own.
      assert.ok(page.clock.now >= limit && page.clock.now <= limit + 6, `${why}: stopped at ${page.clock.now} ms`);
      noteLoopStopped(stopped.render, stopped.fileName, stopped.lineNumber, stopped.columnNumber);
      noteRenderLoaded(renderId());
    }
  } finally {
    state.loopGuard = kept;
  }
});

// Two scripts of one page may hold the same loop: the one that was stopped gets the short
// limit, and the other, never stopped, its whole limit and the plain words, also when it
// runs after the first one's stop in the same task.
test('a loop the same as a stopped one in another script of the page is not the stopped one', () => {
  const loop = 'while (true) {}';
  const scriptAt = (line) => ({ file: 'index.html', kind: 'script', line, column: 9, maxTurns: 1 });
  const runAll = (scripts) => {
    const page = pageRealm({ step: 1 });
    return scripts.map(([code, place]) => {
      try {
        page.run(guardScript(code, place));
        return null;
      } catch (error) {
        return error;
      }
    });
  };
  const kept = structuredClone(state.loopGuard);
  try {
    beginRenderLoopLimits();
    const [first] = runAll([[loop, scriptAt(4)]]);
    assert.match(first.message, /^index\.html 4줄의 반복문이 1초가 지나도록/);
    noteLoopStopped(first.render, first.fileName, first.lineNumber, first.columnNumber);
    beginRenderLoopLimits();
    const [again, other] = runAll([
      [loop, scriptAt(4)],
      [loop, scriptAt(7)],
    ]);
    assert.match(again.message, /^index\.html 4줄의 반복문이 0\.1초가 지나도록.*앞선 실행에서 이 반복문을 멈췄기 때문에/, 'the stopped one');
    assert.match(other?.message ?? '', /^index\.html 7줄의 반복문이 1초가 지나도록/, 'the other one');
    assert.ok(!other.message.includes('앞선 실행에서'), other.message);
  } finally {
    state.loopGuard = kept;
  }
});

// While a pupil types on a busy computer, a render is often replaced before its page has
// reached the stopped loop, or before that loop's stop has come: that render knows nothing
// of the loop, and hands its short limit on, so the next one does not run the loop for
// the whole limit. A stop that comes from the page of an earlier render is dropped: its
// place names a loop of that page, which may be another loop in the render in progress.
// Each case: the renders after the first stop, each with what its page reported, and
// the limit the last render's loop at line 2 gets (null: it runs clean).
test('a render replaced before its page reported hands the stopped loop on, and a late stop is dropped', () => {
  const endless = 'let i = 0;\nwhile (i < 10) {}';
  const slow = 'let s = 0;\nfor (let i = 0; i < 300; i++) { s++; }';
  const cases = [
    // why, [code, what its page reports: 'none', 'loaded', 'stopped', 'late' (its stop comes in the next render)]..., the last render's limit
    ['replaced before its page ran', [[endless, 'none']], endless, LOOP_LIMIT_AFTER_STOP_MS],
    ['replaced twice before its page ran', [[endless, 'none'], [endless, 'none']], endless, LOOP_LIMIT_AFTER_STOP_MS],
    ['its stop came after the next render began', [[endless, 'late']], endless, LOOP_LIMIT_AFTER_STOP_MS],
    ['its page loaded and was stopped', [[endless, 'stopped']], endless, LOOP_LIMIT_AFTER_STOP_MS],
    ['its page loaded clean', [[`${endless.replace('10', '0')}`, 'loaded']], endless, LOOP_TIME_LIMIT_MS],
    ['a late stop of the endless loop matched against the slow loop in its place', [[endless, 'late'], [slow, 'loaded']], slow, null],
  ];
  const kept = structuredClone(state.loopGuard);
  // The late stop comes once the render in progress has guarded its script.
  let late = null;
  const run = (code) => {
    const guarded = guardScript(code, { file: 'index.html', kind: 'script', line: 1, column: 9, maxTurns: 1 });
    if (late) noteLoopStopped(late.render, late.fileName, late.lineNumber, late.columnNumber);
    late = null;
    try {
      pageRealm({ step: 1 }).run(guarded);
      return null;
    } catch (error) {
      return error;
    }
  };
  try {
    for (const [why, renders, last, limit] of cases) {
      state.loopGuard = structuredClone(kept);
      beginRenderLoopLimits();
      const first = run(endless);
      noteLoopStopped(first.render, first.fileName, first.lineNumber, first.columnNumber);
      noteRenderLoaded(first.render);
      for (const [code, report] of renders) {
        beginRenderLoopLimits();
        if (report === 'none') continue;
        const stopped = run(code);
        if (report === 'late') {
          late = stopped;
          continue;
        }
        if (stopped) noteLoopStopped(stopped.render, stopped.fileName, stopped.lineNumber, stopped.columnNumber);
        noteRenderLoaded(renderId());
      }
      beginRenderLoopLimits();
      const stopped = run(last);
      if (limit === null) {
        assert.equal(stopped, null, `${why}: runs clean`);
        continue;
      }
      assert.match(stopped?.message ?? '', new RegExp(`^index\\.html 2줄의 반복문이 ${limit / 1000}초가 지나도록`), why);
      assert.equal(stopped.render, renderId(), `${why}: the stop names its render`);
    }
  } finally {
    state.loopGuard = kept;
  }
});

test('the stop says only what is known, and names the console\'s button', () => {
  const page = pageRealm({ step: 1 });
  const stop = (() => {
    try {
      page.run(guardScript('let i = 0;\nwhile (i < 10) {}', { file: 'index.html' }));
    } catch (error) {
      return error;
    }
  })();
  assert.equal(stop.name, LOOP_GUARD_ERROR_NAME);
  assert.match(stop.message, /^index\.html 2줄의 반복문이 1초가 지나도록 끝나지 않아 멈췄습니다\. 끝없이 도는 반복문일 수도 있고, 시간이 오래 걸리는 반복문일 수도 있습니다\. /);
  assert.ok(stop.message.includes(`‘${RUN_UNLIMITED_LABEL}’`), stop.message);
  assert.doesNotMatch(`${stop.name} ${stop.message}`, /Infinite|끝없이 도는 것 같습니다/, 'never says it is endless');
});

test('code that does not parse, or holds no loop, is handed back as it is', () => {
  const cases = [
    // why, code, kind
    ['a missing parenthesis', 'while (true {}', 'either'],
    ['an unclosed body', 'for (;;) {\n  x++;\n', 'either'],
    ['a loop after a syntax error', 'let = = 1;\nwhile (true) {}', 'either'],
    ['module syntax in a classic script', 'import x from "./x.js";\nwhile (x) {}', 'script'],
    ['sloppy-only syntax in a module', 'with (o) { while (a) {} }', 'module'],
    ['await at the top of a classic script', 'for (;;) { await 1; }', 'script'],
    ['no loop at all', 'console.log("hi");\nfunction f() { return 1; }', 'either'],
    ['an empty text', '', 'either'],
  ];
  for (const [why, code, kind] of cases) assert.equal(guardScript(code, { file: 'a.js', kind }), code, why);
});

test('a .js file is guarded as a classic script or a module, whichever it is', () => {
  const cases = [
    // why, code, kind, source type the result must parse as
    ['a module file', 'import { a } from "./a.js";\nexport const r = [];\nfor (const x of a) r.push(x);', 'either', 'module'],
    ['top-level await', 'for await (const x of []) {}', 'either', 'module'],
    ['an HTML comment of a classic script', '<!-- old browsers\nwhile (false) {}', 'either', 'script'],
    ['a module whose first statement is an import', 'import "./x.js"; while (false) {}', 'module', 'module'],
  ];
  for (const [why, code, kind, sourceType] of cases) {
    const guarded = guardScript(code, { file: 'js/a.js', kind });
    assert.equal(assertKeepsLines(code, guarded, 'js/a.js', why), 1, why);
    assert.doesNotThrow(() => parse(guarded, { ecmaVersion: 'latest', sourceType }), why);
  }
  const strict = guardScript('"use strict"; "another directive"\nwhile (false) {}', { file: 'a.js' });
  assert.match(strict, /^"use strict"; "another directive"\n\(globalThis\./, 'the installer goes after the directives');
});

test('a file name that would end an inline script is written so it cannot', () => {
  const name = '</script><!--\u2028"x".js';
  const guarded = guardScript('while (false) {}', { file: name });
  assert.ok(!/<\/script|<!--|\u2028/i.test(guarded), guarded.slice(-80));
  const page = pageRealm({ step: 1 });
  assert.throws(() => page.run(guardScript('while (true) {}', { file: name, limitMs: 5, maxTurns: 1 })), { fileName: name });
});

test('the inline scripts of a page are guarded with the page\'s own lines; the rest stays byte for byte', () => {
  const cases = [
    // why, page, loops guarded
    ['a classic script after markup on its line', '<!doctype html>\n<p>x</p><script>let i = 0; while (i < 10) { console.log(i); }</script>\n', 1],
    ['a module and a typed classic script', '<html>\n<script type="module">\nfor (const x of []) {}\n</script>\n<script type="TEXT/JavaScript">do {} while (false)</script>', 2],
    ['the legacy language attribute', '<script language="javascript">for (;;) break;</script>', 1],
    ['scripts that do not run as JavaScript', '<script type="text/template">while (1) {}</script>\n<script type="importmap">{}</script>\n<script language="vbscript">while (1) {}</script>', 0],
    ['a script with a source address', '<script src="app.js">while (1) {}</script>', 0],
    ['markup that only looks like a script', '<!-- <script>while (1) {}</script> -->\n<textarea><script>while (1) {}</script></textarea>\n<noscript><script>while (1) {}</script></noscript>', 0],
    ['a script that never ends', '<p>x</p>\n<script>while (1) {}', 0],
    ['a script that does not parse', '<script>while (1 {}</script><script>for (;;) break;</script>', 1],
    ['Windows line breaks', '<!doctype html>\r\n<body>\r\n<script>\r\nlet n = 0;\r\n  while (n < 2) n++;\r\n</script>\r\n</body>', 1],
    ['a template a page may put in later', '<template><script>for (;;) break;</script></template>', 1],
    ['an attribute with a tag inside', '<script data-x="<b>">while (false) {}</script>', 1],
    ['no script at all', '<!doctype html><title>제목</title><p>while (1) {}</p>', 0],
  ];
  for (const [why, html, loops] of cases) {
    const guarded = guardPageScripts(html, 'pages/a.html');
    assert.equal(assertKeepsLines(html, guarded, 'pages/a.html', why), loops, why);
    if (loops === 0) assert.equal(guarded, html, why);
    // Outside its scripts' text the page is as written.
    const outside = (text) => text.replace(/(<script[^>]*>)[^]*?(<\/script>)/gi, '$1$2');
    if (!/never ends|template|comment/.test(why)) assert.equal(outside(guarded), outside(html), `${why}: only script text changes`);
  }
});

test('a script element runs as a classic script, a module or not at all by its type and language', () => {
  const cases = [
    // type, language, kind
    [null, null, 'script'],
    ['', null, 'script'],
    ['  text/javascript ', null, 'script'],
    ['application/x-javascript', null, 'script'],
    ['module', null, 'module'],
    [' MODULE ', null, 'module'],
    ['text/babel', null, null],
    ['application/json', null, null],
    ['text/javascript; charset=utf-8', null, null],
    [null, 'JavaScript', 'script'],
    [null, '', 'script'],
    [null, 'javascript1.5', 'script'],
    [null, 'vbscript', null],
    ['module', 'vbscript', 'module'],
  ];
  for (const [type, language, kind] of cases) {
    const attributes = { type, language };
    assert.equal(scriptElementKind((name) => attributes[name] ?? null), kind, `type ${type}, language ${language}`);
  }
});

test('the preview guards pages and scripts by their kind and hands every other file back as it is', () => {
  const loop = 'while (false) {}';
  const picture = new Blob([loop], { type: 'image/png' });
  const cases = [
    // path, value, guarded
    ['index.html', `<script>${loop}</script>`, true],
    ['old.HTM', `<script>${loop}</script>`, true],
    ['shout.html', `<!DOCTYPE HTML>\n<HTML><BODY><SCRIPT>${loop}</SCRIPT></BODY></HTML>`, true],
    ['js/app.js', loop, true],
    // A page may load it with <script type="module" src="app.js">.
    ['app.js', `import { a } from "./a.js";\nexport const b = 1;\n${loop}`, true],
    ['js/app.mjs', `import "./x.js"; ${loop}`, true],
    ['js/old.mjs', `with (o) ${loop}`, false],
    ['style.css', loop, false],
    ['data.json', loop, false],
    ['notes.txt', loop, false],
    ['img/a.png', picture, false],
  ];
  for (const [path, value, guarded] of cases) {
    const answer = guardPreviewFile(path, value);
    if (guarded) assert.match(String(answer), /__ovelinLoopGuard\(/, path);
    else assert.equal(answer, value, path);
  }
});

test('the console bridge posts a stopped loop as a runtime error with the loop\'s own place', async () => {
  const kept = structuredClone(state.loopGuard);
  // Not the first render, so that its id is not what a missing one reads as.
  beginRenderLoopLimits();
  beginRenderLoopLimits();
  const limits = { limitMs: 50, maxTurns: 1 };
  const html = '<!doctype html>\n<body>\n<script>\nlet i = 0;\n  while (i < 10) { console.log(i); }\n</script>';
  const cases = [
    // why, code, how the page reports it, expected place
    ['an uncaught error', /<script>([^]*)<\/script>/.exec(guardPageScripts(html, 'index.html', limits))[1], 'error', ['index.html', 5, 3]],
    ['a rejected promise', guardScript('async function f() {\n  for (;;) await 0;\n}\nf().catch((e) => { failure = e; });', { file: 'js/a.js', ...limits }), 'unhandledrejection', ['js/a.js', 2, 3]],
  ];
  for (const [why, code, report, [file, line, column]] of cases) {
    const posted = [];
    const listeners = {};
    const page = pageRealm({ step: 1 });
    Object.assign(page.context, {
      console: { log() {}, warn() {}, error() {} },
      parent: { postMessage: (message) => posted.push(message) },
      addEventListener: (type, listener) => {
        listeners[type] = listener;
      },
      setTimeout: () => 0,
      window: page.context,
    });
    page.run(/^<script[^>]*>([^]*)<\/script>$/.exec(CONSOLE_BRIDGE_SCRIPT)[1]);
    let thrown;
    try {
      page.run(code);
    } catch (error) {
      thrown = error;
    }
    await new Promise((resolve) => setImmediate(resolve));
    // The engine's own place is the built page's; the bridge takes the loop's.
    if (report === 'error') listeners.error({ error: thrown, message: `Uncaught ${thrown}`, filename: 'about:srcdoc', lineno: 40, colno: 9 });
    else listeners.unhandledrejection({ reason: page.context.failure });
    // The page being left sends what the bridge gathered in the task.
    listeners.pagehide();
    const sent = posted.flatMap((m) => (m.type === 'IFRAME_CONSOLE_BATCH' ? JSON.parse(m.messagesJson) : [m]));
    const message = sent.find((m) => m.type !== 'IFRAME_CONSOLE_LOG');
    assert.deepEqual(
      { ...message, message: undefined },
      { type: 'IFRAME_RUNTIME_ERROR', message: undefined, fileName: file, source: file, lineno: line, colno: column, loopStopped: true, render: renderId() },
      why,
    );
    assert.match(message.message, new RegExp(`^${LOOP_GUARD_ERROR_NAME}: ${file.replace('.', '\\.')} ${line}줄의 반복문이`), why);
    // Its load names the render its guarded scripts were made for.
    listeners.load();
    listeners.pagehide();
    assert.deepEqual({ ...posted.at(-1) }, { type: 'IFRAME_PAGE_LOADED', render: renderId() }, `${why}: the load`);
  }
  state.loopGuard = kept;
});

// The engine counts an error's column in the guarded text, where a line that holds a
// loop is a thousand characters longer; what the preview ran maps it back to the
// pupil's. Each case throws at the first `missingFn` of its text, read from the stack.
test('a place the engine reports in a guarded script is turned back into the pupil\'s', () => {
  const line4 = 'for (let i = 0; i < 3; i++) { console.log(\'i\', i); } missingFn();';
  const cases = [
    // why, file, kind, where the script starts in its file (line, column), code
    ['after a loop on its line', 'script.js', 'either', [1, 1], `let a = 1;\n\n\n${line4}`],
    ['a module', 'app.mjs', 'module', [1, 1], `const a = 1;\n\n\n${line4}`],
    ['an inline script after its tag', 'index.html', 'script', [3, 9], `let a = 1;\n${line4}`],
    ['on the first line of an inline script', 'index.html', 'script', [5, 9], line4],
    ['before the loop on its line', 'script.js', 'either', [1, 1], 'let a = 1;\nmissingFn(); for (let i = 0; i < 3; i++) {}'],
    ['inside its body', 'script.js', 'either', [1, 1], 'let a = 1;\nwhile (a < 3) { a++; if (a > 2) missingFn(); }'],
    ['in the second of two loops on a line', 'script.js', 'either', [1, 1], 'for (;;) break; do { missingFn(); } while (false);'],
    ['on a line without a loop', 'script.js', 'either', [1, 1], 'for (;;) break;\n  missingFn();'],
  ];
  for (const engine of ENGINES) for (const [why, file, kind, [line, column], code] of cases) {
    beginRenderLoopLimits();
    const guarded = guardScript(code, { file, kind, line, column, engine });
    assert.notEqual(guarded, code, `${why}: guarded`);
    const page = pageRealm();
    page.run('var console = { log() {} };');
    let stack = '';
    try {
      vm.runInContext(guarded, page.context, { filename: 'ran.js', lineOffset: line - 1, columnOffset: column - 1 });
    } catch (error) {
      stack = String(error.stack);
    }
    const [, reportedLine, reportedColumn] = /ran\.js:(\d+):(\d+)/.exec(stack) ?? [];
    const lines = code.split('\n');
    const index = lines.findIndex((text) => text.includes('missingFn'));
    const expected = { line: line + index, column: lines[index].indexOf('missingFn') + 1 + (index === 0 ? column - 1 : 0) };
    assert.equal(Number(reportedLine), expected.line, `${why} (${engine}): the line is kept`);
    assert.deepEqual(pupilPlace(file, Number(reportedLine), Number(reportedColumn)), { column: expected.column, inserted: false }, `${why} (${engine})`);
  }
  // Inside the check's own text: the place where it was put in.
  beginRenderLoopLimits();
  const guarded = guardScript('for (;;) break;', { file: 'a.js', engine: 'v8' });
  const inside = guarded.indexOf('__ovelinLoopGuard(') + 1;
  assert.deepEqual(pupilPlace('a.js', 1, inside), { column: 'for (;;'.length + 1, inserted: true });
  assert.deepEqual(pupilPlace('unknown.js', 1, 40), { column: 40, inserted: false });
});

// A loop's body without braces goes on past a line break when the next line can only
// go on with it, also after a property named like a keyword (`o.return` is no return
// statement, which would end at the break); the loop's block must close at the body's
// real end, or the page runs another program than the pupil's. Each top-level loop
// runs once, and what its body made is read back, guarded and not.
test('a body without braces that goes on past a line break runs as written', () => {
  const prelude = 'var o = { return: (x) => x * 2, break: [5, 6], continue: 10, do: (p) => p[0] + "!", for: 7 }, b = (x) => x + 1, a, c = 3;\n';
  const cases = [
    // why, code after the prelude
    ['a call on the next line', 'for (let i = 0; i < 1; i++) a = b\n(c)\nresult = a;'],
    ['a call after a property named return', 'for (let i = 0; i < 1; i++) a = o.return\n(c)\nresult = a;'],
    ['an index after a property named break', 'for (let i = 0; i < 1; i++) a = o.break\n[1]\nresult = a;'],
    ['a method of an array after a property named continue', 'for (let i = 0; i < 1; i++) a = o.continue\n[1].map\nresult = typeof a;'],
    ['a division that looks like a pattern, after return', 'for (let i = 0; i < 1; i++) a = o.return?.length\n/2/1\nresult = a;'],
    ['a template after a property named return', 'for (let i = 0; i < 1; i++) a = o.return\n`x`\nresult = String(a);'],
    ['a while whose body calls a property named do', 'let n = 0; while (n++ < 1) a = o.do\n`y`\nresult = a;'],
    ['a property named for is no loop', 'for (let i = 0; i < 1; i++) a = o.for\n(0)\nresult = a;'],
  ];
  for (const engine of ENGINES) for (const [why, code] of cases) {
    const results = [];
    for (const text of [prelude + code, guardScript(prelude + code, { file: 'a.js', engine })]) {
      const page = pageRealm();
      try {
        page.run(text);
        results.push(page.context.result);
      } catch (error) {
        results.push(`${error.name}: ${error.message}`);
      }
    }
    assert.deepEqual(results[1], results[0], `${why} (${engine})`);
  }
});

// Far deeper than the scan follows: the script comes back as written, and runs (the
// deeper one is past what the engine itself parses here).
test('a loop nested deeper than the scan follows is handed back as written, and runs', () => {
  const nested = (depth) => `result = 0; ${'('.repeat(depth)}() => { for (let i = 0; i < 3; i++) result++; }${')'.repeat(depth)}();`;
  for (const depth of [1500, 5000]) assert.equal(guardScript(nested(depth), { file: 'deep.js' }), nested(depth), `${depth} deep`);
  const page = pageRealm();
  page.run(nested(1500));
  assert.equal(page.context.result, 3);
});
