// What the loop guards of the in-app preview cost, as ratios to anchors measured in the
// same run:
//  1. guarding a pupil-like script of BENCH_SCRIPT_KB (2048) KB, as the workspace does
//     before the preview runs it, beside the engine's own parse of the same text
//     (`new Function` of it, which V8 parses and compiles without running; each run's
//     text differs, and differs from the one the guard hands to the engine, so neither
//     the engine's cache nor the guard's answers), here in Node
//     (the same engine as Chromium's workspace); medians of BENCH_PARSE_RUNS (5) runs
//     after one warm-up; and the same texts guarded again, as a render after an edit of
//     another file does, which the guard's own cache answers;
//  2. the cost per turn of tight loops, in each engine that runs pupils' pages
//     (BENCH_TARGETS, default all three):
//       - node: V8 in this process;
//       - chromium: headless Chromium, the browser build's preview;
//       - desktop: the real window (JavaScriptCore of WebKitGTK, under its own Xvfb),
//         the desktop preview.
//     Each loop is made from its text four ways, once per engine: as written (the
//     anchor), with a hand-written count-down in a local that calls a global no-op
//     every 1024 turns (the engines build the no-op into the loop, which then holds
//     no call at all: less than a check that reads a clock can cost), the same
//     count-down calling a no-op too long to build in (a call stays in the loop, as one
//     that reads the clock must), and guarded
//     as the preview guards it for that engine (V8's way for node and chromium,
//     the other engines' way for the window). Each run is a task of its own, the four kinds taking turns; the
//     figures are medians of BENCH_RUNS (9) runs; the loops are BENCH_SCALE (4) times
//     their base sizes, guarded with a limit they never reach.
//     A turn of a tight loop takes one cycle of the processor, or two when the engine
//     happens to put the loop's few instructions across a boundary of the processor's
//     64-byte fetch lines, which depends on the code before the loop: in the window a
//     counting loop took twice the time of the same loop with one statement more in
//     front of it, as written, counted down or guarded alike, and each text built so
//     every time. Each loop is therefore measured in BENCH_PLACES (4) places: with no, one, two
//     and three statements in front of it, the same in every kind. The figures are the
//     geometric means over the places of each place's medians, and the ratio to the
//     count-down is printed for each place too.
//  3. guarding a module, as a render guards a module script of the project, beside the
//     engine's own parse of the same module (a vm.SourceTextModule made of it, which
//     parses and compiles it without linking or running it), at BENCH_MODULE_KB
//     (20,200,2048,8192) KB: the median of BENCH_MODULE_RUNS (5) runs' ratios, each run
//     a guard and a parse of a text of its own taken in turns (the guard first in one
//     run, the parse in the next), after one run left out as a warm-up, whose ratio is
//     printed too; and the first guard in an engine that has run none (a worker of its
//     own: nothing of the guard is optimized yet, as at a pupil's first render); and how
//     the guard's time per kilobyte grows from the smallest size to the largest.
// The machine's load is printed at the start and at the end: figures from a busy
// machine spread, the ratios less than the times. BENCH_BUSY (0) threads that only
// spin keep other cores busy while the modules are guarded and while the loops run,
// as a school computer's other programs do.
//   bench/loop-guard            (builds first, for the desktop target)
//   BENCH_TARGETS=node,chromium node bench/loop-guard.mjs
import { loadavg } from 'node:os';
import vm from 'node:vm';
import { Worker } from 'node:worker_threads';
import { guardScript } from '../web/src/workspace/loop-guard/loop-guard.js';

const SCRIPT_KB = Number(process.env.BENCH_SCRIPT_KB || 2048);
const PARSE_RUNS = Number(process.env.BENCH_PARSE_RUNS || 5);
const RUNS = Number(process.env.BENCH_RUNS || 9);
const PLACES = Number(process.env.BENCH_PLACES || 4);
const TARGETS = (process.env.BENCH_TARGETS || 'node,chromium,desktop').split(',');
// How many times longer the loops run than their base sizes: the window's clock counts
// whole milliseconds, so its runs must be long enough to tell apart.
const SCALE = Number(process.env.BENCH_SCALE || 4);
const MODULE_KB = (process.env.BENCH_MODULE_KB || '20,200,2048,8192').split(',').map(Number);
const MODULE_RUNS = Number(process.env.BENCH_MODULE_RUNS || 5);
const BUSY = Number(process.env.BENCH_BUSY || 0);

