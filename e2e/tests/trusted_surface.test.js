// The trusted surface: only the application's own pages get the page-side interface and
// have calls accepted. A pupil's page served by the virtual server is never one of them,
// whether a link, a script or a new-window request brings it to the top of a window: it
// opens in the page window, beside the editor, which keeps its page and keeps working.
// The scheme handler answers application files only to application pages.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { FIXTURES, inPage, invoke, openFixture } from '../harness/app.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const EDITOR = `${FIXTURES}virtual/index.html`;
const PUPIL = 'ovelin://preview-0123456789abcdef0123456789abcdef/virtual-server/probe.html';

// What a page has of the interface: nothing, on a pupil's page.
const INTERFACE = `
  const handlers = window.webkit && window.webkit.messageHandlers;
  return {
    ovelin: typeof window.__OVELIN__,
    internals: typeof window.__OVELIN_INTERNALS__,
    handler: typeof (handlers && handlers.ovelin),
    takeReply: typeof window.__OVELIN_TAKE_REPLY__,
  };`;
const NO_INTERFACE = { ovelin: 'undefined', internals: 'undefined', handler: 'undefined', takeReply: 'undefined' };

let editorHandle;

// The page window's handle, once it shows the address.
async function pageWindowAt(url) {
  const { driver } = ctx;
  const handle = await waitUntil(
    async () => (await driver.getAllWindowHandles()).find((h) => h !== editorHandle),
    10000, 100, 'the page window to open');
  await driver.switchTo().window(handle);
  await waitUntil(
    async () => (await driver.executeScript('return document.readyState === "complete" && location.href')) === url,
    10000, 100, `the page window to show ${url}`);
  return handle;
}

async function backToEditor() {
  await ctx.driver.switchTo().window(editorHandle);
  assert.equal(await ctx.driver.executeScript('return location.href'), EDITOR);
  assert.deepEqual(await ctx.driver.executeScript(INTERFACE),
    { ovelin: 'object', internals: 'object', handler: 'object', takeReply: 'function' });
}

test("a pupil's page at the top of a window gets no interface, however it is reached", async () => {
  const { driver } = ctx;
  await openFixture(driver, 'virtual/index.html');
  editorHandle = await driver.getWindowHandle();

  const ways = [
    ['link', () => driver.findElement({ id: 'pupil-link' }).click()],
    ['script', () => driver.executeScript(`location.href = '${PUPIL}?script'`)],
    ['new-window', () => driver.findElement({ id: 'pupil-new-window' }).click()],
  ];
  for (const [way, go] of ways) {
    await go();
    await pageWindowAt(`${PUPIL}?${way}`);
    assert.deepEqual(await driver.executeScript(INTERFACE), NO_INTERFACE, way);
    // Onward from there, by the pupil's own link: still nothing.
    await driver.findElement({ id: 'onward' }).click();
    await pageWindowAt(`${PUPIL}?onward`);
    assert.deepEqual(await driver.executeScript(INTERFACE), NO_INTERFACE, `${way}, onward`);
    await backToEditor();
  }
  // The one page window served all of them, from the editor's memory.
  assert.equal((await driver.getAllWindowHandles()).length, 2);
  assert.ok((await driver.executeScript('return window.askedPaths')).includes('probe.html'));

  // The editor keeps working: its calls are accepted.
  const folder = join(ctx.home.root, 'editor-target');
  mkdirSync(folder, { recursive: true });
  const own = await invoke(driver, 'write_project_file', { folderPath: folder, filePath: 'own.html', content: 'ok' });
  assert.equal(own.ok, true);
  assert.equal(own.value.size, 2, 'the save answers with the version it wrote');
  assert.equal(readFileSync(join(folder, 'own.html'), 'utf8'), 'ok');
});

test("a pupil's page gets no application files", async () => {
  const { driver } = ctx;
  await driver.switchTo().window(editorHandle);
  await driver.findElement({ id: 'pupil-new-window' }).click();
  await pageWindowAt(`${PUPIL}?new-window`);
  const statuses = await inPage(driver, `
    // Across origins, a refusal shows as a failed fetch.
    const status = (path) => fetch(path).then((res) => res.status, (error) => error.name);
    return {
      ownFile: await status('index.html'),
      editorPage: await status(args[0]),
      startPage: await status('ovelin://localhost/index.html'),
    };`, EDITOR);
  assert.deepEqual(statuses.value, { ownFile: 200, editorPage: 'TypeError', startPage: 'TypeError' });
  await backToEditor();
});

test('closing the page window leaves the editor as it was', async () => {
  const { driver } = ctx;
  await driver.switchTo().window(editorHandle);
  await driver.findElement({ id: 'pupil-new-window' }).click();
  await pageWindowAt(`${PUPIL}?new-window`);
  await driver.close();
  await waitUntil(async () => (await driver.getAllWindowHandles()).length === 1, 10000, 100, 'the page window to close');
  await backToEditor();
  assert.equal(existsSync(join(ctx.home.root, 'run-1', 'app.exit')), false, 'the program still runs');
});
