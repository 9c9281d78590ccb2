// What the preview's console costs a page that logs in a burst, and whether the loop
// guard lets such a burst finish: a timer's task that calls console.log BENCH_LINES
// (5,000; a list such as 5000,50000 measures each in turn) times, timed by the page
// itself (performance.now round the loop), in a frame sandboxed with scripts only as
// the preview's is, in headless Chromium:
//   - plain: the page as written (the anchor);
//   - wrapper: console.log replaced by a function that only calls the original, which
//     is what any wrapping of it costs;
//   - guarded: the loop guarded alone, without the console bridge: what the guard's
//     share of the preview's cost is;
//   - preview: the page as the preview runs it, the console bridge in front and the
//     loop guarded with the default limit (1 s);
//   - before: with BENCH_BEFORE=<git revision>, the same with that revision's console
//     bridge, so that a change of the bridge is measured against its earlier self in
//     the same run.
// The runs take turns, BENCH_RUNS (15) of each, and BENCH_WINDOW_RUNS (60) in the
// desktop window, where a run takes milliseconds and fifteen of them left a ratio
// that moved by a third from one run of this script to the next; medians, the ratio
// to the plain page,
// how many runs the guard stopped, and how many messages the page posted to its parent
// before the burst's end was heard (a post is a task of the workspace's own). The
// desktop window's clock counts whole milliseconds, and 5,000 lines take it some
// 5-10 ms, so a median there moves in steps of a tenth or more: the mean, whose
// rounding errors cancel out over the runs, is given beside it.
//
// Three rounds (BENCH_CLIENTS, default "none,devtools,window"):
//   - none: Chromium started with no DevTools client at all (no debugging port or
//     pipe); the page posts its figures to this script's loopback server. This is how
//     a pupil's browser runs the preview.
//   - devtools: the same pages under Playwright, whose DevTools client attaches to the
//     frame and has each console call sent to it, as the browser tests run, and as a
//     pupil's browser does with its developer tools open: every page slows, and a
//     5,000-line burst can take longer than the guard's limit.
//   - window: the same frames in the desktop window's workspace page (build first:
//     scripts/build; e2e/ needs its packages: cd e2e && npm ci).
// The machine's load is printed with each round.
//   node bench/loop-guard-console.mjs
//   BENCH_LINES=20000 BENCH_CLIENTS=none node bench/loop-guard-console.mjs
//   BENCH_LINES=1000,5000,50000 BENCH_BEFORE=main BENCH_CLIENTS=none,window node bench/loop-guard-console.mjs
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { guardScript } from '../web/src/workspace/loop-guard/loop-guard.js';
import { PREVIEW_BRIDGES } from '../web/src/workspace/preview/bridges.js';
import { CHROMIUM, launchChromium } from '../web/tests/browser/harness.js';

const SIZES = (process.env.BENCH_LINES || '5000').split(',').map(Number);
const BEFORE = process.env.BENCH_BEFORE || '';
const RUNS = Number(process.env.BENCH_RUNS || 15);
const WINDOW_RUNS = Number(process.env.BENCH_WINDOW_RUNS || 60);
const CLIENTS = (process.env.BENCH_CLIENTS || 'none,devtools,window').split(',');
// How long one round may take before it is given up.
const ROUND_TIMEOUT_MS = 300000;

// The bridges of the revision BEFORE, read from git and loaded as a module of their own
// whose one import is the current tree's (it names the loop guard's error and global).
async function bridgesOf(revision) {
  const here = (path) => new URL(path, import.meta.url);
  const source = execFileSync('git', ['show', `${revision}:web/src/workspace/preview/bridges.js`], {
    cwd: fileURLToPath(here('..')),
    encoding: 'utf8',
  }).replace("'../loop-guard/runtime.js'", JSON.stringify(here('../web/src/workspace/loop-guard/runtime.js').href));
  return import(`data:text/javascript,${encodeURIComponent(source)}`);
}
const BRIDGES_BEFORE = BEFORE ? (await bridgesOf(BEFORE)).PREVIEW_BRIDGES : '';

