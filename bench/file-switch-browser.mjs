// The browser edition's folder mode (a folder opened through the browser's directory
// picker), in headless Chromium: the same project sizes and the same figures as the
// window's (bench/file-switch.mjs), with the folder in the origin-private file system,
// the picker answered with it (web/tests/browser/folder-access.js) and the built site
// (web/dist) served on the loopback interface.
//
// For each project: the switch (a press on another file of the list to the editor
// showing its text), a switch to a file rewritten just before, and the window's return
// with the open file rewritten; beside them, in the same run and the same page, reading
// every file of the folder once (the anchor: what a walk that reads everything costs).
// The renderer processes' CPU time over the switches comes from the browser itself, and
// the page's asks for a file's size and time (getFile) are counted.
//
// Each project is measured three times: with the browser's folder observer, which tells
// the page what changed (the switches start once it runs, after the one look that asks
// about every file); without it, as in browsers that have none, where every look asks
// about every file; and, as the anchor of the folder's own cost, the same files in the
// browser's own storage (a project kept in the page's database, whose switch asks no
// disk). BENCH_BROWSER_MODES chooses ("observed,unobserved,storage" by default).
//
// BENCH_BROWSER_BUILDS names the builds of the site to measure, as "label=folder" pairs
// (web/dist alone by default), each project in each build in turn, so that two builds
// compare in one run and under one load:
//   BENCH_EDITIONS=browser-folder BENCH_BROWSER_BUILDS=before=/tmp/dist-old,after=web/dist \
//     node bench/file-switch.mjs
import { cpus, loadavg } from 'node:os';
import { resolve } from 'node:path';

// What the page runs, as in the window's bench: the file's press (or the window's
// return) until the editor's model holds a text that begins with `head`.
function timeUntilShown({ path, head, timeoutMs }) {
  return new Promise((done) => {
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
  });
}

// Writes the project, in the page, into the private file system at `folder`, or with no
// folder into the only project record of the page's database: text files of lesson
// types (each beginning with its own name), one in ten a picture of random bytes.
async function writeFolder({ folder, megabytes, count }) {
  const size = Math.floor((megabytes * 1000 * 1000) / count);
  let dir = null;
  if (folder) {
    dir = await navigator.storage.getDirectory();
    for (const segment of folder.split('/')) dir = await dir.getDirectoryHandle(segment, { create: true });
  }
  const kinds = ['js', 'css', 'html', 'txt', 'json', 'md', 'js', 'css', 'html'];
  const random = (n) => {
    const bytes = new Uint8Array(n);
    for (let i = 0; i < n; i += 65536) crypto.getRandomValues(bytes.subarray(i, Math.min(n, i + 65536)));
    return bytes;
  };
  const texts = [];
  const files = {};
  const put = async (name, content) => {
    if (!dir) {
      files[name] = typeof content === 'string' ? content : new Blob([content], { type: 'image/png' });
      return;
    }
    const writable = await (await dir.getFileHandle(name, { create: true })).createWritable();
    await writable.write(content);
    await writable.close();
  };
  await put('index.html', '<!doctype html>\n<title>큰 프로젝트</title>\n<p>index</p>\n');
  for (let i = 1; i < count; i++) {
    if (i % 10 === 0) {
      await put(`picture${i}.png`, random(size));
      continue;
    }
    const path = `file${i}.${kinds[i % kinds.length]}`;
    const head = `/* ${path} */\n`;
    let body = btoa(Array.from(random(Math.ceil(((size - head.length) * 3) / 4)), (b) => String.fromCharCode(b)).join(''));
    body = body.replace(/(.{76})/g, '$1\n').slice(0, size - head.length);
    await put(path, head + body);
    texts.push(path);
  }
  if (!dir) {
    await new Promise((resolve, reject) => {
      const open = indexedDB.open('OvelinSchoolDB');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('projects', 'readwrite');
        const projects = tx.objectStore('projects');
        projects.getAll().onsuccess = (event) => projects.put({ ...event.target.result[0], files });
        tx.oncomplete = () => {
          open.result.close();
          resolve();
        };
        tx.onerror = () => reject(tx.error);
      };
    });
  }
  return texts;
}

// Every file of the folder read once: the anchor.
async function readFolder(folder) {
  let dir = await navigator.storage.getDirectory();
  for (const segment of folder.split('/')) dir = await dir.getDirectoryHandle(segment);
  const started = performance.now();
  let bytes = 0;
  for await (const entry of dir.values()) {
    if (entry.kind === 'file') bytes += (await (await entry.getFile()).arrayBuffer()).byteLength;
  }
  return { ms: performance.now() - started, bytes };
}

