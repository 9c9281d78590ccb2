// Benchmark of the workspace while a pupil's loop, stopped by the loop guard and run
// again with "제한 없이 한 번 실행", goes on without end, in headless Chromium against
// web/dist (build first: scripts/web-build). For each page below:
//  - the longest gap between two animation frames of the workspace, from its own
//    requestAnimationFrame loop, over BENCH_WATCH_MS after the press,
//  - the longest round trip of "wait for the workspace's next frame" asked from outside
//    every 200 ms over the same time,
//  - the time from a mouse click on the "편집" button (real input, through the browser)
//    to editing being on.
// The anchor is a quiet endless loop, which the workspace bears; the figures of the
// logging loops are given as ratios to it. The workspace is driven over a DevTools pipe
// attached to the workspace's page alone, so that, as for a pupil without DevTools
// open, no DevTools session takes the frame's console; BENCH_DEVTOOLS=1 attaches to
// the frame too and takes its console, as with DevTools open (and as under Playwright).
// Set up with Playwright in a profile of its own, which the measured browser then opens.
// Run it on two cores to see what a school computer sees, e.g.
//   taskset -c 2,3 node bench/console-unlimited.mjs
// BENCH_DIST names another build to measure (e.g. an earlier one, for a comparison).
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from '../web/node_modules/playwright-core/index.mjs';
import { CHROMIUM, DIST } from '../web/tests/browser/harness.js';
import { serveDirectory } from '../web/tests/browser/server.js';
import { openBrowserProject } from '../web/tests/browser/workspace-support.js';

const WATCH_MS = Number(process.env.BENCH_WATCH_MS || 8000);
const DEVTOOLS = process.env.BENCH_DEVTOOLS === '1';
const FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];

const page = (loop) => `<!doctype html><html><body><p>처음</p><script>let i = 0, n = 0; while (i < 10) { ${loop} }</script></body></html>`;
const PAGES = [
  ['quiet endless loop (anchor)', page('n++;')],
  ['endless loop logging short lines', page("console.log('줄', n++);")],
  ['endless loop logging 250-character lines', page("console.log('줄 ' + n++ + ' 가나다라'.repeat(50));")],
];

const server = await serveDirectory(process.env.BENCH_DIST || DIST);
const origin = server.origin;

// A DevTools connection over the browser's pipe: send(method, params, session) gives the
// result; on(method, listener) hears events.
function devtools(browser) {
  const waiting = new Map();
  const listeners = new Map();
  let id = 0;
  let buffer = '';
  browser.stdio[4].on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.id && waiting.has(message.id)) {
        const { resolve, reject } = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(message.error.message));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of listeners.get(message.method) || []) listener(message.params, message.sessionId);
      }
    }
  });
  return {
    send(method, params = {}, sessionId = undefined) {
      return new Promise((resolve, reject) => {
        waiting.set(++id, { resolve, reject });
        browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
      });
    },
    on(method, listener) {
      listeners.set(method, [...(listeners.get(method) || []), listener]);
    },
  };
}

const within = (promise, ms, what) =>
  Promise.race([promise, new Promise((_, reject) => setTimeout(() => reject(new Error(`${what}: no answer in ${ms} ms`)), ms))]);

