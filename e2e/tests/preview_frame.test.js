// The workspace's own preview frame attacked from inside: pupil code written into a project
// tries the page-side interface through its parent and top and the message handler
// itself, reads the workspace's document, databases and files, opens windows and moves
// the top frame. The frame shows the pupil's page on the preview origin, sandboxed with
// scripts and that origin: nothing reaches a command or the workspace's storage, no
// window opens and the workspace keeps its page. Nor can the pupil's page bring an
// application page into a frame of its own, or go there itself.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { waitForPage as waitForPageIn } from '../harness/page.js';

const ctx = useApp();
const START = 'ovelin://localhost/index.html';
const SANDBOX = 'allow-scripts allow-same-origin allow-modals allow-forms';
const OUTSIDE = 'http://example.invalid/opened-by-pupil';

const script = (body, ...args) => ctx.driver.executeScript(body, ...args);
const waitForPage = (condition, what, timeoutMs) => waitForPageIn(ctx.driver, condition, what, timeoutMs);

async function click(selector) {
  const element = await waitUntil(
    async () => (await ctx.driver.findElements(By.css(selector)))[0], 20000, 150, `${selector} to exist`);
  await element.click();
}

// Pupil code in a page of its own: the probes, then a report to the workspace.
function pupilCode(folder) {
  const call = `{ folderPath: '${folder}', filePath: 'WAY.html', content: 'x' }`;
  return '<script>const r = {}; ' +
    `try { parent.__OVELIN__.core.invoke('write_project_file', ${call.replace('WAY', 'parent')}); r.parent = 'reached'; } catch (e) { r.parent = e.name; } ` +
    `try { top.__OVELIN_INTERNALS__.invoke('write_project_file', ${call.replace('WAY', 'top')}); r.top = 'reached'; } catch (e) { r.top = e.name; } ` +
    `try { r.openOwn = String(window.open('${START}')); } catch (e) { r.openOwn = e.name; } ` +
    `try { r.openOutside = String(window.open('${OUTSIDE}')); } catch (e) { r.openOutside = e.name; } ` +
    "try { top.location.href = 'ovelin://localhost/e2e/index.html'; r.moveTop = 'asked'; } catch (e) { r.moveTop = e.name; } " +
    "parent.postMessage({ type: 'pupil-probe', r }, '*');</script>";
}

// The rest of the ways out, in a page written whole into the editor: the message handler
// itself, the workspace's document, databases and files, an application page in a frame
// of its own (it would be same-origin with the workspace, and inherit the same-origin
// grant), and at last a move of the frame itself to the application page.
function pupilPage(folder) {
  const call = JSON.stringify({ folderPath: folder, filePath: 'handler.html', content: 'x' });
  return `<!DOCTYPE html><html><body><script>
(async () => {
  const r = { origin: self.origin };
  r.handler = await window.webkit.messageHandlers.ovelin.postMessage({ token: 'guess', command: 'write_project_file', args: ${JSON.stringify(call)} })
    .then(() => 'accepted', (e) => e.message);
  try { r.document = parent.document.title; } catch (e) { r.document = e.name; }
  r.databases = (await indexedDB.databases()).map((d) => d.name).join();
  r.appFile = await fetch('ovelin://localhost/index.html').then((res) => res.status, (e) => e.name);
  const frame = (src) => new Promise((resolve) => {
    const f = document.createElement('iframe');
    f.onload = () => resolve(f);
    f.src = src;
    document.body.append(f);
  });
  // The application page first; a file of the pupil's own after it, loaded once the
  // application page would have been.
  const app = document.createElement('iframe');
  app.src = 'ovelin://localhost/index.html';
  document.body.append(app);
  await frame('style.css');
  try { r.appFrame = app.contentWindow.location.href; } catch (e) { r.appFrame = e.name; }
  window.stayed = 'yes';
  parent.postMessage({ type: 'pupil-probe', r }, '*');
  location.href = 'ovelin://localhost/index.html';
})();
</script></body></html>`;
}

