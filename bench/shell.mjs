// Benchmark of the desktop shell, under its own Xvfb:
//  1. process start to the start page's load event, for our program and, in the same run,
//     for WebKitGTK's MiniBrowser on the same page (web/dist served on 127.0.0.1);
//  2. the round trip of a small command through the bridge;
//  3. list_project_files on a generated 20 MB, 200-file project and a 100 MB, 50-file one,
//     from the page's call to the files being usable, beside `cat` of the same files, and
//     where that time went: with the web process extension beside the program (the bytes
//     handed over in memory), then with the program copied away from it (the bytes by a
//     reply address, the page's fetch timed from outside). BENCH_SKIP_FALLBACK=1 skips
//     the second.
// Both programs are started by WebKitWebDriver, so both carry the same automation cost.
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { loadavg } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder } from '../e2e/node_modules/selenium-webdriver/index.js';
import { startDisplay } from '../e2e/harness/display.js';
import { makeHome } from '../e2e/harness/home.js';
import { alive, end, endAllStarted, start, waitUntil, withTimeout } from '../e2e/harness/processes.js';

const here = fileURLToPath(new URL('.', import.meta.url));
const repo = resolve(here, '..');
const program = join(repo, 'build', 'ovelin-school-launcher-automation');
const dist = join(repo, 'web', 'dist');
const RUNS = Number(process.env.BENCH_RUNS || 5);
const ROUND_TRIPS = 500; // a multiple of the batch size, 25

function miniBrowserPath() {
  const files = execFileSync('dpkg', ['-L', 'libwebkit2gtk-4.1-0'], { encoding: 'utf8' }).split('\n');
  const found = files.find((f) => /\/MiniBrowser$/.test(f));
  if (!found) throw new Error('MiniBrowser not found in libwebkit2gtk-4.1-0');
  return found;
}

function freePort() {
  return new Promise((done) => {
    const s = createNetServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => done(port));
    });
  });
}

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8', '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.ttf': 'font/ttf' };

function serveDist() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(dist, path.endsWith('/') ? `${path}index.html` : path);
    if (!file.startsWith(dist) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];

