// Open-to-page time of the browser edition: from the press on a project's card in the
// home view's recent list until the preview frame's page of that project has had its
// load event, as median and 95th percentile over BENCH_RUNS opens (10), beside the same
// page's load when a plain web server serves its files (the anchor, measured in the same
// run and the same browser), and the ratio of the two medians.
//
// The project: index.html with a stylesheet, a script and BENCH_SIZES megabytes of
// pictures (0 and 5 by default; 1 MB pictures of noise, so they neither compress nor
// decode for free), kept in browser storage. Its page posts the time of its load event to
// the workspace; the press's time is taken in the workspace page by a listener on the
// card, both on the shared wall clock (performance.timeOrigin + performance.now()); the
// median times of the steps between are printed beside it: the workspace gave the frame
// the page's loader (given), the frame's document started (started), the loader posted
// that it was ready (readyPosted), the workspace heard it (readyHeard), and the written
// page's parser reached its last script (parsed). They tell the open flow's share, the
// frame's start, the workspace's answer and the page's own. The served page's time is its
// navigation's load event, from the navigation's start.
//
// Added load (BENCH_BUSY, default "0,<cores>"): each figure is a round with that many
// busy processes beside it (a loop each, ended by its id after the round), on top of
// whatever else the machine runs; the load average is printed with each round.
//
//   bench/preview-open           (builds the front-end first)
//   BENCH_SIZES=0 BENCH_BUSY=0,4 node bench/preview-open.mjs
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { noisePng } from '../e2e/harness/noise-png.js';

const RUNS = Number(process.env.BENCH_RUNS || 10);
const SIZES = (process.env.BENCH_SIZES || '0,5').split(',').map(Number);
const BUSY = (process.env.BENCH_BUSY || `0,${availableParallelism()}`).split(',').map(Number);
// How long one open may take before the run gives up.
const OPEN_TIMEOUT_MS = 120000;

// Posts the time of the page's load event to whoever holds its frame, with the times,
// in the frame, at which its document started (the loader's, which the page is written
// into), the loader posted that it was ready, and the page's parser reached this script.
const PROBE =
  "<script>(function () { var parsed = performance.timeOrigin + performance.now(); addEventListener('load', function () {" +
  " var navigation = performance.getEntriesByType('navigation')[0];" +
  " parent.postMessage({ type: 'bench-open-loaded', at: performance.timeOrigin + performance.now(), started: performance.timeOrigin," +
  " readyPosted: navigation ? performance.timeOrigin + navigation.domContentLoadedEventStart : 0, parsed: parsed }, '*'); }); })();</script>";

function benchProject(megabytes) {
  const pictures = Array.from({ length: megabytes }, (_, i) => `img/photo${i + 1}.png`);
  const files = {
    'index.html':
      '<!doctype html>\n<html lang="ko">\n<head>\n<meta charset="utf-8">\n<title>사진 모음</title>\n' +
      '<link rel="stylesheet" href="style.css">\n</head>\n<body>\n<h1>우리 반 사진</h1>\n' +
      pictures.map((p) => `<img src="${p}" alt="" width="96" height="96">\n`).join('') +
      `<script src="app.js"></script>\n${PROBE}\n</body>\n</html>\n`,
    'style.css': 'body { font-family: sans-serif; }\nimg { margin: 4px; }\n',
    'app.js': 'document.querySelector("h1").dataset.ready = "yes";\n',
  };
  for (const p of pictures) files[p] = noisePng({ width: 512, height: 512 });
  return files;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const p95 = (values) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.ceil(values.length * 0.95) - 1)];
const ms = (value) => `${Math.round(value)}`.padStart(6);

// In the workspace page: the time of the next press on a recent card and of the next load
// the preview frame's page posts.
function installRecorder() {
  window.__benchOpen = { pressed: 0, set: 0, ready: 0, loaded: 0 };
  // The frame is put back into its parent for each page it is given.
  new MutationObserver(() => {
    const frame = document.getElementById('preview-frame');
    const open = window.__benchOpen;
    if (open.pressed && !open.set && frame?.getAttribute('src')?.startsWith('data:')) open.set = performance.timeOrigin + performance.now();
  }).observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['src'] });
  document.addEventListener(
    'click',
    (event) => {
      if (event.target.closest?.('#recent-list .recent-open')) window.__benchOpen.pressed = performance.timeOrigin + performance.now();
    },
    true,
  );
  window.addEventListener('message', (event) => {
    if (event.data?.type === 'bench-open-loaded' && !window.__benchOpen.loaded) Object.assign(window.__benchOpen, { loaded: event.data.at, frame: event.data });
    // The frame's loader has started and asks for its page.
    if (event.data?.type === 'OVELIN_PREVIEW_LOADER_READY' && window.__benchOpen.set && !window.__benchOpen.ready) {
      window.__benchOpen.ready = performance.timeOrigin + performance.now();
    }
  });
}

