// The dialog service: the folder picker answered with a folder and cancelled (xdotool
// drives the GTK dialog), the refused operations, and WebKit's own confirm and alert.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { inPage, openFixture } from '../harness/app.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const TITLE = 'Pick the e2e folder';

function xdotool(...args) {
  return execFileSync('xdotool', args, {
    env: { ...process.env, DISPLAY: ctx.display.display },
    encoding: 'utf8',
    timeout: 10000,
  });
}

async function findDialog() {
  return waitUntil(() => {
    try {
      return xdotool('search', '--onlyvisible', '--name', `^${TITLE}$`).split('\n').filter(Boolean)[0];
    } catch {
      return null; // not showing yet (xdotool exits 1 when nothing matches)
    }
  }, 15000, 200, 'the folder dialog to show');
}

// Opens the picker from the page without waiting for it; the answer lands in window.pick.
async function openPicker(options) {
  await ctx.driver.executeScript(
    `window.pick = undefined;
     window.__OVELIN__.dialog.open(arguments[0]).then(
       (value) => { window.pick = { ok: true, value }; },
       (error) => { window.pick = { ok: false, error, type: typeof error }; });`,
    options,
  );
}

async function pickResult() {
  return waitUntil(() => ctx.driver.executeScript('return window.pick'), 15000, 100, 'the picker to answer');
}

test('the folder picker answers with the chosen folder', async () => {
  await openFixture(ctx.driver, 'index.html');
  // ASCII only: xdotool types other characters through keymap changes that GTK may miss.
  const folder = join(ctx.home.root, 'picked', 'chosen folder');
  mkdirSync(folder, { recursive: true });
  await openPicker({ directory: true, multiple: false, title: TITLE });
  const id = await findDialog();
  xdotool('windowfocus', '--sync', id);
  xdotool('key', 'alt+Home');
  xdotool('key', 'ctrl+l');
  xdotool('type', '--delay', '15', folder);
  xdotool('key', 'Return');
  assert.deepEqual(await pickResult(), { ok: true, value: folder });
});

test('a cancelled folder picker gives null, and one picker shows at a time', async () => {
  await openPicker({ directory: true, title: TITLE });
  const id = await findDialog();
  const second = await inPage(ctx.driver, 'return window.__OVELIN__.dialog.open({ directory: true });');
  assert.deepEqual(second, { ok: false, error: 'a dialog is already open', type: 'string' });
  xdotool('windowfocus', '--sync', id);
  xdotool('key', 'Escape');
  assert.deepEqual(await pickResult(), { ok: true, value: null });
});

test('save, message, ask and confirm of the dialog service are refused', async () => {
  for (const name of ['save', 'message', 'ask', 'confirm']) {
    const r = await inPage(ctx.driver, `return window.__OVELIN__.dialog[args[0]]({ title: 'x' });`, name);
    assert.deepEqual(r, { ok: false, error: `"dialog.${name}" is not allowed in the window "main"`, type: 'string' });
  }
  const bad = await inPage(ctx.driver, 'return window.__OVELIN__.dialog.open({ directory: "yes" });');
  assert.equal(bad.ok, false);
  assert.equal(bad.type, 'string');
});

test('confirm waits for the answer and the page branches on it', async () => {
  const { driver } = ctx;
  for (const [answer, expected] of [['accept', 'yes'], ['dismiss', 'no']]) {
    await driver.executeScript(`
      window.branch = undefined;
      setTimeout(() => {
        const asked = Date.now();
        const yes = confirm('계속할까요?');
        window.branch = { answer: yes ? 'yes' : 'no', waited: Date.now() - asked };
      }, 0);`);
    const dialog = await waitUntil(async () => {
      try {
        return await driver.switchTo().alert();
      } catch {
        return null;
      }
    }, 10000, 100, 'the confirm dialog');
    assert.equal(await dialog.getText(), '계속할까요?');
    await new Promise((r) => setTimeout(r, 700));
    await (answer === 'accept' ? dialog.accept() : dialog.dismiss());
    const branch = await waitUntil(() => driver.executeScript('return window.branch'), 5000, 100, 'the branch');
    assert.equal(branch.answer, expected);
    assert.ok(branch.waited >= 600, `the script waited ${branch.waited} ms for the answer`);
  }

  await driver.executeScript("setTimeout(() => { alert('저장했습니다.'); window.alerted = true; }, 0)");
  const alert = await waitUntil(async () => {
    try {
      return await driver.switchTo().alert();
    } catch {
      return null;
    }
  }, 10000, 100, 'the alert');
  assert.equal(await alert.getText(), '저장했습니다.');
  await alert.accept();
  await waitUntil(() => driver.executeScript('return window.alerted === true'), 5000, 100, 'the alert to return');
});
