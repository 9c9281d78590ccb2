// File switches and window returns in a large desktop project, in the real window (Xvfb +
// WebKitWebDriver), at 20 MB / 200 files and 100 MB / 2,000 files (BENCH_PROJECTS, as
// "megabytes/files" pairs).
//
// For each project, opened through the folder dialog as a pupil opens one:
//  - open: from the folder dialog's close to index.html in the editor, through the
//    folder check (the one whole listing, and the driver's press of "이 폴더 열기");
//  - switch: a press on another file of the list to the editor showing that file's
//    text, BENCH_SWITCHES times (12), each to a file not shown before;
//  - switch left to finish: the same, BENCH_SWITCHES times more, each followed by a wait
//    until the web process is as quiet as the idle page, so that its CPU is all the work
//    the switch brings (the editor goes on colouring and checking an opened file, and
//    drawing it, after it shows), by thread: the page's own, the script compiler's, the
//    editor's language workers', the drawing's and the rest;
//  - the floor, as the anchor of those: switches back to the small index.html, whose
//    model is kept and has nothing left to colour or check, each left to finish;
//  - one frame, as the anchor of the drawing: a 2 px mark of the bench's own that
//    changes its colour, left to finish. The desktop window's engine draws each frame
//    in which anything changed whole, so that the floor reads as a count of frames;
//  - switch after a change: the same, to a file that another program rewrote just before;
//  - return: the window's return (its focus and visibility events, as WebKit sends them)
//    to the editor showing the open file as another program rewrote it.
// Times are taken in the page, from the press (or the events) to the editor's model
// holding the file's text, by a check at every animation frame.
// Beside them, in the same run: reading every file of the project once in one process
// (this script, warm cache), and the page's whole listing of the project (what every
// switch and return used to cost), as anchors. The web process's memory is its resident
// size after the switches and its peak (VmHWM), and its CPU time over the switches, with
// what of it is above the idle page's, and the CPU of the check that every switch makes
// for files changed elsewhere (the listing of every file's size and time) alone.
//
// Then the same in the browser edition's folder mode, beside the browser's own storage as
// its anchor (bench/file-switch-browser.mjs, which says its own settings); BENCH_EDITIONS
// chooses ("desktop,browser-folder" by default).
//
//   bench/file-switch                  (builds first)
//   BENCH_PROJECTS=100/2000 BENCH_SWITCHES=20 node bench/file-switch.mjs
//   BENCH_EDITIONS=browser-folder node bench/file-switch.mjs
import { randomBytes } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';

const PROJECTS = (process.env.BENCH_PROJECTS || '20/200,100/2000').split(',').map((pair) => pair.split('/').map(Number));
const SWITCHES = Number(process.env.BENCH_SWITCHES || 12);
const EDITIONS = (process.env.BENCH_EDITIONS || 'desktop,browser-folder').split(',');
// Aims: a switch shows its file within this, in a 100 MB project (the ceiling is 1 s);
// the web process stays under this.
const SWITCH_AIM_MS = 100;
const MEMORY_CEILING_MB = 1500;
// How long the page is left after the project opens before its idle CPU is measured.
const IDLE_SETTLE_MS = 6000;
// How long one switch may take before the run gives up.
const SWITCH_TIMEOUT_MS = 120000;
// A switch left to finish is over once the web process has spent no more than the idle
// page's CPU, and this much besides, in each of two windows of this length running.
const QUIET_WINDOW_MS = 300;
const QUIET_MARGIN_S = 0.015;
const QUIET_LIMIT_MS = 20000;
// How many switches back to a file already open measure the floor of a switch, and how
// many changes of a 2 px mark the cost of one frame.
const FLOOR_SWITCHES = 6;
const FRAME_CHANGES = 6;

// --- the project ---------------------------------------------------------------------

