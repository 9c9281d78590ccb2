// The harness's script calls in the real window: what WebKitWebDriver does with a
// rejection reason that is a string, and the harness's retry of that one error.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { SCRIPT_CALL_RETRIES, isUnparsedResult } from '../harness/script-calls.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();

const COUNTED = `window.scriptCalls = (window.scriptCalls || 0) + 1;`;

test('a call that WebKit fails once with an unparsed result gives its value on the next try', async () => {
  const { driver } = ctx;
  await driver.executeScript('window.scriptCalls = 0');
  const value = await driver.executeScript(`${COUNTED} if (window.scriptCalls === 1) throw 'once'; return window.scriptCalls;`);
  assert.equal(value, 2);

  await driver.executeScript('window.scriptCalls = 0');
  const asyncValue = await driver.executeAsyncScript(
    `${COUNTED} const done = arguments[arguments.length - 1];
     if (window.scriptCalls === 1) return Promise.reject('once'); done(window.scriptCalls);`,
  );
  assert.equal(asyncValue, 2);
});

test('only that error is retried, and only so often', async () => {
  const { driver } = ctx;
  await driver.executeScript('window.scriptCalls = 0');
  const always = await driver.executeScript(`${COUNTED} throw 'always';`).catch((error) => error);
  assert.ok(isUnparsedResult(always), always.message);
  assert.equal(await driver.executeScript('return window.scriptCalls'), 1 + SCRIPT_CALL_RETRIES);

  await driver.executeScript('window.scriptCalls = 0');
  const thrown = await driver.executeScript(`${COUNTED} throw new TypeError('a real fault');`).catch((error) => error);
  assert.match(thrown.message, /a real fault/);
  assert.equal(await driver.executeScript('return window.scriptCalls'), 1);
});
