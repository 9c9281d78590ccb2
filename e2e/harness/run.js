// One display, one home and one program run per test file; everything ended afterwards.
import { after, before } from 'node:test';
import { startDisplay } from './display.js';
import { makeHome } from './home.js';
import { startApp } from './app.js';
import { endAllStarted } from './processes.js';

// Sets up before the file's tests and tears down after them. The returned object is
// filled in by the time the first test runs. `program`, when given, is called with the
// home and gives the program to run instead of the built one.
export function useApp({ keepHome = false, program } = {}) {
  const ctx = {};
  before(async () => {
    ctx.display = await startDisplay();
    ctx.home = makeHome();
    ctx.app = await startApp({ display: ctx.display.display, home: ctx.home, program: program?.(ctx.home) });
    ctx.driver = ctx.app.driver;
  });
  after(async () => {
    await ctx.app?.stop();
    await ctx.display?.stop();
    await endAllStarted();
    if (!keepHome) await ctx.home?.remove();
  });
  return ctx;
}