// The pupil's page: a burst of `LINES` lines from a timer, timed round the loop; the
// time goes to the parent whether the loop ends or is stopped.
const burstOf = (lines) =>
  'setTimeout(function () {\n' +
  '  var started = performance.now();\n' +
  '  var ended = false;\n' +
  '  try {\n' +
  `    for (let i = 0; i < ${lines}; i++) console.log('line ' + i);\n` +
  '    ended = true;\n' +
  '  } finally {\n' +
  "    parent.postMessage({ type: 'bench-burst', ms: performance.now() - started, ended: ended }, '*');\n" +
  '  }\n' +
  '}, 30);\n';

function pagesOf(lines) {
  const burst = burstOf(lines);
  const guarded = guardScript(burst, { file: 'index.html', kind: 'script', line: 1, column: 1 });
  const pages = {
    plain: `<!doctype html><html><head></head><body><script>${burst}</script></body></html>`,
    wrapper:
      '<!doctype html><html><head><script>(function () { var own = console.log; ' +
      'console.log = function () { own.apply(console, arguments); }; })();</script></head>' +
      `<body><script>${burst}</script></body></html>`,
    guarded: `<!doctype html><html><head></head><body><script>${guarded}</script></body></html>`,
    preview: `<!doctype html><html><head>${PREVIEW_BRIDGES}</head><body><script>${guarded}</script></body></html>`,
  };
  if (BEFORE) pages.before = `<!doctype html><html><head>${BRIDGES_BEFORE}</head><body><script>${guarded}</script></body></html>`;
  return pages;
}

// The parent page: shows each page in a new sandboxed frame in turn, takes in the
// bridge's batches as the workspace does (it reads their text back), and posts the
// figures to `/figures`.
function parentPage(pages) {
  return `<!doctype html><html><body><script>${parentScript(pages, "fetch('/figures', { method: 'POST', body: JSON.stringify(figures) })")}</script></body></html>`;
}

// The parent's script for `pages` (pagesOf), `runs` of each; `deliver` is the
// statement that hands `figures` on.
function parentScript(pages, deliver, runs = RUNS) {
  const text = JSON.stringify(pages).replace(/</g, '\\u003c');
  return `
var pages = ${text};
var names = Object.keys(pages);
var figures = {};
var order = [];
names.forEach(function (name) { figures[name] = []; });
for (var r = 0; r < ${runs}; r++) names.forEach(function (name) { order.push(name); });
var frame = null;
var current = null;
var posts = 0;
addEventListener('message', function (event) {
  var data = event.data;
  if (!data || event.source !== (frame && frame.contentWindow)) return;
  if (data.type === 'IFRAME_CONSOLE_BATCH') JSON.parse(data.messagesJson);
  if (data.type !== 'bench-burst') posts++;
  if (data.type !== 'bench-burst') return;
  figures[current].push({ ms: data.ms, ended: data.ended, posts: posts });
  next();
});
function next() {
  if (frame) frame.remove();
  if (order.length === 0) {
    ${deliver};
    return;
  }
  current = order.shift();
  frame = document.createElement('iframe');
  frame.sandbox = 'allow-scripts';
  posts = 0;
  frame.srcdoc = pages[current];
  document.body.appendChild(frame);
}
setTimeout(next, 200);
`;
}

// Serves the parent page; gives its address and the figures once they are posted.
function serveParent(pages) {
  let deliver;
  const figures = new Promise((resolve) => {
    deliver = resolve;
  });
  const page = parentPage(pages);
  const server = createServer((request, response) => {
    if (request.method === 'POST' && request.url === '/figures') {
      let body = '';
      request.setEncoding('utf8');
      request.on('data', (chunk) => {
        body += chunk;
      });
      request.on('end', () => {
        response.end();
        deliver(JSON.parse(body));
      });
      return;
    }
    response.setHeader('content-type', 'text/html; charset=utf-8');
    response.end(request.url === '/' ? page : '');
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ address: `http://127.0.0.1:${server.address().port}/`, figures, close: () => server.close() }));
  });
}