async function rewrite({ folder, path, text }) {
  let dir = await navigator.storage.getDirectory();
  for (const segment of folder.split('/')) dir = await dir.getDirectoryHandle(segment);
  const writable = await (await dir.getFileHandle(path)).createWritable();
  await writable.write(text);
  await writable.close();
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${x.toFixed(x < 10 ? 1 : 0)} ms`;
const ratio = (x, anchor) => `${(x / anchor).toFixed(2)}x`;
const load = () => loadavg().map((x) => x.toFixed(2)).join(' ');

// The renderer processes' CPU time (s), as the browser counts it.
async function rendererCpu(browserSession) {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}

// What each mode is called in the figures.
const MODES = {
  observed: 'folder, with the folder observer',
  unobserved: 'folder, without the observer (as in browsers that have none)',
  storage: "the browser's own storage (no folder)",
};

async function benchProject({ browser, browserSession, server, build, megabytes, count, mode, switches, switchAimMs, switchTimeoutMs, idleSettleMs, folderAccess }) {
  const observed = mode === 'observed';
  const inFolder = mode !== 'storage';
  const context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
  await context.route('**/*', (route) =>
    route.request().url().startsWith(`${server.origin}/`) ? route.continue() : route.abort('blockedbyclient'));
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  if (!observed) await page.addInitScript(() => { delete window.FileSystemObserver; });
  await page.addInitScript(folderAccess);
  // Without the directory picker, a new project lives in the browser's storage.
  if (!inFolder) await page.addInitScript(() => { delete window.showDirectoryPicker; });
  await page.goto(`${server.origin}/index.html`);
  await page.waitForFunction(() => document.body.dataset.workspaceReady === 'true', null, { timeout: switchTimeoutMs });
  const folder = `bench-${megabytes}mb/site`;
  const texts = await page.evaluate(writeFolder, { folder, megabytes, count });
  const anchor = await page.evaluate(readFolder, folder);
  const headOf = (path) => `/* ${path} */\n`.slice(0, 40);

  let openedAt;
  if (inFolder) {
    await page.evaluate((path) => window.__picks.push({ path }), folder);
    openedAt = Date.now();
    await page.click('#web-start');
    await page.click('#modal-confirm');
    await page.click('#folder-check-confirm', { timeout: switchTimeoutMs });
  } else {
    // A new project, given the same files in its record, then opened again from the
    // recent list as a pupil comes back to it.
    await page.click('#btn-new-project');
    await page.fill('#new-project-name', 'bench');
    await page.click('#new-project-next');
    await page.click('[data-starter-mode="single"]');
    await page.click('.project-created-confirm');
    await page.click('#btn-back-home');
    await page.evaluate(writeFolder, { folder: '', megabytes, count });
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.workspaceReady === 'true', null, { timeout: switchTimeoutMs });
    openedAt = Date.now();
    await page.click('#recent-list .recent-open');
  }
  await page.waitForFunction(() => document.getElementById('active-tab-name').textContent === 'index.html'
    && Boolean(window.monaco?.editor.getEditors()[0]?.getModel()), null, { timeout: switchTimeoutMs });
  const openMs = Date.now() - openedAt;
  // Every ask for a file's size and time, counted.
  await page.evaluate(() => {
    window.__asks = 0;
    const getFile = FileSystemFileHandle.prototype.getFile;
    FileSystemFileHandle.prototype.getFile = function counted() {
      window.__asks++;
      return getFile.call(this);
    };
  });
  // Once the observer runs, the first look asks about every file; the later ones only
  // about what it reported.
  let firstLook = '';
  if (observed) {
    await page.waitForFunction(() => window.__observations.length > 0, null, { timeout: switchTimeoutMs });
    const started = Date.now();
    await page.evaluate(() => {
      window.dispatchEvent(new Event('focus'));
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction((files) => window.__asks >= files, texts.length, { timeout: switchTimeoutMs });
    firstLook = `${await page.evaluate(() => window.__asks)} asks, within ${ms(Date.now() - started)}`;
  }

  // The renderers' CPU while nothing happens, once the opening's work is done, as the
  // window's bench measures it.
  await page.evaluate(() => window.monaco.editor.getEditors()[0].focus());
  await new Promise((resolve) => setTimeout(resolve, idleSettleMs));
  const idleFrom = await rendererCpu(browserSession);
  const idleMs = 4000;
  await new Promise((resolve) => setTimeout(resolve, idleMs));
  const idleRate = ((await rendererCpu(browserSession)) - idleFrom) / idleMs; // s of CPU per ms

  const cpuBefore = await rendererCpu(browserSession);
  const asksBefore = await page.evaluate(() => window.__asks);
  const switchesFrom = Date.now();
  const times = [];
  for (let i = 0; i < switches; i++) {
    const path = texts[Math.floor(((i + 0.5) * texts.length) / switches)];
    const took = await page.evaluate(timeUntilShown, { path, head: headOf(path), timeoutMs: switchTimeoutMs });
    if (typeof took !== 'number') throw new Error(`${path}: ${took}`);
    times.push(took);
  }
  const cpuAfter = await rendererCpu(browserSession);
  const switchesMs = Date.now() - switchesFrom;
  const asks = ((await page.evaluate(() => window.__asks)) - asksBefore) / switches;

  // A project in the browser's storage has no disk to change behind it.
  let changedSwitch = null;
  let returned = null;
  if (inFolder) {
    const changedPath = texts[1];
    const changedText = `/* changed elsewhere ${Date.now()} */\n`;
    await page.evaluate(rewrite, { folder, path: changedPath, text: changedText });
    changedSwitch = await page.evaluate(timeUntilShown, { path: changedPath, head: changedText.slice(0, 30), timeoutMs: switchTimeoutMs });
    const returnText = `/* changed while away ${Date.now()} */\n`;
    await page.evaluate(rewrite, { folder, path: changedPath, text: returnText });
    returned = await page.evaluate(timeUntilShown, { path: '', head: returnText.slice(0, 30), timeoutMs: switchTimeoutMs });
  }

  const med = median(times);
  console.log(
    `\n${build ? `${build}: ` : ''}${megabytes} MB / ${count} files (${(anchor.bytes / 1e6).toFixed(1)} MB in the folder), ` +
      `${MODES[mode]}, load ${load()}`,
  );
  console.log(`  anchor: every file of the folder read once in the page ${ms(anchor.ms)}`);
  console.log(
    inFolder
      ? `  open, the one whole read: ${ms(openMs)} from the folder check's "이 폴더 열기" to index.html in the editor`
      : `  open: ${ms(openMs)} from the recent list's press to index.html in the editor`,
  );
  if (firstLook) console.log(`  the first look once the observer runs, which asks about every file: ${firstLook}`);
  console.log(
    `  switch, ${switches} times: median ${ms(med)}, min ${ms(Math.min(...times))}, max ${ms(Math.max(...times))}` +
      `; median ${ratio(med, anchor.ms)} of reading every file (aim ${switchAimMs} ms); ${asks.toFixed(1)} asks for a file's size and time per switch`,
  );
  if (inFolder) {
    console.log(`  switch to a file changed elsewhere: ${typeof changedSwitch === 'number' ? ms(changedSwitch) : changedSwitch}`);
    console.log(`  return to the window, open file changed elsewhere: ${typeof returned === 'number' ? ms(returned) : returned}`);
  }
  console.log(
    `  renderer processes: CPU ${(((cpuAfter - cpuBefore) * 1000) / switches).toFixed(0)} ms per switch,` +
      ` ${((((cpuAfter - cpuBefore) - idleRate * switchesMs) * 1000) / switches).toFixed(0)} ms above the idle page's` +
      ` (${(idleRate * 1e6).toFixed(0)} ms per second)`,
  );
  await context.close();
  return med;
}