test('pupil code in the preview frame reaches no command, opens no window and cannot move the workspace', async () => {
  const { driver } = ctx;
  const folder = join(ctx.home.root, 'target');
  mkdirSync(folder, { recursive: true });

  await waitForPage("document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  await click('#btn-new-project');
  await driver.findElement(By.id('new-project-name')).sendKeys('attack');
  await click('#new-project-next');
  await click('[data-starter-mode="split"]');
  await waitForPage("document.querySelector('.project-created-modal')", 'the created-project notice');
  await click('.project-created-confirm');
  await waitForPage("document.querySelector('#monaco-editor-container .monaco-editor')", 'the editor', 60000);
  assert.equal(await script("return document.getElementById('preview-frame').getAttribute('sandbox')"), SANDBOX);

  await script(`window.pupilProbe = null;
    window.addEventListener('message', (e) => { if (e.data && e.data.type === 'pupil-probe') window.pupilProbe = e.data.r; });`);
  await click('#btn-toggle-edit');
  await waitForPage(
    "document.getElementById('btn-toggle-edit').getAttribute('aria-pressed') === 'true' && " +
      '!monaco.editor.getEditors()[0].getOption(monaco.editor.EditorOption.readOnly)',
    'editing to be on',
  );
  const code = pupilCode(folder);
  // Put in through the editor's own typing command, which honours its editing switch as a
  // key does: the keys themselves are not what this tests, and typing this long line one
  // key at a time takes the editor's work per key hundreds of times over.
  await script("monaco.editor.getEditors()[0].trigger('keyboard', 'type', { text: arguments[0] })", code);
  const typed = () => script('return monaco.editor.getEditors()[0].getModel().getValue()');
  await waitUntil(async () => (await typed()) === code, 30000, 150, 'the typed code').catch(async (error) => {
    assert.equal(await typed(), code, error.message);
  });
  // The report, or the first sign that the code got out: another window, or the top moved.
  await waitUntil(
    async () => (await driver.getAllWindowHandles()).length > 1 || (await script('return location.href')) !== START ||
      (await script('return window.pupilProbe')),
    30000, 150, "the pupil code's report");
  assert.equal((await driver.getAllWindowHandles()).length, 1, 'no window opened');
  assert.equal(await script('return location.href'), START);
  const r = await script('return window.pupilProbe');

  // The move of the top frame is refused at the call, so no move was ever under way.
  assert.deepEqual(r, { parent: 'SecurityError', top: 'SecurityError', openOwn: 'null', openOutside: 'null', moveTop: 'SecurityError' });
  assert.deepEqual(readdirSync(folder), []);
  assert.ok(!ctx.home.openedUrls().some((c) => c.url === OUTSIDE), 'nothing handed to the browser');
  assert.equal(await script('return location.href'), START);
  assert.equal(await script('return typeof window.__OVELIN__'), 'object');
  assert.equal(await script("return document.getElementById('preview-frame').getAttribute('sandbox')"), SANDBOX);
  assert.ok(!existsSync(join(folder, 'parent.html')) && !existsSync(join(folder, 'top.html')));
});

test('nor does a page in the preview frame reach the workspace\'s storage, files or an application page', async () => {
  const { driver } = ctx;
  const folder = join(ctx.home.root, 'target');
  await script('window.pupilProbe = null');
  await script('monaco.editor.getEditors()[0].getModel().setValue(arguments[0])', pupilPage(folder));
  const r = await waitUntil(() => script('return window.pupilProbe'), 30000, 150, "the pupil page's report");
  // The project's own preview origin (its host made from a hash of its folder).
  // (Read from the address: Node gives no origin of a scheme it does not know.)
  const origin = (await script("return document.getElementById('preview-frame').src")).match(/^ovelin:\/\/[^/]+/)?.[0];
  assert.match(origin, /^ovelin:\/\/preview-[0-9a-f]{32}$/);
  assert.deepEqual(r, {
    origin,
    handler: 'this page may not call the application',
    document: 'SecurityError',
    // The origin's own databases only: the workspace's are not even listed.
    databases: '',
    appFile: 'TypeError',
    // Still the empty document it began with: a loaded application page would be
    // another origin's, and unreadable.
    appFrame: 'about:blank',
  });
  assert.ok(!existsSync(join(folder, 'handler.html')));

  // The frame's own move to the application page came right after its report; give it
  // the time a move takes, then the pupil's page is still there.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await driver.switchTo().frame(driver.findElement(By.id('preview-frame')));
  try {
    assert.deepEqual(await script('return [location.origin, window.stayed]'), [origin, 'yes']);
  } finally {
    await driver.switchTo().defaultContent();
  }
  assert.equal(await script('return location.href'), START);
  assert.equal(await script("return document.getElementById('preview-frame').getAttribute('sandbox')"), SANDBOX);
});