// A pupil's script: functions with loops of every kind, objects, strings, DOM calls and
// comments, repeated with new names until it is `kb` kilobytes long.
function pupilScript(kb) {
  const part = (n) => `// 점수판 ${n}: 학생 점수를 모아 표로 그립니다.
const scores${n} = [{ name: '가온', score: ${n % 100} }, { name: '나래', score: ${(n * 7) % 100} }, { name: '다온', score: 88 }];
function average${n}(list) {
  let sum = 0;
  for (let i = 0; i < list.length; i++) sum += list[i].score;
  return list.length ? sum / list.length : 0;
}
function drawTable${n}(list) {
  const table = document.createElement('table');
  for (const { name, score } of list) {
    const row = table.insertRow();
    row.insertCell().textContent = name;
    row.insertCell().textContent = String(score);
  }
  return table;
}
function countDown${n}(from) {
  const seen = [];
  let left = from;
  while (left > 0) {
    if (left % 3 === 0) { left--; continue; }
    seen.push(left--);
  }
  do left++; while (left < 2);
  for (const key in { a: 1, b: 2 }) seen.push(key);
  return seen.join(', ') + \`(\${'끝'})\`;
}
document.addEventListener('click', () => console.log(average${n}(scores${n}), countDown${n}(${n % 9}), drawTable${n}));
`;
  let text = '';
  for (let n = 0; text.length < kb * 1024; n++) text += part(n);
  return text;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timed(work) {
  const start = performance.now();
  work();
  return performance.now() - start;
}

function load() {
  return loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');
}

function benchGuarding() {
  const script = pupilScript(SCRIPT_KB);
  // Each run's text, and its anchor's: the guard hands the script to the engine's
  // parser too, so the anchor parses a text of its own, which the engine's cache of
  // compiled texts has not seen. Both are read once first, so that each is one flat
  // string, as a file's text in the workspace is, and not the pieces it was joined from.
  const flat = (text) => (text.charCodeAt(0), text);
  const texts = Array.from({ length: PARSE_RUNS + 1 }, (_, run) => flat(`${script}\n// run ${run}\n`));
  const anchors = texts.map((text) => flat(`${text} `));
  const guard = [];
  const parse = [];
  texts.forEach((text, run) => {
    const g = timed(() => guardScript(text, { file: 'js/app.js', kind: 'script' }));
    const p = timed(() => new Function(anchors[run]));
    if (run > 0) {
      guard.push(g);
      parse.push(p);
    }
  });
  // A render after an edit elsewhere guards the same text again.
  const again = median(texts.slice(1).map((text) => timed(() => guardScript(text, { file: 'js/app.js', kind: 'script' }))));
  const guarded = guardScript(texts[0], { file: 'js/app.js', kind: 'script' });
  const loops = (guarded.match(/__ovelinLoopGuard\(/g) || []).length;
  const g = median(guard);
  const p = median(parse);
  console.log(
    `guarding a ${(script.length / 1024).toFixed(0)} KB script with ${loops} loops: ${g.toFixed(0)} ms, ` +
      `the engine's own parse ${p.toFixed(0)} ms: ${(g / p).toFixed(2)} x (slowest guard ${Math.max(...guard).toFixed(0)} ms); ` +
      `the same text again ${again.toFixed(1)} ms: ${(again / p).toFixed(3)} x; ` +
      `${(((guarded.length - script.length) / script.length) * 100).toFixed(1)} % longer`,
  );
}

// A module: the pupil-like script with imports and exports of every form at its top.
function pupilModule(kb) {
  const head = "import { a, b as c } from './util.js';\nimport * as ns from './ns.js';\nexport const shown = import.meta.url;\nexport default function () { return a + c + ns.x; }\n";
  return head + pupilScript(kb).replaceAll('\nfunction average', '\nexport function average');
}

// Runs in a worker: the first guard of the module `text` in an engine that has guarded
// nothing yet, and then the engine's own parse of it, also its first.
const COLD_GUARD = `const { parentPort, workerData } = require('node:worker_threads');
const vm = require('node:vm');
import(workerData.guard).then(({ guardScript }) => {
  const { text, anchor } = workerData;
  let start = performance.now();
  const guarded = guardScript(text, { file: 'js/app.mjs', kind: 'module' });
  const guard = performance.now() - start;
  start = performance.now();
  new vm.SourceTextModule(anchor);
  parentPort.postMessage({ guard, parse: performance.now() - start, guarded: guarded.includes('__ovelinLoopGuard(') });
});`;

function coldGuard(text) {
  return new Promise((resolve, reject) => {
    const guard = new URL('../web/src/workspace/loop-guard/loop-guard.js', import.meta.url).href;
    const worker = new Worker(COLD_GUARD, { eval: true, workerData: { guard, text, anchor: `${text} ` } });
    worker.once('message', (figures) => {
      worker.terminate();
      resolve(figures);
    });
    worker.once('error', reject);
  });
}

async function benchModules() {
  if (typeof vm.SourceTextModule !== 'function') {
    console.log('modules: not measured (run node with --experimental-vm-modules)');
    return;
  }
  console.log(
    `modules: median of ${MODULE_RUNS} runs after one left out as a warm-up, each a guard and the engine's own parse ` +
      'of a text of its own, taken in turns; and the first guard in a fresh engine (a worker of its own)' +
      (BUSY > 0 ? `; ${BUSY} busy threads spin meanwhile` : ''),
  );
  const busy = startBusy(BUSY);
  try {
    await guardModules();
  } finally {
    await Promise.all(busy.map((worker) => worker.terminate()));
  }
}

async function guardModules() {
  const perKb = [];
  for (const kb of MODULE_KB) {
    const text = pupilModule(kb);
    const guard = [];
    const parse = [];
    const ratios = [];
    let warmUp = 0;
    for (let run = 0; run <= MODULE_RUNS; run++) {
      // Texts of their own, flat, as in benchGuarding.
      const own = `${text}\n// run ${run}\n`;
      own.charCodeAt(0);
      const anchor = `${own} `;
      anchor.charCodeAt(0);
      const guardOne = () => timed(() => guardScript(own, { file: 'js/app.mjs', kind: 'module' }));
      const parseOne = () => timed(() => new vm.SourceTextModule(anchor));
      let g;
      let p;
      if (run % 2 === 0) {
        g = guardOne();
        p = parseOne();
      } else {
        p = parseOne();
        g = guardOne();
      }
      if (run === 0) warmUp = g / p;
      else {
        guard.push(g);
        parse.push(p);
        ratios.push(g / p);
      }
    }
    if (!guardScript(text, { file: 'js/app.mjs', kind: 'module' }).includes('__ovelinLoopGuard(')) throw new Error('the module was not guarded');
    const cold = await coldGuard(text);
    if (!cold.guarded) throw new Error('the module was not guarded in the fresh engine');
    const [g, p] = [median(guard), median(parse)];
    perKb.push(g / (text.length / 1024));
    console.log(
      `guarding a ${(text.length / 1024).toFixed(0)} KB module: ${g.toFixed(0)} ms, the engine's own module parse ${p.toFixed(0)} ms: ` +
        `${median(ratios).toFixed(2)} x (runs ${ratios.map((r) => r.toFixed(2)).join(' ')}; the warm-up ${warmUp.toFixed(2)} x); ` +
        `the first guard in a fresh engine ${cold.guard.toFixed(0)} ms, its parse ${cold.parse.toFixed(0)} ms: ${(cold.guard / cold.parse).toFixed(2)} x ` +
        `(load ${load()})`,
    );
  }
  console.log(`the module guard's time per KB grows ${(perKb.at(-1) / perKb[0]).toFixed(2)} x from ${MODULE_KB[0]} KB to ${MODULE_KB.at(-1)} KB`);
}

// Threads that spin until the bench ends.
function startBusy(count) {
  return Array.from({ length: count }, () => new Worker('for (;;) {}', { eval: true }));
}

// The loops, each in a function as a pupil's loop usually is. `/*START*/` marks where
// the hand-written count-down's local goes, `/*TURN*/` the start of each loop's body.
const LOOPS = {
  counting: `function run() {/*START*/
  let n = 0;
  for (let i = 0; i < ${50000000 * SCALE}; i++) {/*TURN*/ n++; }
  return n;
}`,
  // The sum leaves the small integers: V8 keeps it as a double, JavaScriptCore as an
  // integer of 52 bits, which at BENCH_SCALE 4 it outgrows in the last sixth of the
  // turns: the window's engine leaves its fastest code for the rest of the run (an
  // overflow exit), so this row spreads more there than the others.
  'summing into a double': `function run() {/*START*/
  let sum = 0;
  for (let i = 0; i < ${20000000 * SCALE}; i++) {/*TURN*/ sum += i; }
  return sum;
}`,
  nested: `function run() {/*START*/
  let sum = 0;
  for (let i = 0; i < ${3000 * SCALE}; i++) {/*TURN*/
    for (let j = 0; j < 3000; j++) {/*TURN*/ sum = (sum + (i ^ j)) | 0; }
  }
  return sum;
}`,
  'bubble sort': `function run() {/*START*/
  const a = [];
  let x = 12345;
  for (let i = 0; i < ${Math.round(3000 * Math.sqrt(SCALE))}; i++) {/*TURN*/ x = (x * 1103515245 + 12345) % 2147483648; a.push(x); }
  for (let i = 0; i < a.length; i++) {/*TURN*/
    for (let j = 0; j < a.length - 1 - i; j++) {/*TURN*/
      if (a[j] > a[j + 1]) { const t = a[j]; a[j] = a[j + 1]; a[j + 1] = t; }
    }
  }
  return a[0] + a[a.length - 1];
}`,
  'building a string': `function run() {/*START*/
  let s = '';
  for (let i = 0; i < ${1000000 * SCALE}; i++) {/*TURN*/ s += String.fromCharCode(65 + (i % 26)); }
  return s.length;
}`,
};

// The texts of one loop, guarded for `engine` as the page that runs it would, with
// `place` statements in front of the loop that move it in the compiled code.
function kinds(loop, engine, place) {
  const source = loop.replace('function run() {', `function run() {${' globalThis.__benchPlace = 0;'.repeat(place)}`);
  const plain = source.replaceAll('/*START*/', '').replaceAll('/*TURN*/', '');
  const local = source
    .replaceAll('/*START*/', ' let countDown = 1024;')
    .replaceAll('/*TURN*/', ' if (--countDown < 0) { countDown = 1024; __benchCheck(); }');
  // The same count-down calling a no-op too long to build in: a call stays in the loop,
  // as one to a check that reads the clock must.
  const called = local.replaceAll('__benchCheck()', '__benchCall(countDown)');
  // The time limit does not change what a turn costs; the bench's runs may pass the
  // preview's.
  const guarded = guardScript(plain, { file: 'bench.js', limitMs: 600000, engine });
  if (guarded === plain) throw new Error('the loop was not guarded');
  return { plain, local, called, guarded };
}

// Runs in the engine: makes every function (KINDS: name -> kind@place -> source) once.
const MAKE = `globalThis.__benchCheck = globalThis.__benchCheck || function () {};
globalThis.__benchCall = globalThis.__benchCall || new Function('g', 'if (g < 0) {' + 'g = g + 1 | 0;'.repeat(64) + '} return g;');
globalThis.__benchRun = globalThis.__benchRun || Object.fromEntries(Object.entries(KINDS).map(([name, texts]) =>
  [name, Object.fromEntries(Object.entries(texts).map(([kind, source]) => [kind, new Function(source + '\\nreturn run;')()]))]));`;
// Runs in the engine: one run of NAME as KIND, timed there.
const RUN_ONE = `${MAKE}\nconst start = performance.now();\nconst result = globalThis.__benchRun[NAME][KIND]();\nreturn [performance.now() - start, result];`;

const KIND_NAMES = ['plain', 'local', 'called', 'guarded'];
const PLACED = Array.from({ length: PLACES }, (_, place) => KIND_NAMES.map((kind) => `${kind}@${place}`)).flat();

function geometricMean(values) {
  return Math.exp(values.reduce((sum, value) => sum + Math.log(value), 0) / values.length);
}

// Takes turns: `runOne(all, name, kind)` gives [ms, result] for one run in a task of its own.
async function benchLoops(target, engine, runOne) {
  const all = Object.fromEntries(
    Object.entries(LOOPS).map(([name, source]) => {
      const texts = {};
      for (let place = 0; place < PLACES; place++) for (const [kind, text] of Object.entries(kinds(source, engine, place))) texts[`${kind}@${place}`] = text;
      return [name, texts];
    }),
  );
  for (const name of Object.keys(LOOPS)) {
    const times = Object.fromEntries(PLACED.map((kind) => [kind, []]));
    let result = null;
    for (let run = -1; run < RUNS; run++) {
      for (const kind of PLACED) {
        const [ms, got] = await runOne(all, name, kind);
        if (result !== null && got !== result) throw new Error(`${target} ${name} ${kind} gave ${got}, not ${result}`);
        result = got;
        if (run >= 0) times[kind].push(ms);
      }
    }
    const places = Array.from({ length: PLACES }, (_, place) => Object.fromEntries(KIND_NAMES.map((kind) => [kind, median(times[`${kind}@${place}`])])));
    // Each place's ratios, and their geometric mean; the time as written is the mean's.
    const ratio = (of, to) => geometricMean(places.map((at) => at[of] / at[to]));
    const p = geometricMean(places.map((at) => at.plain));
    const byPlace = places.map((at) => (at.guarded / at.local).toFixed(2)).join(' ');
    console.log(
      `${target}: ${name}: ${p.toFixed(1)} ms as written; local count-down ${ratio('local', 'plain').toFixed(2)} x, guarded ${ratio('guarded', 'plain').toFixed(2)} x ` +
        `(${ratio('guarded', 'local').toFixed(2)} x the count-down, by place ${byPlace}; ${ratio('guarded', 'called').toFixed(2)} x the count-down with a call not built in; load ${load()})`,
    );
  }
}

async function benchNode() {
  await benchLoops('node', 'v8', async (all, name, kind) => {
    const result = new Function('KINDS', 'NAME', 'KIND', RUN_ONE)(all, name, kind);
    // A task of its own: the guard's time ends with it.
    await new Promise((resolve) => setTimeout(resolve, 0));
    return result;
  });
}

async function benchChromium() {
  const { launchChromium } = await import('../web/tests/browser/harness.js');
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setContent('<!doctype html><title>bench</title>');
    await benchLoops('chromium', 'v8', (all, name, kind) =>
      page.evaluate(([run, k, n, which]) => new Function('KINDS', 'NAME', 'KIND', run)(k, n, which), [RUN_ONE, all, name, kind]),
    );
  } finally {
    await browser.close();
  }
}

async function benchDesktop() {
  const { startDisplay } = await import('../e2e/harness/display.js');
  const { makeHome } = await import('../e2e/harness/home.js');
  const { startApp } = await import('../e2e/harness/app.js');
  const { endAllStarted } = await import('../e2e/harness/processes.js');
  const { waitForPage } = await import('../e2e/harness/page.js');
  const display = await startDisplay();
  const home = makeHome();
  try {
    const { driver } = await startApp({ display: display.display, home });
    await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
    // Each script call is a task of the page's own.
    await benchLoops('desktop', 'other', (all, name, kind) =>
      driver.executeScript(`const KINDS = arguments[0];\nconst NAME = arguments[1];\nconst KIND = arguments[2];\n${RUN_ONE}`, all, name, kind),
    );
  } finally {
    await endAllStarted();
    display.stop?.();
  }
}

console.log(`loop guard costs (load ${load()}; ${RUNS} runs a loop in each of ${PLACES} places)`);
benchGuarding();
await benchModules();
const benches = { node: benchNode, chromium: benchChromium, desktop: benchDesktop };
const busy = startBusy(BUSY);
if (BUSY > 0) console.log(`${BUSY} busy threads spin while the loops run (load ${load()})`);
try {
  for (const target of TARGETS) await benches[target]();
} finally {
  await Promise.all(busy.map((worker) => worker.terminate()));
}
console.log(`load at the end ${load()}`);
// The guard's channel keeps Node's event loop alive.
process.exit(0);
