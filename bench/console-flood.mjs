// Benchmark of the console panel under a pupil's page that logs in a loop, in headless
// Chromium against web/dist (build first: scripts/web-build):
//  - the time from the first entry in the list to the last line shown,
//  - the longest wait of a 1 ms timer of the workspace while the lines arrive (how long
//    the workspace stops answering),
//  - how many entries the list holds at the end.
// For 5,000 and 20,000 lines (override: BENCH_LINES=5000,20000), BENCH_RUNS runs each
// (default 3); each run refreshes the preview after clearing the console.
//   node bench/console-flood.mjs
import { DIST, launchChromium } from '../web/tests/browser/harness.js';
import { serveDirectory } from '../web/tests/browser/server.js';
import { createProject, startEditing, typeInEditor, waitForEditor } from '../web/tests/browser/workspace-support.js';

const LINES = (process.env.BENCH_LINES || '5000,20000').split(',').map(Number);
const RUNS = Number(process.env.BENCH_RUNS || 3);

const floodPage = (lines) =>
  '<!doctype html><html><head><meta charset="utf-8"></head><body><script>\n' +
  `for (let i = 0; i < ${lines}; i++) console.log('line ' + i);\n` +
  '</script></body></html>';

// In the workspace: a 1 ms timer that notes its longest lateness, and the times of the
// list's first entry and of the entry `last`.
function watch(last) {
  return new Promise((resolve) => {
    const logs = document.getElementById('console-logs');
    let first = 0;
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
      if (logs.lastElementChild?.querySelector('.log-message')?.textContent === last) {
        const done = performance.now();
        running = false;
        observer.disconnect();
        resolve({ ms: done - first, worstTimerMs: worst, kept: logs.querySelectorAll('.log-item').length });
      }
    });
    observer.observe(logs, { childList: true });
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const server = await serveDirectory(DIST);
const browser = await launchChromium();
try {
  const context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
  await context.addInitScript(() => {
    delete window.showDirectoryPicker;
  });
  const page = await context.newPage();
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
      const result = page.evaluate(watch, `line ${lines - 1}`);
      if (run === 0) await typeInEditor(page, floodPage(lines));
      else await page.click('#btn-refresh-preview');
      runs.push(await result);
    }
    console.log(
      `${lines} lines: last line shown after ${median(runs.map((r) => r.ms)).toFixed(0)} ms (median of ${RUNS}), ` +
        `longest 1 ms timer wait ${median(runs.map((r) => r.worstTimerMs)).toFixed(1)} ms, ` +
        `${runs[0].kept} entries kept`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