// Text files of lesson types, each holding its own name first, so that the editor showing
// it can be told; one file in ten a picture of random bytes. All at the top: the folder
// dialog's location field, typed into, would complete into a subfolder of the project.
function projectFiles(megabytes, count) {
  const size = Math.floor((megabytes * 1000 * 1000) / count);
  const files = { 'index.html': '<!doctype html>\n<title>큰 프로젝트</title>\n<p>index</p>\n' };
  const kinds = ['js', 'css', 'html', 'txt', 'json', 'md', 'js', 'css', 'html'];
  for (let i = 1; i < count; i++) {
    if (i % 10 === 0) {
      files[`picture${i}.png`] = randomBytes(size);
      continue;
    }
    const path = `file${i}.${kinds[i % kinds.length]}`;
    const head = `/* ${path} */\n`;
    // Base64 of random bytes in lines, so the text neither repeats nor compresses.
    const body = randomBytes(Math.ceil(((size - head.length) * 3) / 4)).toString('base64');
    files[path] = head + body.replace(/(.{76})/g, '$1\n').slice(0, size - head.length);
  }
  return files;
}

function writeProject(folder, files) {
  for (const [path, value] of Object.entries(files)) {
    mkdirSync(join(folder, path, '..'), { recursive: true });
    writeFileSync(join(folder, path), value);
  }
}

// Every file read once, in one process: the anchor for what a read of the project costs.
function readEveryFile(folder) {
  const started = process.hrtime.bigint();
  let bytes = 0;
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else bytes += readFileSync(path).length;
    }
  };
  walk(folder);
  return { ms: Number(process.hrtime.bigint() - started) / 1e6, bytes };
}

// --- the web process -----------------------------------------------------------------

function webProcesses(groupMembers, groupOf, programPid) {
  return groupMembers(groupOf(programPid)).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces');
    } catch {
      return false;
    }
  });
}

// What each thread of the web process is, by the name the engine gives it: the page's
// own thread, the script compiler's threads, the editor's language workers, the drawing
// (the software GL's rasterising threads, the engine's painting and compositing
// threads), and the rest (the collector, the message queues).
function threadGroup(pid, tid, name) {
  if (tid === pid) return 'page';
  if (name.startsWith('JITWorker')) return 'compiler';
  if (name.startsWith('WebCore: Worker')) return 'workers';
  if (/^llvmpipe|^Skia|Compositor/.test(name)) return 'drawing';
  return 'other';
}
const THREAD_GROUPS = ['page', 'compiler', 'workers', 'drawing', 'other'];

// Resident and peak memory (MB) and CPU time (s) of the web processes together, and the
// CPU time of their threads by group (threadGroup).
function webUse(pids) {
  let rss = 0;
  let peak = 0;
  let cpu = 0;
  const groups = Object.fromEntries(THREAD_GROUPS.map((group) => [group, 0]));
  const tick = 100; // clock ticks per second on Linux
  const cpuOf = (stat) => {
    const fields = stat.slice(stat.lastIndexOf(') ') + 2).split(' ');
    return (Number(fields[11]) + Number(fields[12])) / tick;
  };
  for (const pid of pids) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      rss += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] || 0) / 1024;
      peak += Number(/VmHWM:\s+(\d+)/.exec(status)?.[1] || 0) / 1024;
      cpu += cpuOf(readFileSync(`/proc/${pid}/stat`, 'utf8'));
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        try {
          const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
          const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
          groups[threadGroup(String(pid), tid, name)] += cpuOf(stat);
        } catch {
          // the thread ended while we looked
        }
      }
    } catch {
      // ended while we looked
    }
  }
  // A thread that ends between two looks takes its time out of its group: the groups
  // are read for their shares only, the whole from the process's own figure.
  return { rss, peak, cpu, main: groups.page, groups };
}

// --- in the page ---------------------------------------------------------------------