async function measure(html) {
  const profile = await mkdtemp(join(tmpdir(), 'console-unlimited-'));
  try {
    // The project, stored in the profile's own storage.
    const setup = await chromium.launchPersistentContext(profile, { executablePath: CHROMIUM, headless: true, args: FLAGS, viewport: { width: 1200, height: 900 } });
    const site = { newPage: () => setup.newPage(), url: (path = '') => `${origin}/${path}` };
    await openBrowserProject(site, '끝없는 반복', { 'index.html': html });
    await setup.close();

    const browser = spawn(CHROMIUM, [...FLAGS, '--headless', `--user-data-dir=${profile}`, '--remote-debugging-pipe', '--window-size=1200,900', 'about:blank'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'],
    });
    try {
      const cdp = devtools(browser);
      const { targetInfos } = await within(cdp.send('Target.getTargets'), 30_000, 'targets');
      const target = targetInfos.find((info) => info.type === 'page');
      const { sessionId } = await cdp.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
      let frameLines = 0;
      if (DEVTOOLS) {
        cdp.on('Target.attachedToTarget', ({ sessionId: frame }) => {
          cdp.send('Runtime.enable', {}, frame).catch(() => {});
          cdp.send('Runtime.runIfWaitingForDebugger', {}, frame).catch(() => {});
        });
        cdp.on('Runtime.consoleAPICalled', (_, session) => {
          if (session !== sessionId) frameLines++;
        });
        await cdp.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true }, sessionId);
      }
      const evaluate = async (expression, ms = 30_000) => {
        const { result, exceptionDetails } = await within(cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, sessionId), ms, expression.slice(0, 40));
        if (exceptionDetails) throw new Error(exceptionDetails.text);
        return result.value;
      };
      const waitFor = async (expression, ms = 60_000) => {
        const deadline = Date.now() + ms;
        while (!(await evaluate(expression))) {
          if (Date.now() > deadline) throw new Error(`never true: ${expression}`);
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      };
      await cdp.send('Page.navigate', { url: `${origin}/index.html` }, sessionId);
      await waitFor("document.body?.hasAttribute('data-workspace-ready') && !!document.querySelector('#recent-list .recent-open')");
      await evaluate("document.querySelector('#recent-list .recent-open').click()");
      await waitFor("!!document.querySelector('[data-console-run-unlimited]')");
      await evaluate(`(() => {
        window.__gaps = [];
        let last = performance.now();
        const frame = () => { const now = performance.now(); window.__gaps.push(now - last); last = now; requestAnimationFrame(frame); };
        requestAnimationFrame(frame);
      })()`);
      await evaluate("document.querySelector('[data-console-run-unlimited]').click()");
      const start = Date.now();
      let worstRoundTrip = 0;
      while (Date.now() - start < WATCH_MS) {
        const asked = Date.now();
        await within(evaluate('new Promise((resolve) => requestAnimationFrame(() => resolve(1)))', 60_000), 60_000, 'frame');
        worstRoundTrip = Math.max(worstRoundTrip, Date.now() - asked);
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      const worstGap = await evaluate('Math.max(...window.__gaps.slice(1))', 60_000);
      const box = await evaluate("(() => { const r = document.getElementById('btn-toggle-edit').getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()", 60_000);
      const clicked = Date.now();
      for (const type of ['mousePressed', 'mouseReleased']) {
        await within(cdp.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 }, sessionId), 60_000, type);
      }
      await waitFor("document.getElementById('btn-toggle-edit').getAttribute('aria-pressed') === 'true'", 60_000);
      return { worstGap, worstRoundTrip, clickMs: Date.now() - clicked, frameLines };
    } finally {
      const exited = new Promise((resolve) => browser.once('exit', resolve));
      browser.kill();
      await within(exited, 30_000, 'the browser\'s exit').catch(() => browser.kill('SIGKILL'));
    }
  } finally {
    await rm(profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

console.log(`${DEVTOOLS ? 'with the frame\'s console taken by DevTools' : 'no DevTools on the frame'}; watching ${WATCH_MS} ms; load average ${loadavg()[0].toFixed(1)}`);
let anchor = null;
for (const [name, html] of PAGES) {
  const figures = await measure(html);
  anchor ??= figures;
  const ratio = (key) => (figures[key] / anchor[key]).toFixed(1);
  console.log(
    `${name}: longest frame gap ${figures.worstGap.toFixed(0)} ms (×${ratio('worstGap')}), ` +
      `longest frame round trip ${figures.worstRoundTrip} ms (×${ratio('worstRoundTrip')}), ` +
      `click to editing on ${figures.clickMs} ms (×${ratio('clickMs')})` +
      (DEVTOOLS ? `, ${figures.frameLines} lines reached DevTools` : '') +
      `; load average ${loadavg()[0].toFixed(1)}`,
  );
}
await server.close();