async function openOnce(page, server) {
  await page.goto(`${server.origin}/index.html`);
  await page.waitForSelector('body[data-workspace-ready]');
  await page.waitForSelector('#recent-list .recent-open');
  await page.evaluate(installRecorder);
  await page.click('#recent-list .recent-open');
  await page.waitForFunction(() => window.__benchOpen.loaded > 0, null, { timeout: OPEN_TIMEOUT_MS });
  const { pressed, set, ready, loaded, frame } = await page.evaluate(() => window.__benchOpen);
  return {
    total: loaded - pressed,
    steps: {
      given: set - pressed,
      started: frame.started - pressed,
      readyPosted: frame.readyPosted - pressed,
      readyHeard: ready - pressed,
      parsed: frame.parsed - pressed,
    },
  };
}

async function servedOnce(page, server) {
  await page.goto(`${server.origin}/index.html`, { waitUntil: 'load' });
  return page.evaluate(() => {
    const entry = performance.getEntriesByType('navigation')[0];
    return entry.loadEventStart - entry.startTime;
  });
}

function startBusy(count) {
  const children = Array.from({ length: count }, () => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
  return () => {
    for (const child of children) child.kill('SIGKILL');
  };
}

async function round(busy, tools) {
  const { DIST, launchChromium, serveDirectory, support } = tools;
  const stopBusy = startBusy(busy);
  const browser = await launchChromium();
  const site = await serveDirectory(DIST);
  try {
    for (const megabytes of SIZES) {
      const files = benchProject(megabytes);
      const folder = mkdtempSync(join(tmpdir(), 'ovelin-bench-open-'));
      for (const [path, value] of Object.entries(files)) {
        mkdirSync(join(folder, path, '..'), { recursive: true });
        writeFileSync(join(folder, path), value);
      }
      const served = await serveDirectory(folder);
      const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
      const page = await context.newPage();
      page.on('dialog', (dialog) => dialog.accept());
      await page.addInitScript(() => {
        delete window.showDirectoryPicker;
      });
      await page.goto(`${site.origin}/index.html`);
      await page.waitForSelector('body[data-workspace-ready]');
      await support.createProject(page, `bench-open-${megabytes}mb`);
      await page.click('#btn-back-home');
      await support.storeProjectFiles(
        page,
        Object.fromEntries(Object.entries(files).map(([p, v]) => [p, typeof v === 'string' ? v : { bytes: v, type: 'image/png' }])),
      );
      const servedPage = await context.newPage();
      const opens = [];
      const steps = {};
      const loads = [];
      for (let run = 0; run < RUNS; run += 1) {
        const { total, steps: times } = await openOnce(page, site);
        opens.push(total);
        for (const [name, at] of Object.entries(times)) (steps[name] ??= []).push(at);
        loads.push(await servedOnce(servedPage, served));
      }
      await context.close();
      await served.close();
      rmSync(folder, { recursive: true, force: true });
      const load = loadavg().map((value) => value.toFixed(1)).join(' ');
      console.log(
        `busy ${String(busy).padStart(2)}  ${`${megabytes} MB`.padStart(5)}  open-to-page median ${ms(median(opens))} p95 ${ms(p95(opens))} ms` +
          ` (${Object.entries(steps).map(([name, times]) => `${name} ${ms(median(times)).trim()}`).join(', ')})` +
          `  served load median ${ms(median(loads))} p95 ${ms(p95(loads))} ms  ratio ${(median(opens) / median(loads)).toFixed(2)}x  (load ${load})`,
      );
    }
  } finally {
    await browser.close();
    await site.close();
    stopBusy();
  }
}

const { DIST, launchChromium } = await import('../web/tests/browser/harness.js');
const { serveDirectory } = await import('../web/tests/browser/server.js');
const support = await import('../web/tests/browser/workspace-support.js');
console.log(`browser edition: open a project to its page in the preview, against the same page served (${RUNS} runs, ${availableParallelism()} cores)`);
for (const busy of BUSY) await round(busy, { DIST, launchChromium, serveDirectory, support });
