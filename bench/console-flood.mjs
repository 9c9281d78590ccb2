// Benchmark of the console panel under a pupil's page that logs in a loop, in headless
// Chromium against web/dist (build first: scripts/web-build):
//  - the time from the first entry in the list to the last line shown, and to every
//    kept entry shown,
//  - the longest wait of a 1 ms timer of the workspace while the lines arrive (how long
//    the workspace stops answering),
//  - the longest task of the workspace's main thread in CPU time (from a trace): what
//    the timer's longest wait comes close to on an idle machine, as the waits on a busy one
//    are mostly the other processes' turns,
//  - how many entries the list holds at the end.
// With 20,000 lines it says whether the aim is met: the workspace goes on
// answering, a 1 ms timer firing within FLOOD_TIMER_AIM_MS all along.
// Then a page that logs for BENCH_LOOP_MS (900: within the loop guard's limit) in one
// task, as a loop of a pupil's runs till the guard stops it: how many lines, how many
// messages the frame posted for them (a post is a task of the workspace's own), the
// longest wait of the 1 ms timer and the time from the first post to the last line shown.
// For 5,000 and 20,000 lines (override: BENCH_LINES=5000,20000), BENCH_RUNS runs each
// (default 3); each run refreshes the preview after clearing the console. BENCH_DIST
// names another build to measure (e.g. an earlier one, for a comparison).
//   node bench/console-flood.mjs
import { loadavg } from 'node:os';
import { DIST, launchChromium } from '../web/tests/browser/harness.js';
import { serveDirectory } from '../web/tests/browser/server.js';
import { createProject, startEditing, typeInEditor, waitForEditor } from '../web/tests/browser/workspace-support.js';

const LINES = (process.env.BENCH_LINES || '5000,20000').split(',').map(Number);
const RUNS = Number(process.env.BENCH_RUNS || 3);

// The longest a 1 ms timer of the workspace may wait while 20,000 lines
// arrive: a pause a pupil typing or pressing a button barely notices.
const FLOOD_TIMER_AIM_MS = 200;
const AIM_LINES = 20000;

// Made without a loop statement: under DevTools, on a busy machine, 20,000 lines take
// longer than the loop guard lets a loop run, and the guard is not what this measures.
const floodPage = (lines) =>
  '<!doctype html><html><head><meta charset="utf-8"></head><body><script>\n' +
  `Array.from({ length: ${lines} }, (_, i) => console.log('line ' + i));\n` +
  '</script></body></html>';

const LOOP_MS = Number(process.env.BENCH_LOOP_MS || 900);
const timedPage = () =>
  '<!doctype html><html><head><meta charset="utf-8"></head><body><script>\n' +
  `setTimeout(function () { var end = performance.now() + ${LOOP_MS}; var n = 0; ` +
  "while (performance.now() < end) console.log('line ' + n++); console.log('done ' + n); }, 30);\n" +
  '</script></body></html>';

// In the workspace: the messages of the preview frame, a 1 ms timer's longest lateness
// from the first of them, until the line "done N" ends the list.
function watchTimed() {
  return new Promise((resolve) => {
    const logs = document.getElementById('console-logs');
    let posts = 0;
    let first = 0;
    let worst = 0;
    let expected = performance.now() + 1;
    let running = true;
    const heard = (event) => {
      if (event.source !== document.getElementById('preview-frame')?.contentWindow) return;
      posts++;
      if (!first) first = performance.now();
    };
    addEventListener('message', heard);
    const tick = () => {
      const now = performance.now();
      if (first) worst = Math.max(worst, now - expected);
      expected = now + 1;
      if (running) setTimeout(tick, 1);
    };
    setTimeout(tick, 1);
    const observer = new MutationObserver(() => {
      const text = logs.lastElementChild?.querySelector('.log-message')?.textContent || '';
      if (!text.startsWith('done ')) return;
      running = false;
      observer.disconnect();
      removeEventListener('message', heard);
      resolve({ lines: Number(text.slice(5)), posts, ms: performance.now() - first, worstTimerMs: worst });
    });
    observer.observe(logs, { childList: true });
  });
}

// In the workspace: a 1 ms timer that notes its longest lateness, the time from the
// list's first entry to the entry `last` at the list's end, and to the list holding
// `count` entries.
function watch({ last, count }) {
  return new Promise((resolve) => {
    const logs = document.getElementById('console-logs');
    let first = 0;
    let shown = 0;
    let worst = 0;
    let expected = performance.now() + 1;
    let running = true;
    const tick = () => {
      const now = performance.now();
      if (first) worst = Math.max(worst, now - expected);
      expected = now + 1;
      if (running) setTimeout(tick, 1);
    };
    setTimeout(tick, 1);
    const observer = new MutationObserver(() => {
      if (!first && logs.querySelector('.log-item')) first = performance.now();
      if (!shown && logs.lastElementChild?.querySelector('.log-message')?.textContent === last) shown = performance.now();
      const kept = logs.querySelectorAll('.log-item').length;
      if (shown && kept === count) {
        running = false;
        observer.disconnect();
        resolve({ ms: shown - first, fullMs: performance.now() - first, worstTimerMs: worst, kept });
      }
    });
    observer.observe(logs, { childList: true });
  });
}

