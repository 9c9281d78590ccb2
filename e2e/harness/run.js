// One display and one home per test file, with or without one program run; everything
// ended afterwards.
import { after, afterEach, before, beforeEach } from 'node:test';
import { startDisplay } from './display.js';
import { makeHome } from './home.js';
import { appsStarted, startApp } from './app.js';
import { limitFile } from './deadlines.js';
import { endAllStarted } from './processes.js';

// How much of the program's output a failed test shows.
const OUTPUT_LINES_SHOWN = 40;

async function openPlace(ctx) {
  ctx.display = await startDisplay();
  ctx.home = makeHome();
}

async function closePlace(ctx, keepHome) {
  await ctx.display?.stop();
  await endAllStarted();
  if (!keepHome) await ctx.home?.remove();
}

// A failed test shows the end of what the driver and the program wrote in each run the
// test started, or in the file's one run (WebKit says there why a web process ended or
// a session was deleted); a passing test shows nothing.
function showOutputOfFailures() {
  let runsBefore = 0;
  beforeEach(() => {
    runsBefore = appsStarted.length;
  });
  afterEach((t) => {
    if (t.passed) return;
    const runs = appsStarted.length > runsBefore ? appsStarted.slice(runsBefore) : appsStarted.slice(-1);
    for (const app of runs) {
      const output = app.driverOutput().trimEnd();
      const lines = output ? output.split('\n').slice(-OUTPUT_LINES_SHOWN) : ['(nothing)'];
      console.log(`--- ${app.runDir}: the driver's and the program's output after "${t.name}", at most its last ${OUTPUT_LINES_SHOWN} lines ---\n${lines.join('\n')}\n---`);
    }
  });
}

// A display and a home for the file's tests, which start the program themselves (some
// start it twice on the same home, some with arguments of their own). The returned
// object has `display` and `home` by the time the first test runs.
// `minutes`: the file's limit (deadlines.js), for a file that needs more than the
// default on a busy two-core machine.
export function usePlace({ minutes } = {}) {
  limitFile(minutes);
  const ctx = {};
  before(() => openPlace(ctx));
  showOutputOfFailures();
  after(() => closePlace(ctx, false));
  return ctx;
}

// Sets up before the file's tests and tears down after them. The returned object is
// filled in by the time the first test runs. `program`, when given, is called with the
// home and gives the program to run instead of the built one; `args` go after
// --automation (the limits a test shortens); `minutes` as for usePlace.
export function useApp({ keepHome = false, program, args = [], minutes } = {}) {
  limitFile(minutes);
  const ctx = {};
  showOutputOfFailures();
  before(async () => {
    await openPlace(ctx);
    ctx.app = await startApp({ display: ctx.display.display, home: ctx.home, program: program?.(ctx.home), args });
    ctx.driver = ctx.app.driver;
  });
  after(async () => {
    await ctx.app?.stop();
    await closePlace(ctx, keepHome);
  });
  return ctx;
}