// Presses the file's item in the list (or, with no path, sends the window's return) and
// resolves with the milliseconds until the editor's model holds a text that begins with
// `head`, checked at every animation frame.
function timeUntilShown({ path, head, timeoutMs }, done) {
  const started = performance.now();
  if (path) {
    document.querySelector(`#file-list .file-item[data-path="${CSS.escape(path)}"]`).click();
  } else {
    window.dispatchEvent(new Event('focus'));
    document.dispatchEvent(new Event('visibilitychange'));
  }
  // The model's first characters only: the whole text of a large file, taken at every
  // frame, would be the bench's own cost counted as the page's.
  const startsWith = (model, text) =>
    model.getValueLength() >= text.length &&
    model.getValueInRange({ startLineNumber: 1, startColumn: 1, ...endOf(model.getPositionAt(text.length)) }) === text;
  const endOf = ({ lineNumber, column }) => ({ endLineNumber: lineNumber, endColumn: column });
  const check = () => {
    const model = window.monaco?.editor.getEditors()[0]?.getModel();
    if (model && startsWith(model, head) && (!path || document.getElementById('active-tab-name').textContent === path)) {
      done(performance.now() - started);
    } else if (performance.now() - started > timeoutMs) {
      done(`not shown within ${timeoutMs} ms`);
    } else {
      requestAnimationFrame(check);
    }
  };
  requestAnimationFrame(check);
}

// Changes the colour of a 2 px mark of the bench's own at the page's top left corner,
// and resolves once the frame that shows it has begun.
function markFrame(count, done) {
  let mark = document.getElementById('bench-frame-mark');
  if (!mark) {
    mark = document.createElement('div');
    mark.id = 'bench-frame-mark';
    mark.style.cssText = 'position: fixed; left: 0; top: 0; width: 2px; height: 2px; z-index: 2147483647; pointer-events: none';
    document.body.append(mark);
  }
  mark.style.background = count % 2 ? '#000000' : '#ffffff';
  requestAnimationFrame(() => done(0));
}

// The page's whole listing of the folder, decoded as the storage decodes it.
async function wholeListing(folderPath, done) {
  const manifest = await (await fetch('/asset-manifest.json')).json();
  const core = await import(`/${manifest['src/native/core.js'].file}`);
  const started = performance.now();
  const entries = await core.invoke('list_project_files', { folderPath });
  const decoder = new TextDecoder();
  for (const entry of entries) {
    if (!entry.path.endsWith('.png')) decoder.decode(entry.bytes);
  }
  done(performance.now() - started);
}

// The page's check of the folder alone, as every switch makes it: `count` listings of
// every file's size and time, one after another; resolves with their milliseconds.
async function versionListings({ folderPath, count }, done) {
  const manifest = await (await fetch('/asset-manifest.json')).json();
  const core = await import(`/${manifest['src/native/core.js'].file}`);
  const times = [];
  for (let i = 0; i < count; i++) {
    const started = performance.now();
    await core.invoke('list_project_versions', { folderPath });
    times.push(performance.now() - started);
  }
  done(times);
}

