// Keystroke-to-preview latency: from a character typed into the code editor to the
// preview frame showing it, as median and 95th percentile over BENCH_EDITS edits (20).
//
// Targets (BENCH_TARGETS, default all three):
//  - desktop: a project folder in the real window (Xvfb + WebKitWebDriver), whose frame
//    loads the project from the shell's virtual server;
//  - browser: a browser-storage project in headless Chromium, built in memory and handed,
//    pictures as Blobs, to the loader that is the frame's srcdoc;
//  - browser-folder: a folder project in headless Chromium (a directory of the
//    origin-private file system stands in for the picked folder), also built in memory,
//    but with its root stylesheet pushed into the running page.
// Each with 0, 5 and 20 MB of pictures shown by the page (BENCH_SIZES, in MB; 1 MB
// pictures of noise, so they neither compress nor decode for free), and two edits:
//  - HTML: a digit typed into <p id="marker"> of index.html (the page renders again);
//  - CSS: a digit typed into the custom property --m of style.css (pushed into the
//    running page where the page allows it, else rendered again).
//
// How it is measured. The keystroke is a real key press into the focused code editor
// (Playwright's keyboard in Chromium, a WebDriver key action in the window). Its time is
// taken in the workspace page, by a listener on the editor's content change, so the
// driver's own delivery of the key is not counted. The project's index.html carries a
// probe script: at every animation frame it reads the marker's text and the computed
// --m, and when either changes (or a new document first runs) it posts the value and
// the time to the workspace. That time is taken inside the frame's animation-frame
// callback, the last step before the frame paints; both times are on the shared wall
// clock (performance.timeOrigin + performance.now()), and the delivery lag of the posts
// is printed as a check that the two clocks agree.
// Besides the latency the table gives "set": from the keystroke to the workspace
// putting the new page into the frame (the debounce and the build), seen by a mutation
// observer on the frame's parent; and "loaded": the new page's load event, pictures
// included. An edit starts only once the previous one has been shown and loaded.
//
// Typing after a stop (with 0 MB of pictures): the longest gap between two animation
// frames of the workspace page while five digits are typed into the marker 250 ms apart,
// as the median of BENCH_TYPING_ROUNDS (3) rounds after one that is not kept, in three
// cases: the page as it is; with a loop that runs as long as the short limit after a
// stop and then ends by itself (the floor: what any render that runs so long holds the
// editor for); and with an endless loop in it that the loop guard has stopped once
// (each render while typing runs it until the short limit stops it again). In the
// window the frame runs in the editor's own process, so the loop holds the editor; the
// window's figure is also given as a ratio to the browser edition's. Below it, how many
// renders were stopped while typing after the stop, and how many of them only at the
// whole limit: a render that is not given the short limit holds the window's editor for
// a second.
// Added load (BENCH_BUSY, default "0,<cores>"): each figure in the list is a round of all
// targets with that many busy processes started beside them (a loop each, ended by its id
// after the round), on top of whatever else the machine runs; the load average is
// printed with each target. Each round ends with the window's figures as ratios to the
// browser edition's in the same round (the anchor), for the shown and loaded medians.
//
//   bench/preview-keystroke           (builds first)
//   BENCH_TARGETS=browser BENCH_SIZES=0,20 node bench/preview-keystroke.mjs
//   BENCH_BUSY=0,2,8 BENCH_TARGETS=desktop,browser node bench/preview-keystroke.mjs
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { availableParallelism, loadavg } from 'node:os';
import { join } from 'node:path';
import { noisePng } from '../e2e/harness/noise-png.js';
import { LOOP_LIMIT_AFTER_STOP_MS } from '../web/src/workspace/loop-guard/limits.js';

const EDITS = Number(process.env.BENCH_EDITS || 20);
const SIZES = (process.env.BENCH_SIZES || '0,5,20').split(',').map(Number);
const TARGETS = (process.env.BENCH_TARGETS || 'desktop,browser,browser-folder').split(',');
const BUSY = (process.env.BENCH_BUSY || `0,${availableParallelism()}`).split(',').map(Number);
// The target the window's figures are divided by.
const ANCHOR = 'browser';
// The window's size, and the Chromium page's (the display is 1280 x 1024).
const WINDOW = { width: 1280, height: 960 };
// Extra Chromium flags, e.g. --disable-features=IsolateSandboxedIframes.
const CHROMIUM_ARGS = (process.env.BENCH_CHROMIUM_ARGS || '').split(' ').filter(Boolean);
// Aims for an HTML edit (the debounce alone is 300 ms).
const AIMS = { 0: 400, 20: 700 };
// The quiet time after an edit has been shown and loaded, before the next key.
const PAUSE_MS = 250;
// How long one edit may take to show before the run gives up.
const EDIT_TIMEOUT_MS = 120000;