function withDeadline(promise, what) {
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took over ${ROUND_TIMEOUT_MS} ms`)), ROUND_TIMEOUT_MS);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

// Chromium with no DevTools client: no debugging port, no pipe.
async function roundWithoutClient(pages) {
  const served = await serveParent(pages);
  const profile = mkdtempSync(join(tmpdir(), 'loop-guard-console-'));
  const browser = spawn(
    CHROMIUM,
    ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`, served.address],
    // A group of its own, so that its helper processes end with it.
    { stdio: 'ignore', detached: true },
  );
  try {
    return await withDeadline(served.figures, 'the round without a client');
  } finally {
    const running = browser.exitCode === null && browser.signalCode === null;
    const exited = running ? new Promise((resolve) => browser.once('exit', resolve)) : null;
    try {
      process.kill(-browser.pid, 'SIGKILL');
    } catch {
      // the group is gone
    }
    await exited;
    served.close();
    // Its helper processes may still be writing there for a moment after their end.
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

async function roundWithDevtools(pages) {
  const served = await serveParent(pages);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(served.address);
    return await withDeadline(served.figures, 'the round under DevTools');
  } finally {
    await browser.close();
    served.close();
  }
}

// The desktop window, as a pupil runs it: the frames go into the workspace page itself
// (the preview frame shares its web process there), driven by WebDriver, which is no
// inspector: console calls go to no client. Build first (scripts/build).
async function roundInWindow(pages) {
  const { startDisplay } = await import('../e2e/harness/display.js');
  const { makeHome } = await import('../e2e/harness/home.js');
  const { startApp } = await import('../e2e/harness/app.js');
  const { endAllStarted, waitUntil } = await import('../e2e/harness/processes.js');
  const { waitForPage } = await import('../e2e/harness/page.js');
  const display = await startDisplay();
  try {
    const { driver } = await startApp({ display: display.display, home: makeHome() });
    await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
    await driver.executeScript(`(function () { ${parentScript(pages, 'window.__benchFigures = JSON.stringify(figures)', WINDOW_RUNS)} })();`);
    const figures = await waitUntil(() => driver.executeScript('return window.__benchFigures || null;'), ROUND_TIMEOUT_MS, 500, 'the round in the window');
    return JSON.parse(figures);
  } finally {
    await endAllStarted();
    display.stop?.();
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const mean = (xs) => xs.reduce((sum, x) => sum + x, 0) / xs.length;
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

function report(lines, figures) {
  const times = (runs) => runs.map((f) => f.ms);
  const plainMedian = median(times(figures.plain));
  const plainMean = mean(times(figures.plain));
  for (const [name, runs] of Object.entries(figures)) {
    const ms = median(times(runs));
    const average = mean(times(runs));
    const stopped = runs.filter((f) => !f.ended).length;
    console.log(
      `  ${name.padEnd(8)} median ${ms.toFixed(1).padStart(6)} ms  ${(lines / ms).toFixed(1).padStart(6)} k lines/s  ` +
        `${(ms / plainMedian).toFixed(2)} x the plain page  (mean ${average.toFixed(1)} ms, ${(average / plainMean).toFixed(2)} x)  ` +
        `stopped by the guard ${stopped}/${runs.length}  messages posted ${median(runs.map((f) => f.posts))}`,
    );
  }
}

const ROUNDS = {
  none: ['no DevTools client', roundWithoutClient],
  devtools: ["under a DevTools client, Playwright's", roundWithDevtools],
  window: ['in the desktop window, no inspector attached', roundInWindow],
};
if (BEFORE) console.log(`before: the console bridge of ${BEFORE}`);
for (const lines of SIZES) {
  const pages = pagesOf(lines);
  console.log(`${lines} console.log calls in one timer task, in a sandboxed frame (load ${load()})`);
  for (const client of CLIENTS) {
    const [what, round] = ROUNDS[client];
    console.log(`${what} (load ${load()}):`);
    report(lines, await round(pages));
  }
}
console.log(`load at the end ${load()}`);
