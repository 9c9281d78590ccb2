// What the loop guards of the in-app preview cost:
//  1. guarding a 200 KB script (BENCH_SCRIPT_KB): parsing it and putting the checks in,
//     as the workspace does before the preview runs it, here in Node (the same engine as
//     Chromium's workspace), median and slowest of BENCH_RUNS runs after one warm-up;
//     the same for a page holding that script inline;
//  2. the slowdown of a tight counting loop, guarded against as written, in each engine
//     that runs pupils' pages (BENCH_TARGETS, default all three):
//       - node: V8 in this process;
//       - chromium: headless Chromium, the browser build's preview;
//       - desktop: the real window (JavaScriptCore of WebKitGTK, under its own Xvfb),
//         the desktop preview.
//     Each engine makes the counting function from its text, guarded and not, once; each
//     run counts to BENCH_COUNT (5,000,000) in one task of its own, the two kinds taking
//     turns; the figures are the medians of BENCH_RUNS (15) runs. A run is kept
//     well under the guard's limit, so the guard never stops it.
//   bench/loop-guard            (builds first, for the desktop target)
//   BENCH_TARGETS=node,chromium node bench/loop-guard.mjs
import { loadavg } from 'node:os';
import { guardPageScripts } from '../web/src/workspace/loop-guard/pages.js';
import { guardScript } from '../web/src/workspace/loop-guard/loop-guard.js';

const SCRIPT_KB = Number(process.env.BENCH_SCRIPT_KB || 200);
const RUNS = Number(process.env.BENCH_RUNS || 15);
const COUNT = Number(process.env.BENCH_COUNT || 5000000);
const TARGETS = (process.env.BENCH_TARGETS || 'node,chromium,desktop').split(',');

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

function benchGuarding() {
  const script = pupilScript(SCRIPT_KB);
  const page = `<!doctype html>\n<html lang="ko"><head><meta charset="utf-8"><title>점수판</title></head>\n<body>\n<script>\n${script}</script>\n</body></html>\n`;
  const cases = [
    ['script', () => guardScript(script, { file: 'js/app.js' })],
    ['page', () => guardPageScripts(page, 'index.html')],
  ];
  for (const [what, work] of cases) {
    work();
    const times = Array.from({ length: RUNS }, () => timed(work));
    const guarded = work();
    const loops = (guarded.match(/__ovelinLoopGuard\(/g) || []).length;
    const size = what === 'script' ? script.length : page.length;
    console.log(
      `guarding a ${(size / 1024).toFixed(0)} KB ${what} with ${loops} loops: median ${median(times).toFixed(1)} ms, ` +
        `slowest ${Math.max(...times).toFixed(1)} ms; ${(((guarded.length - size) / size) * 100).toFixed(1)} % longer`,
    );
  }
}

// The counting loop, in a function as a pupil's loop usually is; each engine makes it
// from the source text, guarded or not, once.
const COUNTING = `function count() {\n  let sum = 0;\n  for (let i = 0; i < ${COUNT}; i++) sum += i;\n  return sum;\n}`;

// Runs in the engine: makes both functions (KINDS: kind -> source) once.
const MAKE = `globalThis.__benchCount = globalThis.__benchCount || Object.fromEntries(Object.entries(KINDS).map(([kind, source]) => [kind, new Function(source + '\\nreturn count;')()]));`;
// Runs in the engine: one run of KIND, timed there.
const RUN_ONE = `${MAKE}\nconst start = performance.now();\nconst sum = globalThis.__benchCount[KIND]();\nreturn [performance.now() - start, sum];`;

function report(target, plain, guarded) {
  const p = median(plain);
  const g = median(guarded);
  console.log(
    `${target}: counting to ${COUNT.toLocaleString('en')}: ${p.toFixed(1)} ms as written, ${g.toFixed(1)} ms guarded, ` +
      `${(g / p).toFixed(2)} x (${(((g - p) / COUNT) * 1e6).toFixed(2)} ns a turn)`,
  );
}

// Takes turns: `runOne(kinds, kind)` gives [ms, sum] for one run in a task of its own.
async function benchCounting(target, runOne) {
  const kinds = { plain: COUNTING, guarded: guardScript(COUNTING, { file: 'bench.js' }) };
  if (kinds.guarded === kinds.plain) throw new Error('the counting loop was not guarded');
  const times = { plain: [], guarded: [] };
  let sum = null;
  for (let run = -1; run < RUNS; run++) {
    for (const kind of ['plain', 'guarded']) {
      const [ms, got] = await runOne(kinds, kind);
      if (sum !== null && got !== sum) throw new Error(`${kind} counted ${got}, not ${sum}`);
      sum = got;
      if (run >= 0) times[kind].push(ms);
    }
  }
  report(target, times.plain, times.guarded);
}

async function benchNode() {
  await benchCounting('node', async (kinds, kind) => {
    const result = new Function('KINDS', 'KIND', RUN_ONE)(kinds, kind);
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
    await benchCounting('chromium', (kinds, kind) =>
      page.evaluate(([run, k, which]) => new Function('KINDS', 'KIND', run)(k, which), [RUN_ONE, kinds, kind]),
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
    await benchCounting('desktop', (kinds, kind) =>
      driver.executeScript(`const KINDS = arguments[0];\nconst KIND = arguments[1];\n${RUN_ONE}`, kinds, kind),
    );
  } finally {
    await endAllStarted();
    display.stop?.();
  }
}

console.log(`loop guard costs (load ${loadavg()[0].toFixed(2)}, ${RUNS} runs)`);
benchGuarding();
const benches = { node: benchNode, chromium: benchChromium, desktop: benchDesktop };
for (const target of TARGETS) await benches[target]();
// The guard's channel keeps Node's event loop alive.
process.exit(0);