// --- the project -------------------------------------------------------------------

// Runs in the preview frame; see the top of the file. One line per statement is not
// needed: the page is the project's own file, not a bridge.
const PROBE = `<script>
(function () {
  var doc = Math.random().toString(36).slice(2);
  var marker = document.getElementById('marker');
  var last = null;
  var css = function () {
    return getComputedStyle(marker).getPropertyValue('--m').trim().replace(/^"|"$/g, '');
  };
  var post = function (kind) {
    parent.postMessage({ type: 'bench-probe', kind: kind, doc: doc, html: marker.textContent, css: css(),
      origin: performance.timeOrigin, at: performance.timeOrigin + performance.now() }, '*');
  };
  var tick = function () {
    var now = marker.textContent + '\\n' + css();
    if (now !== last) {
      last = now;
      post('shown');
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  addEventListener('load', function () { post('loaded'); });
})();
</script>`;

// path -> text or bytes of a project with `megabytes` pictures of 1 MB.
function benchProject(megabytes) {
  const pictures = Array.from({ length: megabytes }, (_, i) => `photo${i + 1}.png`);
  const files = {
    'index.html':
      '<!doctype html>\n<html lang="ko">\n<head>\n<meta charset="utf-8">\n<title>사진 모음</title>\n' +
      '<link rel="stylesheet" href="style.css">\n</head>\n<body>\n<h1>우리 반 사진</h1>\n<p id="marker">0</p>\n' +
      pictures.map((p) => `<img src="${p}" alt="" width="96" height="96">\n`).join('') +
      `${PROBE}\n</body>\n</html>\n`,
    'style.css':
      'body { font-family: sans-serif; }\nimg { margin: 4px; }\n' +
      (pictures.length ? `h1 { background-image: url(${pictures[0]}); }\n` : '') +
      '#marker { --m: "0"; }\n',
  };
  // 512 x 512 RGBA: about 1 MB each, whatever the noise.
  for (const p of pictures) files[p] = noisePng({ width: 512, height: 512 });
  return files;
}

function writeProject(folder, files) {
  for (const [path, value] of Object.entries(files)) {
    mkdirSync(join(folder, path, '..'), { recursive: true });
    writeFileSync(join(folder, path), value);
  }
}

// Where the cursor goes for each kind of edit: just before the closing of the marker.
const EDIT_SPOTS = {
  html: { file: 'index.html', after: 'id="marker">', before: '</p>' },
  css: { file: 'style.css', after: '--m: "', before: '";' },
};

// --- in the workspace page -------------------------------------------------------------
// These functions are sent to the page as text: each stands alone.

function installRecorder() {
  const bench = { editAt: 0, setAt: [], probes: [] };
  window.__bench = bench;
  const now = () => performance.timeOrigin + performance.now();
  window.monaco.editor.getEditors()[0].onDidChangeModelContent(() => {
    bench.editAt = now();
  });
  window.addEventListener('message', (event) => {
    if (event.data && event.data.type === 'bench-probe') bench.probes.push({ ...event.data, arrived: now() });
  });
  const frame = document.getElementById('preview-frame');
  // A frame out of view gets no animation frames, and the pupil would not see it either.
  const box = frame.getBoundingClientRect();
  if (box.width === 0 || box.bottom > innerHeight || box.right > innerWidth) return `the preview is out of view: ${JSON.stringify(box)}`;
  // The workspace takes the frame out and puts it back to show a new document.
  new MutationObserver((records) => {
    if (records.some((r) => [...r.addedNodes].includes(frame))) bench.setAt.push(now());
  }).observe(frame.parentNode, { childList: true });
  return true;
}