export async function benchBrowserFolder({ projects, switches, switchAimMs, switchTimeoutMs, idleSettleMs }) {
  const { folderAccess } = await import('../web/tests/browser/folder-access.js');
  const { DIST, launchChromium } = await import('../web/tests/browser/harness.js');
  const { serveDirectory } = await import('../web/tests/browser/server.js');
  const builds = process.env.BENCH_BROWSER_BUILDS
    ? process.env.BENCH_BROWSER_BUILDS.split(',').map((pair) => {
        const at = pair.indexOf('=');
        return { label: pair.slice(0, at), dir: resolve(pair.slice(at + 1)) };
      })
    : [{ label: '', dir: DIST }];
  const modes = (process.env.BENCH_BROWSER_MODES || 'observed,unobserved,storage').split(',');
  for (const mode of modes) if (!MODES[mode]) throw new Error(`BENCH_BROWSER_MODES: no mode "${mode}"`);

  console.log(`\nfile switches in a large browser folder project (headless Chromium); ${cpus().length} cores, load ${load()} at the start`);
  const servers = [];
  const browser = await launchChromium();
  try {
    for (const build of builds) servers.push(await serveDirectory(build.dir));
    const browserSession = await browser.newBrowserCDPSession();
    /** Switch medians by project, mode and build, for the summary. */
    const medians = new Map();
    for (const [megabytes, count] of projects) {
      // Each mode in each build in turn, so that a load that comes and goes weighs on all.
      for (const mode of modes) {
        for (const [i, build] of builds.entries()) {
          const med = await benchProject({
            browser, browserSession, server: servers[i], build: build.label, megabytes, count, mode,
            switches, switchAimMs, switchTimeoutMs, idleSettleMs, folderAccess,
          });
          medians.set(`${count} ${mode} ${build.label}`, med);
        }
      }
    }
    console.log('\nswitch medians, and beside each its ratio to the same build\'s switch in the browser\'s own storage:');
    for (const [megabytes, count] of projects) {
      for (const mode of modes) {
        const cells = builds.map((build) => {
          const med = medians.get(`${count} ${mode} ${build.label}`);
          const anchor = medians.get(`${count} storage ${build.label}`);
          return `${build.label ? `${build.label} ` : ''}${ms(med)}${anchor && mode !== 'storage' ? ` (${ratio(med, anchor)})` : ''}`;
        });
        console.log(`  ${megabytes} MB / ${count} files, ${MODES[mode]}: ${cells.join(', ')}`);
      }
    }
    console.log(`\nload ${load()} at the end`);
  } finally {
    await browser.close();
    for (const server of servers) await server.close();
  }
}
