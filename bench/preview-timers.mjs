// How fast the pupil's own timers and animation frames run in the real window's preview
// (Xvfb + WebKitWebDriver, the automation build): a page in the preview keeps the times
// of the calls of a `setInterval(f, 10)` and of a requestAnimationFrame loop, and the
// figures are the calls made over a span of MEASURE_MS.
// The anchor: the same interval run at the same time by the workspace page itself (the
// window's top document, which WebKit does not throttle), on the wall clock the two
// documents share; the span is the anchor's, and each tick count is also given as a
// ratio to the anchor's. The load average is printed beside each line.
// Cases, at the window's first size (980 x 760, the preview below the fold) and at
// 1280 x 1000 (the preview in view):
//  - as laid out, never pressed into;
//  - the preview scrolled into view, never pressed into;
//  - after one press into the preview (through the X server, as the pupil's mouse).
// A new page is put into the preview for each case, so each starts unpressed.
//
//   node bench/preview-timers.mjs            (from the repository, after scripts/build)
import { execSync } from 'node:child_process';
import { startApp } from '../e2e/harness/app.js';
import { startDisplay } from '../e2e/harness/display.js';
import { makeHome } from '../e2e/harness/home.js';
import { previewSays, typeIntoNewProject } from '../e2e/harness/page.js';
import { endAllStarted, waitUntil } from '../e2e/harness/processes.js';
import { pressInWindow } from '../e2e/harness/window.js';

const SIZES = [
  { width: 980, height: 760 },
  { width: 1280, height: 1000 },
];
const CASES = [
  { name: 'as laid out', scroll: false, press: false },
  { name: 'scrolled into view', scroll: true, press: false },
  { name: 'scrolled into view, pressed into', scroll: true, press: true },
];
const MEASURE_MS = 3000;
const INTERVAL_MS = 10;
// The workspace lays its panels out again after a resize, and a press takes a moment to
// reach the page.
const SETTLE_MS = 1500;

const now = 'performance.timeOrigin + performance.now()';
const page = (run) => `<!doctype html>
<html><head><meta charset="utf-8"></head><body>
<p id="run">${run}</p>
<script>
window.ticks = []; window.frames = [];
setInterval(() => ticks.push(${now}), ${INTERVAL_MS});
const frame = () => { frames.push(${now}); requestAnimationFrame(frame); };
requestAnimationFrame(frame);
</script>
</body></html>`;

const load = () => execSync('uptime').toString().trim().replace(/.*load/, 'load');
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const display = await startDisplay();
const home = makeHome();
const app = await startApp({ display: display.display, home });
const { driver } = app;
try {
  await typeIntoNewProject(driver, 'timers', ' ');
  let runs = 0;
  for (const size of SIZES) {
    await driver.manage().window().setRect({ x: 0, y: 0, ...size });
    await waitUntil(async () => (await driver.executeScript('return innerWidth')) === size.width, 10000, 100, 'the window size');
    await pause(SETTLE_MS);
    for (const { name, scroll, press } of CASES) {
      const run = `run ${++runs}`;
      await driver.executeScript('window.monaco.editor.getEditors()[0].getModel().setValue(arguments[0])', page(run));
      await waitUntil(
        async () => (await previewSays(driver, `document.getElementById('run')?.textContent === '${run}' && window.ticks.length > 0`)) === true,
        60000, 150, 'the page to run in the preview');
      const [inView, x, y] = await driver.executeScript(
        `const f = document.getElementById('preview-frame');
         if (arguments[0]) f.scrollIntoView({ block: 'center' });
         const r = f.getBoundingClientRect();
         return [r.top < innerHeight && r.bottom > 0, r.left + 20, r.top + 20];`,
        scroll,
      );
      if (press) pressInWindow(display.display, x, y);
      await pause(SETTLE_MS);
      await driver.executeScript(
        `window.anchor = [];
         const id = setInterval(() => { anchor.push(${now}); if (anchor[anchor.length - 1] - anchor[0] >= ${MEASURE_MS}) clearInterval(id); }, ${INTERVAL_MS});`,
      );
      const [from, to, anchorTicks] = await waitUntil(
        () => driver.executeScript(`return anchor.length && anchor[anchor.length - 1] - anchor[0] >= ${MEASURE_MS} ? [anchor[0], anchor[anchor.length - 1], anchor.length] : null`),
        30000, 200, "the workspace's own ticks");
      const [ticks, frames] = await waitUntil(
        () => previewSays(driver, `[ticks, frames].map((times) => times.filter((at) => at >= ${from} && at <= ${to}).length)`),
        10000, 150, "the pupil's page's figures");
      console.log(
        `${size.width}x${size.height}, ${name} (preview ${inView ? 'in view' : 'out of view'}): ` +
          `over ${Math.round(to - from)} ms interval ticks ${ticks} (${(ticks / anchorTicks).toFixed(2)} of the workspace's ${anchorTicks}), ` +
          `animation frames ${frames}; ${load()}`,
      );
    }
  }
} finally {
  await app.stop();
  await home.remove();
  await display.stop();
  await endAllStarted();
}