// --- figures -------------------------------------------------------------------------

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${x.toFixed(x < 10 ? 1 : 0)} ms`;
const ratio = (x, anchor) => `${(x / anchor).toFixed(2)}x`;
const load = () => loadavg().map((x) => x.toFixed(2)).join(' ');

async function main() {
  const { startDisplay } = await import('../e2e/harness/display.js');
  const { makeHome } = await import('../e2e/harness/home.js');
  const { startApp } = await import('../e2e/harness/app.js');
  const { endAllStarted, groupMembers, groupOf } = await import('../e2e/harness/processes.js');
  const { click, waitForPage } = await import('../e2e/harness/page.js');
  const { pickFolder } = await import('../e2e/harness/window.js');

  console.log(`file switches in a large desktop project; ${cpus().length} cores, load ${load()} at the start`);
  const display = await startDisplay();
  const home = makeHome();
  let app = null;
  try {
    app = await startApp({ display: display.display, home });
    const { driver } = app;
    await driver.manage().setTimeouts({ script: SWITCH_TIMEOUT_MS * 2 });
    const inPage = (fn, arg) => driver.executeAsyncScript(`(${fn})(arguments[0], arguments[arguments.length - 1])`, arg);
    await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
    for (const [megabytes, count] of PROJECTS) {
      // ASCII and without subfolders of the same start: the dialog's location field is
      // typed into, and would complete into a subfolder.
      const folder = join(home.root, `project-${megabytes}mb`, 'site');
      const files = projectFiles(megabytes, count);
      writeProject(folder, files);
      const texts = Object.keys(files).filter((path) => path !== 'index.html' && !path.endsWith('.png'));
      const headOf = (path) => (typeof files[path] === 'string' ? files[path].slice(0, 40) : '');
      const anchor = readEveryFile(folder);
      const web = () => webUse(webProcesses(groupMembers, groupOf, app.programPid()));

      await click(driver, '#web-start');
      await click(driver, '#modal-confirm');
      await pickFolder(display.display, '프로젝트 폴더를 선택하세요', folder);
      const openedAt = Date.now();
      await waitForPage(driver, "document.querySelector('#folder-check-confirm')", 'the folder check', SWITCH_TIMEOUT_MS);
      await click(driver, '#folder-check-confirm');
      await waitForPage(driver, "document.getElementById('active-tab-name').textContent === 'index.html'", 'index.html to open', SWITCH_TIMEOUT_MS);
      await waitForPage(driver, 'Boolean(window.monaco?.editor.getEditors()[0]?.getModel())', 'the code editor', SWITCH_TIMEOUT_MS);
      const openMs = Date.now() - openedAt;

      // The page's own CPU while nothing happens, once the opening's work is done: the
      // focused editor's blinking cursor is drawn again and again, which costs a machine
      // that composites in software (llvmpipe, as under Xvfb) a large part of a core. The
      // switches' CPU less this rate over their time is what the switches themselves cost.
      const idleMs = 4000;
      // Focused, as each switch leaves it.
      await driver.executeScript('window.monaco.editor.getEditors()[0].focus()');
      await new Promise((resolve) => setTimeout(resolve, IDLE_SETTLE_MS));
      const idleFrom = web();
      await new Promise((resolve) => setTimeout(resolve, idleMs));
      const idleRate = (web().cpu - idleFrom.cpu) / idleMs; // s of CPU per ms

      // What of a switch is the check for files changed elsewhere, measured before the
      // switches: after them, the editor's work on the files they opened (its language
      // workers, the compiler of the page's script, the drawing) goes on for seconds and
      // would be counted as the check's.
      const checksFrom = web();
      const checks = await inPage(versionListings, { folderPath: folder, count: SWITCHES });
      const checksTo = web();
      const checksCpu = ((checksTo.cpu - checksFrom.cpu) * 1000) / SWITCHES;
      const checksMainCpu = ((checksTo.main - checksFrom.main) * 1000) / SWITCHES;

      const before = web();
      const switchesFrom = Date.now();
      const switches = [];
      for (let i = 0; i < SWITCHES; i++) {
        const path = texts[Math.floor(((i + 0.5) * texts.length) / SWITCHES)];
        const took = await inPage(timeUntilShown, { path, head: headOf(path), timeoutMs: SWITCH_TIMEOUT_MS });
        if (typeof took !== 'number') throw new Error(`${path}: ${took}`);
        switches.push(took);
      }
      const after = web();
      const switchesMs = Date.now() - switchesFrom;

      // The same, each switch left to finish before the next (to files not shown before):
      // the editor's work on an opened file (its colouring, its language workers, the
      // drawing) goes on after the file shows, and back to back a switch cuts the last
      // one's short. From the press until the web process is as quiet as the idle page.
      const leftToFinish = async (path, act) => {
        const from = web();
        const fromAt = Date.now();
        const took = await act();
        if (typeof took !== 'number') throw new Error(`${path}: ${took}`);
        let quietWindows = 0;
        let last = web();
        while (quietWindows < 2 && Date.now() - fromAt < QUIET_LIMIT_MS) {
          await new Promise((resolve) => setTimeout(resolve, QUIET_WINDOW_MS));
          const now = web();
          const spent = now.cpu - last.cpu;
          quietWindows = spent <= idleRate * QUIET_WINDOW_MS + QUIET_MARGIN_S ? quietWindows + 1 : 0;
          last = now;
        }
        const quietMs = Date.now() - fromAt;
        const groups = Object.fromEntries(THREAD_GROUPS.map((group) => [group, (last.groups[group] - from.groups[group]) * 1000]));
        return { path, took, quietMs, cpu: (last.cpu - from.cpu - idleRate * quietMs) * 1000, page: (last.main - from.main) * 1000, groups };
      };
      const finishedSwitch = (path, head) => leftToFinish(path, () => inPage(timeUntilShown, { path, head, timeoutMs: SWITCH_TIMEOUT_MS }));
      const finished = [];
      const groupsFinished = Object.fromEntries(THREAD_GROUPS.map((group) => [group, 0]));
      for (let i = 0; i < SWITCHES; i++) {
        const path = texts[Math.floor(((i + 0.25) * texts.length) / SWITCHES)];
        const one = await finishedSwitch(path, headOf(path));
        finished.push(one);
        for (const group of THREAD_GROUPS) groupsFinished[group] += one.groups[group] / SWITCHES;
      }

      // The floor of a switch, the anchor of the figures above: back to a file already
      // open (its model kept, nothing left to colour or check), the small index.html,
      // each time from one of the larger files shown above. What is left is the page's
      // own part of a switch and the window's drawing of another text.
      const floor = [];
      for (let i = 0; i < FLOOR_SWITCHES; i++) {
        const away = finished[i % finished.length].path;
        await finishedSwitch(away, headOf(away));
        floor.push(await finishedSwitch('index.html', files['index.html'].slice(0, 40)));
      }

      // One frame with nothing in it but a 2 px change, the anchor of the drawing: what is
      // left of the floor besides a count of these is the page's own part of a switch.
      const frames = [];
      for (let i = 0; i < FRAME_CHANGES; i++) frames.push(await leftToFinish('the mark', () => inPage(markFrame, i)));

      // Another program rewrites a file, then the pupil opens it.
      const changedPath = texts[1];
      const changedText = `/* changed elsewhere ${Date.now()} */\n${files[changedPath].slice(40)}`;
      writeFileSync(join(folder, changedPath), changedText);
      const changedSwitch = await inPage(timeUntilShown, { path: changedPath, head: changedText.slice(0, 40), timeoutMs: SWITCH_TIMEOUT_MS });
      // And rewrites the open file while the pupil is in another window.
      const returnText = `/* changed while away ${Date.now()} */\n${files[changedPath].slice(40)}`;
      writeFileSync(join(folder, changedPath), returnText);
      const returned = await inPage(timeUntilShown, { path: '', head: returnText.slice(0, 40), timeoutMs: SWITCH_TIMEOUT_MS });
      const whole = await inPage(wholeListing, folder);
      const end = web();

      const med = median(switches);
      const total = (anchor.bytes / 1e6).toFixed(1);
      console.log(`\n${megabytes} MB / ${count} files (${total} MB on disk), load ${load()}`);
      console.log(`  anchors: every file read once in one process ${ms(anchor.ms)}; the page's whole listing ${ms(whole)} (${ratio(whole, anchor.ms)})`);
      console.log(`  open, the one whole listing: ${ms(openMs)} from the folder dialog to index.html in the editor`);
      console.log(
        `  switch, ${SWITCHES} times: median ${ms(med)}, min ${ms(Math.min(...switches))}, max ${ms(Math.max(...switches))}` +
          `; median ${ratio(med, anchor.ms)} of reading every file, ${ratio(med, whole)} of the whole listing (aim ${SWITCH_AIM_MS} ms)`,
      );
      console.log(
        `  the check alone (every file's size and time), ${SWITCHES} times: median ${ms(median(checks))}, web process CPU ${checksCpu.toFixed(0)} ms each` +
          ` (${checksMainCpu.toFixed(0)} ms of it on the page's thread), before the switches`,
      );
      console.log(`  switch to a file changed elsewhere: ${typeof changedSwitch === 'number' ? ms(changedSwitch) : changedSwitch}`);
      console.log(`  return to the window, open file changed elsewhere: ${typeof returned === 'number' ? ms(returned) : returned}`);
      console.log(
        `  web process: ${after.rss.toFixed(0)} MB after the switches, ${end.rss.toFixed(0)} MB at the end, peak ${end.peak.toFixed(0)} MB` +
          ` (ceiling ${MEMORY_CEILING_MB} MB); CPU ${((after.cpu - before.cpu) * 1000 / SWITCHES).toFixed(0)} ms per switch,` +
          ` ${(((after.cpu - before.cpu) - idleRate * switchesMs) * 1000 / SWITCHES).toFixed(0)} ms above the idle page's` +
          ` (${(idleRate * 1e6).toFixed(0)} ms per second), ${((after.main - before.main) * 1000 / SWITCHES).toFixed(0)} ms on the page's thread`,
      );
      const finishedMedian = median(finished.map((one) => one.cpu));
      console.log(
        `  switch left to finish, ${SWITCHES} times: shown in median ${ms(median(finished.map((one) => one.took)))},` +
          ` quiet after median ${ms(median(finished.map((one) => one.quietMs)))}; web process CPU above the idle page's:` +
          ` median ${ms(finishedMedian)}, max ${ms(Math.max(...finished.map((one) => one.cpu)))}` +
          ` (${ms(median(finished.map((one) => one.page)))} of it on the page's thread; aim ${SWITCH_AIM_MS} ms)`,
      );
      console.log(
        `    by thread, mean per switch with the idle page's share: ` +
          THREAD_GROUPS.map((group) => `${group} ${ms(groupsFinished[group])}`).join(', '),
      );
      const floorMedian = median(floor.map((one) => one.cpu));
      console.log(
        `  anchor, back to the small index.html already open, ${FLOOR_SWITCHES} times: web process CPU above the idle page's median ${ms(floorMedian)}` +
          ` (by thread: ${THREAD_GROUPS.map((group) => `${group} ${ms(median(floor.map((one) => one.groups[group])))}`).join(', ')});` +
          ` a switch left to finish is ${ratio(finishedMedian, floorMedian)} of it`,
      );
      const frameMedian = median(frames.map((one) => one.cpu));
      console.log(
        `  anchor of the drawing, one frame with a 2 px change, ${FRAME_CHANGES} times: web process CPU above the idle page's median ${ms(frameMedian)}` +
          ` (by thread: ${THREAD_GROUPS.map((group) => `${group} ${ms(median(frames.map((one) => one.groups[group])))}`).join(', ')});` +
          ` the floor is ${ratio(floorMedian, frameMedian)} of it`,
      );
      const kinds = [...new Set(finished.map((one) => one.path.slice(one.path.lastIndexOf('.') + 1)))];
      console.log(
        `    by kind, median CPU: ` +
          kinds
            .map((kind) => {
              const cpu = median(finished.filter((one) => one.path.endsWith(`.${kind}`)).map((one) => one.cpu));
              return `${kind} ${ms(cpu)} (${ratio(cpu, floorMedian)})`;
            })
            .join(', '),
      );
      for (const one of finished) {
        console.log(`    ${one.path}: shown ${ms(one.took)}, quiet ${ms(one.quietMs)}, CPU ${ms(one.cpu)} (page ${ms(one.page)})`);
      }

      await click(driver, '#btn-back-home');
      await waitForPage(driver, "!document.getElementById('home-view').classList.contains('hidden')", 'the home view');
    }
    console.log(`\nload ${load()} at the end`);
  } finally {
    await app?.stop();
    await display.stop();
    await endAllStarted();
    await home.remove();
  }
}

if (EDITIONS.includes('desktop')) await main();
if (EDITIONS.includes('browser-folder')) {
  const { benchBrowserFolder } = await import('./file-switch-browser.mjs');
  await benchBrowserFolder({
    projects: PROJECTS,
    switches: SWITCHES,
    switchAimMs: SWITCH_AIM_MS,
    switchTimeoutMs: SWITCH_TIMEOUT_MS,
    idleSettleMs: IDLE_SETTLE_MS,
  });
}
