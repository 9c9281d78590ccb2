// The main window: title, size and minimum size, and the start page it opens on.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { useApp } from '../harness/run.js';
import { waitUntil } from '../harness/processes.js';

const ctx = useApp();

function windowsNamed(display, name) {
  const out = execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${name}$`], {
    env: { ...process.env, DISPLAY: display },
    encoding: 'utf8',
  });
  return out.split('\n').filter(Boolean);
}

test('the window opens on the embedded start page with its title and size', async () => {
  const { driver } = ctx;
  assert.equal(await driver.getCurrentUrl(), 'ovelin://localhost/index.html');
  await waitUntil(
    async () => (await driver.executeScript('return document.readyState')) === 'complete',
    20000, 100, 'the start page to load');
  // The page's own <title> does not change the window's title.
  const ids = windowsNamed(ctx.display.display, '오벨린 스쿨 로컬 실행기');
  assert.equal(ids.length, 1);
  const inner = await driver.executeScript('return [window.innerWidth, window.innerHeight]');
  assert.deepEqual(inner, [980, 760]);
});

test('the window cannot be made smaller than 860 x 640', async () => {
  const { driver } = ctx;
  await driver.manage().window().setRect({ width: 500, height: 400 });
  const inner = await waitUntil(async () => {
    const size = await driver.executeScript('return [window.innerWidth, window.innerHeight]');
    return size[0] !== 980 ? size : null;
  }, 5000, 100, 'the window to resize');
  assert.deepEqual(inner, [860, 640]);
  await driver.manage().window().setRect({ width: 1200, height: 900 });
  const larger = await waitUntil(async () => {
    const size = await driver.executeScript('return [window.innerWidth, window.innerHeight]');
    return size[0] === 1200 ? size : null;
  }, 5000, 100, 'the window to grow');
  assert.deepEqual(larger, [1200, 900]);
});

test('the front-end finds the desktop interface in the top frame', async () => {
  const shape = await ctx.driver.executeScript(`
    const api = window.__OVELIN__;
    return {
      internals: typeof window.__OVELIN_INTERNALS__,
      core: Object.keys(api.core),
      dialog: Object.keys(api.dialog),
      frozen: Object.isFrozen(api) && Object.isFrozen(api.core) && Object.isFrozen(api.dialog),
      secure: window.isSecureContext,
      origin: location.origin,
    };`);
  assert.deepEqual(shape, {
    internals: 'object',
    core: ['invoke'],
    dialog: ['open', 'save', 'message', 'ask', 'confirm'],
    frozen: true,
    secure: true,
    origin: 'ovelin://localhost',
  });
});