// Traces the browser's top-level tasks from after `start` until `done` settles; returns
// `done`'s result and the longest task, in CPU and wall milliseconds, of the renderer
// main thread that ran the most tasks (the workspace's, which receives every line).
// The trace starts after `start` so that its own task (typing the page, pressing
// refresh) is left out.
async function traced(cdp, start, done) {
  const events = [];
  const collect = (data) => events.push(...data.value);
  cdp.on('Tracing.dataCollected', collect);
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await start();
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: ['toplevel'] } });
  const result = await done;
  await cdp.send('Tracing.end');
  await complete;
  cdp.off('Tracing.dataCollected', collect);
  const names = new Map(events.filter((e) => e.ph === 'M' && e.name === 'thread_name').map((e) => [`${e.pid}:${e.tid}`, e.args.name]));
  const byThread = new Map();
  for (const e of events) {
    const thread = `${e.pid}:${e.tid}`;
    if (e.ph !== 'X' || e.name !== 'ThreadControllerImpl::RunTask' || names.get(thread) !== 'CrRendererMain') continue;
    if (!byThread.has(thread)) byThread.set(thread, []);
    byThread.get(thread).push(e);
  }
  const tasks = [...byThread.values()].sort((a, b) => b.length - a.length)[0] || [];
  const longest = (key) => Math.max(0, ...tasks.map((e) => (e[key] || 0) / 1000));
  return { ...result, longestTaskCpuMs: longest('tdur'), longestTaskMs: longest('dur') };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const server = await serveDirectory(process.env.BENCH_DIST || DIST);
const browser = await launchChromium();
try {
  const context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
  await context.addInitScript(() => {
    delete window.showDirectoryPicker;
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(`${server.origin}/index.html`);
  await page.waitForSelector('body[data-workspace-ready]');
  await createProject(page, '콘솔 벤치');
  await waitForEditor(page);
  await startEditing(page);
  for (const lines of LINES) {
    const runs = [];
    for (let run = 0; run < RUNS; run++) {
      await page.click('#btn-clear-console');
      const result = page.evaluate(watch, { last: `line ${lines - 1}`, count: Math.min(lines, 1000) });
      const start = () => (run === 0 ? typeInEditor(page, floodPage(lines)) : page.click('#btn-refresh-preview'));
      runs.push(await traced(cdp, start, result));
    }
    console.log(
      `${lines} lines: last line shown after ${median(runs.map((r) => r.ms)).toFixed(0)} ms, ` +
        `every kept entry after ${median(runs.map((r) => r.fullMs)).toFixed(0)} ms (medians of ${RUNS}), ` +
        `longest 1 ms timer wait ${median(runs.map((r) => r.worstTimerMs)).toFixed(1)} ms, ` +
        `longest task ${median(runs.map((r) => r.longestTaskCpuMs)).toFixed(1)} ms CPU (${median(runs.map((r) => r.longestTaskMs)).toFixed(0)} ms wall), ` +
        `${runs[0].kept} entries kept; load average ${loadavg()[0].toFixed(1)}`,
    );
    if (lines === AIM_LINES) {
      const wait = median(runs.map((r) => r.worstTimerMs));
      console.log(`aim (a 1 ms timer fires within ${FLOOD_TIMER_AIM_MS} ms during ${AIM_LINES} lines, median of ${RUNS} runs): ${wait <= FLOOD_TIMER_AIM_MS ? 'met' : 'missed'} (${wait.toFixed(1)} ms)`);
    }
  }
  const timed = [];
  for (let run = 0; run < RUNS; run++) {
    await page.click('#btn-clear-console');
    const result = page.evaluate(watchTimed);
    if (run === 0) await typeInEditor(page, timedPage());
    else await page.click('#btn-refresh-preview');
    timed.push(await result);
  }
  const m = (key) => median(timed.map((r) => r[key]));
  console.log(
    `logging for ${LOOP_MS} ms in one task: ${m('lines').toFixed(0)} lines, ${m('posts').toFixed(0)} messages posted ` +
      `(${((m('posts') * 100) / LOOP_MS).toFixed(1)} per 100 ms of the loop), last line shown ${m('ms').toFixed(0)} ms after the first post, ` +
      `longest 1 ms timer wait ${m('worstTimerMs').toFixed(1)} ms (medians of ${RUNS}); load average ${loadavg()[0].toFixed(1)}`,
  );
} finally {
  await browser.close();
  await server.close();
}