// Renders the preview again, noting when.
function refreshPreview() {
  window.__bench.refreshAt = performance.timeOrigin + performance.now();
  document.getElementById('btn-refresh-preview').click();
  return window.__bench.refreshAt;
}

// Puts the cursor between `after` and `before` in the open file and focuses the editor.
function placeCursor(spot) {
  const editor = window.monaco.editor.getEditors()[0];
  const model = editor.getModel();
  const text = model.getValue();
  const start = text.indexOf(spot.after);
  const end = text.indexOf(spot.before, start + spot.after.length);
  if (start < 0 || end < 0) return `no edit spot in ${text.slice(0, 200)}`;
  editor.setPosition(model.getPositionAt(end));
  editor.focus();
  return { value: text.slice(start + spot.after.length, end), probes: window.__bench.probes.length, sets: window.__bench.setAt.length };
}

// The probes since `from`, and the edit's time.
function benchSince(from) {
  const bench = window.__bench;
  return { editAt: bench.editAt, refreshAt: bench.refreshAt, probes: bench.probes.slice(from.probes), setAt: bench.setAt.slice(from.sets) };
}

// Notes the longest gap between two animation frames of the workspace from now on.
function watchGaps() {
  const watch = { longest: 0, last: performance.now(), on: true };
  window.__gaps = watch;
  const tick = () => {
    const now = performance.now();
    watch.longest = Math.max(watch.longest, now - watch.last);
    watch.last = now;
    if (watch.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return true;
}

function longestGap() {
  window.__gaps.on = false;
  return window.__gaps.longest;
}

// Puts `text` in the open file as a paste does.
function replaceText(text) {
  const editor = window.monaco.editor.getEditors()[0];
  editor.executeEdits('bench', [{ range: editor.getModel().getFullModelRange(), text }]);
  return true;
}

// How long the newest stopped loop ran, as its message says.
function newestStopSeconds() {
  const stops = [...document.querySelectorAll('#console-logs .log-item.error')].filter((item) => item.querySelector('.log-level').textContent === 'LoopTimeLimitError');
  const found = /([\d.]+)초가 지나도록/.exec(stops.at(-1)?.querySelector('.log-message').textContent ?? '');
  return found ? Number(found[1]) : null;
}

// How long each stopped loop after the first `from` ran, as its message says.
function stopSecondsSince(from) {
  const stops = [...document.querySelectorAll('#console-logs .log-item.error')].filter((item) => item.querySelector('.log-level').textContent === 'LoopTimeLimitError');
  return stops.slice(from).map((item) => Number(/([\d.]+)초가 지나도록/.exec(item.querySelector('.log-message').textContent)?.[1] ?? NaN));
}

// The number of stopped loops in the console.
function stopsShown() {
  return [...document.querySelectorAll('#console-logs .log-item.error .log-level')].filter((label) => label.textContent === 'LoopTimeLimitError').length;
}

// --- measuring -------------------------------------------------------------------------

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
// The nearest-rank 95th percentile: with 20 edits, the 19th fastest.
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.max(0, Math.ceil(0.95 * xs.length) - 1)];

// Puts the recorder into the workspace page; `run` runs a page function there.
async function installed(run) {
  const result = await run(installRecorder);
  if (result !== true) throw new Error(result);
}

// One edit: types a digit at the spot and waits until the frame shows the new value
// (and, for a new document, its load event). Gives the times from the keystroke.
async function oneEdit(tab, kind, digit) {
  const spot = EDIT_SPOTS[kind];
  const before = await tab.run(placeCursor, spot);
  if (typeof before === 'string') throw new Error(before);
  const expected = before.value + digit;
  await tab.type(digit);
  const deadline = Date.now() + EDIT_TIMEOUT_MS;
  for (;;) {
    const seen = await tab.run(benchSince, before);
    const shown = seen.probes.find((p) => p.kind === 'shown' && p[kind] === expected);
    if (shown) {
      // A document is new when no probe of it came before this edit's.
      const reloaded = !tab.docs.has(shown.doc);
      const loaded = seen.probes.find((p) => p.kind === 'loaded' && p.doc === shown.doc);
      if (!reloaded || loaded) {
        tab.docs.add(shown.doc);
        const since = (t) => (t === undefined ? null : t - seen.editAt);
        return {
          shownMs: since(shown.at),
          lagMs: shown.arrived - shown.at,
          setMs: since(seen.setAt.at(-1)),
          startMs: reloaded ? since(shown.origin) : null,
          loadedMs: since(loaded?.at),
          reloaded,
        };
      }
    }
    if (Date.now() > deadline) {
      const page = await tab.run(() => ({
        address: document.getElementById('preview-address').value,
        editing: document.getElementById('btn-toggle-edit').getAttribute('aria-pressed'),
        text: window.monaco.editor.getEditors()[0].getModel().getValue().slice(0, 400),
      }));
      throw new Error(`the preview never showed ${kind} value ${expected}; edit at ${seen.editAt}, ` +
        `probes: ${JSON.stringify(seen.probes.slice(-4))}; the page: ${JSON.stringify(page)}`);
    }
    await sleep(40);
  }
}

// Renders the preview again and waits until the frame has loaded that document.
async function firstShown(tab) {
  await tab.run(refreshPreview);
  const deadline = Date.now() + EDIT_TIMEOUT_MS;
  for (;;) {
    const seen = await tab.run(benchSince, { probes: 0, sets: 0 });
    const loaded = seen.probes.find((p) => p.kind === 'loaded' && p.origin >= seen.refreshAt);
    if (loaded) {
      tab.docs.add(loaded.doc);
      return;
    }
    if (Date.now() > deadline) throw new Error('the preview never loaded the project');
    await sleep(100);
  }
}

async function measure(tab, kind) {
  const runs = [];
  for (let i = 0; i < EDITS; i++) {
    runs.push(await oneEdit(tab, kind, String((i + 1) % 10)));
    await sleep(PAUSE_MS);
  }
  return runs;
}

const ms = (x) => (x === null || x === undefined ? '   -' : `${Math.round(x)}`.padStart(4));
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

// Every round's medians: results[`${target} ${megabytes} ${kind}`] = { shown, loaded }.
let results = {};

function report(target, megabytes, kind, runs) {
  const shown = runs.map((r) => r.shownMs);
  const middle = (key) => {
    const xs = runs.map((r) => r[key]).filter((x) => x !== null);
    return xs.length ? median(xs) : null;
  };
  const mid = (key) => ms(middle(key));
  results[`${target} ${megabytes} ${kind}`] = { shown: median(shown), loaded: middle('loadedMs') };
  const reloads = runs.filter((r) => r.reloaded).length;
  const aim = kind === 'html' && megabytes in AIMS ? AIMS[megabytes] : null;
  const verdict = aim === null ? '' : `   aim <= ${aim}: ${median(shown) <= aim ? 'met' : 'MISSED'}`;
  console.log(
    `  ${target.padEnd(14)} ${`${megabytes} MB`.padStart(5)}  ${kind.padEnd(4)}  ` +
      `median ${ms(median(shown))}  p95 ${ms(p95(shown))}  ` +
      `set ${mid('setMs')}  start ${mid('startMs')}  loaded ${mid('loadedMs')}  ` +
      `reloads ${String(reloads).padStart(2)}/${runs.length}  lag ${median(runs.map((r) => r.lagMs)).toFixed(1)}` +
      verdict,
  );
}

async function benchTab(target, megabytes, tab) {
  await firstShown(tab);
  if (megabytes === 0) await benchTypingAfterStop(target, tab);
  for (const kind of ['html', 'css']) {
    // index.html opens with the project.
    if (EDIT_SPOTS[kind].file !== 'index.html') await tab.openFile(EDIT_SPOTS[kind].file);
    report(target, megabytes, kind, await measure(tab, kind));
  }
}

const TYPED_KEYS = 5;
const TYPING_GAP_MS = 250;
// Long enough for the last key's render to run and be stopped.
const AFTER_TYPING_MS = 1500;
// Typing rounds measured in each case, after one that is not: a single longest gap is
// at the mercy of one stall of the machine's or the editor's own (a collection, the
// first edit's work), which the median of a few rounds is not.
const TYPING_ROUNDS = Number(process.env.BENCH_TYPING_ROUNDS || 3);

// The longest gap while typing the digits into the marker of index.html.
async function longestGapTyping(tab) {
  const spot = await tab.run(placeCursor, EDIT_SPOTS.html);
  if (typeof spot === 'string') throw new Error(spot);
  await tab.run(watchGaps);
  for (let key = 0; key < TYPED_KEYS; key++) {
    await tab.type(String(key));
    await sleep(TYPING_GAP_MS);
  }
  await sleep(AFTER_TYPING_MS);
  return tab.run(longestGap);
}

// The rounds' longest gaps, after one round that is not kept.
async function typingRounds(tab) {
  await longestGapTyping(tab);
  const gaps = [];
  for (let round = 0; round < TYPING_ROUNDS; round++) gaps.push(await longestGapTyping(tab));
  return gaps;
}

// Scripts put at the end of the page. `ends`: a loop that runs as long as a stopped
// loop is let run in the renders after its stop, and then ends by itself: what any
// render that runs so long holds the editor for, the stop's own work aside.
const LOOP_SCRIPTS = {
  ends: `<script>let t0 = performance.now();\nwhile (performance.now() - t0 < ${LOOP_LIMIT_AFTER_STOP_MS}) {}\n</script>\n`,
  stopped: '<script>let i = 0;\nwhile (i < 10) {}\n</script>\n',
};

const gapsText = (gaps) => `median ${ms(median(gaps))} ms (rounds ${gaps.map((g) => ms(g).trim()).join(', ')})`;

// Gives the index.html it leaves as it found it, but for the typed digits.
async function benchTypingAfterStop(target, tab) {
  const clean = await typingRounds(tab);
  const page = await tab.run(() => window.monaco.editor.getEditors()[0].getModel().getValue());
  await tab.run(replaceText, page.replace('</body>', `${LOOP_SCRIPTS.ends}</body>`));
  const ends = await typingRounds(tab);
  const stopsBefore = await tab.run(stopsShown);
  await tab.run(replaceText, page.replace('</body>', `${LOOP_SCRIPTS.stopped}</body>`));
  const deadline = Date.now() + EDIT_TIMEOUT_MS;
  while ((await tab.run(stopsShown)) <= stopsBefore) {
    if (Date.now() > deadline) throw new Error('the loop was never stopped');
    await sleep(100);
  }
  const stopsTyped = await tab.run(stopsShown);
  const stopped = await typingRounds(tab);
  const seconds = await tab.run(newestStopSeconds);
  const typedStops = await tab.run(stopSecondsSince, stopsTyped);
  const atWhole = typedStops.filter((s) => s * 1000 !== LOOP_LIMIT_AFTER_STOP_MS).length;
  await tab.run(replaceText, page);
  results[`${target} stop`] = median(stopped);
  results[`${target} ends`] = median(ends);
  console.log(`  ${target.padEnd(14)} typing, longest gap of the workspace per round of ${TYPED_KEYS} keys ${TYPING_GAP_MS} ms apart:`);
  console.log(`  ${''.padEnd(14)}   without a loop                          ${gapsText(clean)}`);
  console.log(`  ${''.padEnd(14)}   a loop that ends after ${LOOP_LIMIT_AFTER_STOP_MS / 1000} s             ${gapsText(ends)}`);
  console.log(`  ${''.padEnd(14)}   after a stop (stopped after ${seconds} s each)  ${gapsText(stopped)}` +
    `, ${ratio(median(stopped), median(ends)).trim()}x the loop that ends`);
  console.log(`  ${''.padEnd(14)}   renders stopped while typing after the stop: ${typedStops.length}, ` +
    `${atWhole} of them not at ${LOOP_LIMIT_AFTER_STOP_MS / 1000} s (each held the window's editor for the whole limit)`);
}

// --- the desktop window ---------------------------------------------------------------

async function benchDesktop() {
  const { startDisplay } = await import('../e2e/harness/display.js');
  const { makeHome } = await import('../e2e/harness/home.js');
  const { startApp } = await import('../e2e/harness/app.js');
  const { endAllStarted } = await import('../e2e/harness/processes.js');
  const { click, waitForPage } = await import('../e2e/harness/page.js');
  const { pickFolder } = await import('../e2e/harness/window.js');

  const display = await startDisplay();
  const home = makeHome();
  let app = null;
  try {
    app = await startApp({ display: display.display, home });
    const { driver } = app;
    const run = (fn, arg) => driver.executeScript(`return (${fn})(arguments[0])`, arg);
    await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
    // Wide enough for the editor and the preview side by side, as on a pupil's laptop: at
    // the default size the preview sits below the editor, out of view, and WebKit draws
    // no frame of it.
    await driver.manage().window().setRect({ x: 0, y: 0, width: WINDOW.width, height: WINDOW.height });
    for (const megabytes of SIZES) {
      // ASCII and without subfolders: the folder dialog's location field is typed into,
      // and would complete into a subfolder.
      const folder = join(home.root, `picked-${megabytes}`, 'site');
      writeProject(folder, benchProject(megabytes));
      await click(driver, '#web-start');
      await click(driver, '#modal-confirm');
      await pickFolder(display.display, '프로젝트 폴더를 선택하세요', folder);
      await waitForPage(driver, "document.querySelector('#folder-check-confirm')", 'the folder check', 60000);
      await click(driver, '#folder-check-confirm');
      await waitForPage(driver, "document.getElementById('active-tab-name').textContent === 'index.html'", 'index.html to open', 60000);
      await waitForPage(driver, 'window.monaco?.editor.getEditors().length', 'the code editor', 60000);
      await installed(run);
      await click(driver, '#btn-toggle-edit');
      await waitForPage(driver, "document.getElementById('btn-toggle-edit').getAttribute('aria-pressed') === 'true'", 'editing');
      const tab = {
        docs: new Set(),
        run,
        type: (text) => driver.actions().sendKeys(text).perform(),
        async openFile(path) {
          await click(driver, '#btn-save-file');
          await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장'", 'the save');
          await click(driver, `#file-list .file-item[data-path="${path}"]`);
          await waitForPage(driver, `document.getElementById('active-tab-name').textContent === ${JSON.stringify(path)}`, `${path} to open`);
        },
      };
      await benchTab('desktop', megabytes, tab);
      await click(driver, '#btn-save-file');
      await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장'", 'the save');
      await click(driver, '#btn-back-home');
      await waitForPage(driver, "!document.getElementById('home-view').classList.contains('hidden')", 'the home view');
    }
  } finally {
    await app?.stop();
    await display.stop();
    await endAllStarted();
    await home.remove();
  }
}

// --- headless Chromium ----------------------------------------------------------------

// In the page before its scripts: folder access answered with a directory of the
// origin-private file system, and a way to write files into it.
function folderPicker() {
  window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('site', { create: true });
  window.__write = async (path, content) => {
    let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('site', { create: true });
    const segments = path.split('/');
    for (const segment of segments.slice(0, -1)) dir = await dir.getDirectoryHandle(segment, { create: true });
    const writable = await (await dir.getFileHandle(segments.at(-1), { create: true })).createWritable();
    await writable.write(typeof content === 'string' ? content : new Uint8Array(content));
    await writable.close();
  };
}

const forPage = (files) =>
  Object.fromEntries(Object.entries(files).map(([p, v]) => [p, typeof v === 'string' ? v : { base64: v.toString('base64') }]));

async function benchChromium(target) {
  const { DIST, launchChromium } = await import('../web/tests/browser/harness.js');
  const { serveDirectory } = await import('../web/tests/browser/server.js');
  const support = await import('../web/tests/browser/workspace-support.js');
  const server = await serveDirectory(DIST);
  const browser = await launchChromium(CHROMIUM_ARGS);
  try {
    for (const megabytes of SIZES) {
      const files = benchProject(megabytes);
      const context = await browser.newContext({ viewport: WINDOW });
      const page = await context.newPage();
      page.on('dialog', (dialog) => dialog.accept());
      if (target === 'browser') {
        await page.addInitScript(() => {
          delete window.showDirectoryPicker;
        });
        await page.goto(`${server.origin}/index.html`);
        await page.waitForSelector('body[data-workspace-ready]');
        await support.createProject(page, `bench-${megabytes}mb`);
        await page.click('#btn-back-home');
        // The only bytes are the pictures, all PNG.
        await support.storeProjectFiles(
          page,
          Object.fromEntries(Object.entries(files).map(([p, v]) => [p, typeof v === 'string' ? v : { bytes: v, type: 'image/png' }])),
        );
        // The recent cards hold the records as they were drawn: draw them again.
        await page.goto(`${server.origin}/index.html`);
        await page.waitForSelector('body[data-workspace-ready]');
        await page.click('#recent-list .recent-open');
      } else {
        await page.addInitScript(folderPicker);
        await page.goto(`${server.origin}/index.html`);
        await page.waitForSelector('body[data-workspace-ready]');
        for (const [path, value] of Object.entries(forPage(files))) {
          await page.evaluate(
            ([p, v]) => window.__write(p, typeof v === 'string' ? v : Uint8Array.from(atob(v.base64), (c) => c.charCodeAt(0))),
            [path, value],
          );
        }
        await page.click('#web-start');
        await page.click('#modal-confirm');
        await page.click('#folder-check-confirm');
      }
      await support.waitForEditor(page);
      await page.waitForFunction(
        () => window.monaco?.editor.getEditors().length && document.getElementById('active-tab-name').textContent === 'index.html',
        null, { timeout: EDIT_TIMEOUT_MS });
      await installed((fn) => page.evaluate(fn));
      await support.startEditing(page);
      const tab = {
        docs: new Set(),
        run: (fn, arg) => page.evaluate(fn, arg),
        type: (text) => page.keyboard.type(text),
        async openFile(path) {
          // A browser-storage project keeps its edits as they are typed.
          if (!(await page.isDisabled('#btn-save-file'))) {
            await page.click('#btn-save-file');
            await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
          }
          await support.openFileFromList(page, path);
        },
      };
      await benchTab(target, megabytes, tab);
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

// --- added load ---------------------------------------------------------------------

// Starts `count` busy processes; gives the function that ends them, each by its id.
function startBusy(count) {
  const children = Array.from({ length: count }, () =>
    spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
  return () => {
    for (const child of children) child.kill('SIGKILL');
  };
}

const ratio = (a, b) => (a === null || b === null || b === undefined || !b ? '   -' : (a / b).toFixed(2).padStart(5));

function printRatios() {
  if (!TARGETS.includes(ANCHOR)) return;
  for (const target of TARGETS.filter((t) => t !== ANCHOR)) {
    const stop = results[`${target} stop`];
    if (stop !== undefined && results[`${ANCHOR} stop`]) {
      console.log(`  ${target.padEnd(14)} typing after a stop: longest gap ${ratio(stop, results[`${ANCHOR} stop`])}x the ${ANCHOR}'s ` +
        `(a loop that ends after ${LOOP_LIMIT_AFTER_STOP_MS / 1000} s: ${ratio(results[`${target} ends`], results[`${ANCHOR} ends`])}x)`);
    }
    for (const megabytes of SIZES) {
      for (const kind of ['html', 'css']) {
        const mine = results[`${target} ${megabytes} ${kind}`];
        const anchor = results[`${ANCHOR} ${megabytes} ${kind}`];
        if (!mine || !anchor) continue;
        console.log(`  ${target.padEnd(14)} ${`${megabytes} MB`.padStart(5)}  ${kind.padEnd(4)}  ` +
          `shown ${ratio(mine.shown, anchor.shown)}x  loaded ${ratio(mine.loaded, anchor.loaded)}x  the ${ANCHOR}'s`);
      }
    }
  }
}

// --- main -------------------------------------------------------------------------------

console.log(`keystroke to preview, ${EDITS} edits each; times in ms from the keystroke:`);
console.log('  median/p95: the frame shows the edit; set: the new page put into the frame; start: the new document begins;');
console.log('  loaded: its load event (medians);');
console.log('  reloads: edits shown by a new document; lag: delivery of the frame\'s post (clock check)');
for (const busy of BUSY) {
  console.log(`--- ${busy} busy processes added (${availableParallelism()} cores), load average ${load()}`);
  const endBusy = startBusy(busy);
  results = {};
  try {
    for (const target of TARGETS) {
      const how = target !== 'desktop' && CHROMIUM_ARGS.length ? `, ${CHROMIUM_ARGS.join(' ')}` : '';
      console.log(`${target} (load average ${load()}${how})`);
      if (target === 'desktop') await benchDesktop();
      else await benchChromium(target);
    }
  } finally {
    endBusy();
  }
  console.log(`ratios to the ${ANCHOR} edition, ${busy} busy processes added (load average ${load()}):`);
  printRatios();
}
console.log(`done (load average ${load()})`);