// Starts one browser through its own WebKitWebDriver and gives back the session, the
// window showing `url`, and how long the page took from exec to its load event.
async function launch({ display, home, browserName, binary, args, url, runDir }) {
  mkdirSync(runDir, { recursive: true });
  const port = await freePort();
  const env = { ...home.env, DISPLAY: display, OVELIN_BENCH_PROGRAM: binary, OVELIN_BENCH_RUN: runDir };
  const driverProcess = start('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env });
  await waitUntil(async () => {
    try {
      return (await fetch(`http://127.0.0.1:${port}/status`)).ok;
    } catch {
      return false;
    }
  }, 15000, 50, 'WebKitWebDriver');
  const driver = await withTimeout(new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName,
    'webkitgtk:browserOptions': { binary: join(here, 'shell-launch'), args },
  }).build(), 60000, `${browserName} session`);
  const stop = async () => {
    await withTimeout(driver.quit(), 10000, 'quit').catch(() => {});
    await end(driverProcess.pid);
    const pid = Number(readFileSync(join(runDir, 'pid'), 'utf8'));
    if (alive(pid)) await end(pid);
  };
  try {
    const handle = await waitUntil(async () => {
      for (const h of await driver.getAllWindowHandles()) {
        await driver.switchTo().window(h);
        if ((await driver.getCurrentUrl()) === url) return h;
      }
      return null;
    }, 30000, 100, `a window on ${url}`);
    const loadedAt = await waitUntil(() => driver.executeScript(`
      const n = performance.getEntriesByType('navigation')[0];
      return n && n.loadEventStart > 0 ? performance.timeOrigin + n.loadEventStart : null;`), 30000, 50, 'the load event');
    const startedAt = Number(readFileSync(join(runDir, 'start.ns'), 'utf8')) / 1e6;
    return { driver, handle, startupMs: loadedAt - startedAt, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

// A mix like a pupil's project grown large: pages, styles, scripts, data, images,
// sounds and notes, `count` files of one size together `totalBytes`.
const KINDS = [['html', 40], ['css', 30], ['js', 60], ['json', 10], ['png', 30], ['mp3', 10], ['txt', 20]];
const MEDIA = new Set(['png', 'mp3']);

function makeProject(root, totalBytes, count) {
  const weighted = KINDS.flatMap(([ext, weight]) => Array(weight).fill(ext));
  const each = Math.floor(totalBytes / count);
  let seed = 7;
  const random = () => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff);
  // Text of printable ASCII, as most of a pupil's files are; media as random bytes.
  const text = Buffer.alloc(each);
  for (let k = 0; k < each; k++) text[k] = 32 + Math.floor(random() * 90);
  const paths = [];
  for (let n = 0; n < count; n++) {
    const ext = weighted[Math.floor((n * weighted.length) / count)];
    const folder = join(root, ['', 'css', 'js', 'img', 'pages/a', 'pages/b'][Math.floor(random() * 6)]);
    mkdirSync(folder, { recursive: true });
    const path = join(folder, `file${n}.${ext}`);
    writeFileSync(path, MEDIA.has(ext) ? randomBytes(each) : text);
    paths.push(path);
  }
  return { paths, files: count, bytes: each * count };
}

// `cat` of the same files into /dev/null: what reading them costs at the least.
function catMs(paths) {
  const t = process.hrtime.bigint();
  execFileSync('sh', ['-c', 'cat "$@" > /dev/null', 'cat', ...paths]);
  return Number(process.hrtime.bigint() - t) / 1e6;
}

// In the page: the page's own command module (src/native/core.js, found through the
// build manifest), its invoke of list_project_files, then each file made usable the way
// the workspace does it (text decoded from UTF-8, media as a Blob of its type).
const PAGE_LISTING = `
  const done = arguments[arguments.length - 1];
  (async (folderPath, stepsOnly) => {
    const manifest = await (await fetch('/asset-manifest.json')).json();
    const core = await import('/' + manifest['src/native/core.js'].file);
    // With the extension, and asked for the steps: the steps of core.js one by one, for
    // where the time goes (the call until the bridge's answer, that is the listing and its
    // hand-over to the page's process, then the taking of the bytes), in runs of their
    // own so that their garbage does not weigh on the timed calls.
    if (stepsOnly) {
      if (typeof window.__OVELIN_TAKE_REPLY__ !== 'function') return { steps: null };
      const s0 = performance.now();
      const raw = await window.__OVELIN__.core.invoke('list_project_files', { folderPath });
      const s1 = performance.now();
      const buffer = window.__OVELIN_TAKE_REPLY__(raw.binaryReply);
      const s2 = performance.now();
      if (!(buffer instanceof ArrayBuffer)) throw new Error('no bytes for ' + JSON.stringify(raw));
      return { steps: [s1 - s0, s2 - s1] };
    }
    const utf8 = new TextDecoder();
    const media = /\\.(png|mp3)$/;
    // The page's fetch of the reply, timed from outside the command module: when it is
    // asked, when its headers came, when its last byte did.
    const fetched = {};
    const realFetch = window.fetch;
    window.fetch = async (...args) => {
      fetched.start = performance.now();
      const response = await realFetch(...args);
      fetched.headers = performance.now();
      const body = response.arrayBuffer.bind(response);
      response.arrayBuffer = async () => {
        const buffer = await body();
        fetched.end = performance.now();
        return buffer;
      };
      return response;
    };
    const t = performance.now();
    let entries;
    try {
      entries = await core.invoke('list_project_files', { folderPath });
    } finally {
      window.fetch = realFetch;
    }
    const decoded = performance.now();
    const files = Object.create(null);
    let bytes = 0;
    for (const entry of entries) {
      bytes += entry.bytes.length;
      const data = entry.bytes instanceof Uint8Array ? entry.bytes : Uint8Array.from(entry.bytes);
      files[entry.path] = media.test(entry.path) ? new Blob([data], { type: 'application/octet-stream' }) : utf8.decode(data);
    }
    const end = performance.now();
    // Where the time went: the call until the reply's fetch (the core's listing and the
    // bridge), until its headers, until its last byte, the reply's decoding, and making
    // the files usable.
    const phases = fetched.end !== undefined
      ? [fetched.start - t, fetched.headers - fetched.start, fetched.end - fetched.headers, decoded - fetched.end, end - decoded]
      : null;
    return { ms: end - t, phases, usable: end - decoded, files: Object.keys(files).length, bytes, typed: entries.length > 0 && entries[0].bytes instanceof Uint8Array };
  })(arguments[0], arguments[1]).then(done, (e) => done({ error: String(e) }));`;

const PROJECTS = [
  { name: 'project-20', bytes: 20 * 1024 * 1024, count: 200 },
  { name: 'project-100', bytes: 100 * 1024 * 1024, count: 50 },
];

// list_project_files on each generated project, RUNS times after a warm-up, beside `cat`.
async function measureListings(b, home, way) {
  for (const spec of PROJECTS) {
    const { made } = spec;
    const cat = [];
    const page = [];
    const phases = [];
    const steps = [];
    const usable = [];
    let typed = false;
    // One warm-up each (the page cache of the files, the page's first use of the module).
    catMs(made.paths);
    for (let i = 0; i <= RUNS; i++) {
      const r = await b.driver.executeAsyncScript(PAGE_LISTING, join(home.root, spec.name), false);
      if (r.error) throw new Error(r.error);
      if (r.files !== made.files || r.bytes !== made.bytes) throw new Error(`listing gave ${r.files} files, ${r.bytes} bytes`);
      typed = r.typed;
      if (i === 0) continue;
      page.push(r.ms);
      if (r.phases) phases.push(r.phases);
      usable.push(r.usable);
      cat.push(catMs(made.paths));
    }
    for (let i = 0; i < RUNS; i++) {
      const r = await b.driver.executeAsyncScript(PAGE_LISTING, join(home.root, spec.name), true);
      if (r.error) throw new Error(r.error);
      if (!r.steps) break;
      steps.push(r.steps);
    }
    const mb = (made.bytes / 1048576).toFixed(0);
    const at = (xs, k) => median(xs.map((p) => p[k])).toFixed(0);
    console.log(`list_project_files on ${made.files} files, ${mb} MB, ${way}, page's call to files usable (median of ${RUNS}; load average ${loadavg().map((l) => l.toFixed(2)).join(' ')}):`);
    console.log(`  page (bytes as ${typed ? 'Uint8Array' : 'number arrays'})   ${median(page).toFixed(0)} ms   (runs: ${page.map((t) => t.toFixed(0)).join(', ')})`);
    if (phases.length > 0) {
      console.log(`    of which: listing and bridge ${at(phases, 0)} ms, reply headers ${at(phases, 1)} ms, reply body ${at(phases, 2)} ms, decoding ${at(phases, 3)} ms, files made usable ${at(phases, 4)} ms`);
    } else if (steps.length > 0) {
      console.log(`    of which: files made usable ${median(usable).toFixed(0)} ms; in runs of their own, listing and hand-over to the page's process ${at(steps, 0)} ms, taking the bytes ${at(steps, 1)} ms`);
    }
    console.log(`  cat of the same files      ${median(cat).toFixed(0)} ms   (runs: ${cat.map((t) => t.toFixed(0)).join(', ')})`);
  }
}

async function compareStartUp(ours, mini) {
  // One warm-up each (font and shader caches, page cache of the files), then
  // alternating runs so that both see the same machine load.
  for (const launcher of [ours, mini]) await (await launcher()).stop();
  const times = { ours: [], mini: [] };
  for (let i = 0; i < RUNS; i++) {
    for (const [name, launcher] of [['ours', ours], ['mini', mini]]) {
      const b = await launcher();
      times[name].push(b.startupMs);
      await b.stop();
    }
  }
  const o = median(times.ours);
  const m = median(times.mini);
  console.log(`start-up to load event (median of ${RUNS}, same page, same display):`);
  console.log(`  ovelin-school-launcher   ${o.toFixed(0)} ms   (runs: ${times.ours.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`  MiniBrowser              ${m.toFixed(0)} ms   (runs: ${times.mini.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`  ratio                    ${(o / m).toFixed(2)}x   (aim: at most 1.2x)`);
}

async function main() {
  if (!existsSync(program)) throw new Error(`${program} is missing: run scripts/build first`);
  if (!existsSync(join(dist, 'index.html'))) throw new Error('web/dist/index.html is missing: run scripts/build first');
  const miniBrowser = miniBrowserPath();
  const display = await startDisplay();
  const home = makeHome();
  const server = await serveDist();
  const httpUrl = `http://127.0.0.1:${server.address().port}/index.html`;
  let run = 0;
  const ours = () => launch({ display: display.display, home, browserName: 'ovelin-school-launcher', binary: program,
    args: ['--automation'], url: 'ovelin://localhost/index.html', runDir: join(home.root, `run-${++run}`) });
  const mini = () => launch({ display: display.display, home, browserName: 'MiniBrowser', binary: miniBrowser,
    args: ['--automation', httpUrl], url: httpUrl, runDir: join(home.root, `run-${++run}`) });

  try {
    if (process.env.BENCH_SKIP_STARTUP !== '1') await compareStartUp(ours, mini);

    const b = await ours();
    try {
      const empty = join(home.root, 'empty-project');
      mkdirSync(empty, { recursive: true });
      const trips = await b.driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        (async () => {
          const invoke = window.__OVELIN__.core.invoke;
          // The page's clock ticks in whole milliseconds here, so each sample is a batch
          // of 25 calls, divided by 25.
          for (let i = 0; i < 20; i++) await invoke('list_project_files', { folderPath: arguments[0] });
          const times = [];
          for (let i = 0; i < arguments[1] / 25; i++) {
            const t = performance.now();
            for (let k = 0; k < 25; k++) await invoke('list_project_files', { folderPath: arguments[0] });
            times.push((performance.now() - t) / 25);
          }
          return times;
        })().then(done, (e) => done(String(e)));`, empty, ROUND_TRIPS);
      if (!Array.isArray(trips)) throw new Error(`round trips failed: ${trips}`);
      console.log(`bridge round trip, list_project_files on an empty folder (${ROUND_TRIPS} calls):`);
      console.log(`  median ${median(trips).toFixed(2)} ms, p90 ${quantile(trips, 0.9).toFixed(2)} ms per call (batches of 25)   (aim: under 2 ms)`);

      // A listing of 100 MB on a loaded machine takes longer than WebDriver's usual limit.
      await b.driver.manage().setTimeouts({ script: 600000 });
      for (const spec of PROJECTS) spec.made = makeProject(join(home.root, spec.name), spec.bytes, spec.count);
      await measureListings(b, home, 'in memory, through the web process extension');
    } finally {
      await b.stop();
    }

    if (process.env.BENCH_SKIP_FALLBACK !== '1') {
      // The same program alone in a folder of its own, without the extension beside it.
      const alone = join(home.root, 'alone');
      mkdirSync(alone, { recursive: true });
      copyFileSync(program, join(alone, 'ovelin-school-launcher-automation'));
      const f = await launch({ display: display.display, home, browserName: 'ovelin-school-launcher',
        binary: join(alone, 'ovelin-school-launcher-automation'), args: ['--automation'],
        url: 'ovelin://localhost/index.html', runDir: join(home.root, `run-${++run}`) });
      try {
        await f.driver.manage().setTimeouts({ script: 600000 });
        await measureListings(f, home, 'by reply address, without the extension');
      } finally {
        await f.stop();
      }
    }
  } finally {
    server.close();
    await display.stop();
    await endAllStarted();
    await home.remove();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
