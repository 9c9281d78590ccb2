// The workspace's own preview frame attacked from inside: pupil code typed into a project
// tries the page-side interface through its parent and top, opens windows and moves the
// top frame. The frame stays sandboxed with scripts only, nothing reaches a command, no
// window opens and the workspace keeps its page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const START = 'ovelin://localhost/index.html';
const OUTSIDE = 'http://example.invalid/opened-by-pupil';

function xdotool(...args) {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: ctx.display.display }, encoding: 'utf8', timeout: 60000 });
}

const script = (body, ...args) => ctx.driver.executeScript(body, ...args);
const waitForPage = (condition, what, timeoutMs = 30000) =>
  waitUntil(() => script(`return (${condition})`), timeoutMs, 150, what);

async function click(selector) {
  const element = await waitUntil(
    async () => (await ctx.driver.findElements(By.css(selector)))[0], 20000, 150, `${selector} to exist`);
  await element.click();
}

// One line, so that the editor's closing of brackets and quotes is overtyped as it goes.
function pupilCode(folder) {
  const call = `{ folderPath: '${folder}', filePath: 'WAY.html', content: 'x' }`;
  return '<script>const r = {}; ' +
    `try { parent.__OVELIN__.core.invoke('write_project_file', ${call.replace('WAY', 'parent')}); r.parent = 'reached'; } catch (e) { r.parent = e.name; } ` +
    `try { top.__OVELIN_INTERNALS__.invoke('write_project_file', ${call.replace('WAY', 'top')}); r.top = 'reached'; } catch (e) { r.top = e.name; } ` +
    `try { r.openOwn = String(window.open('${START}')); } catch (e) { r.openOwn = e.name; } ` +
    `try { r.openOutside = String(window.open('${OUTSIDE}')); } catch (e) { r.openOutside = e.name; } ` +
    "parent.postMessage({ type: 'pupil-probe', r }, '*'); " +
    "try { top.location.href = 'ovelin://localhost/e2e/index.html'; } catch (e) {}</script>";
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
  assert.equal(await script("return document.getElementById('preview-frame').getAttribute('sandbox')"), 'allow-scripts');

  await script(`window.pupilProbe = null;
    window.addEventListener('message', (e) => { if (e.data && e.data.type === 'pupil-probe') window.pupilProbe = e.data.r; });`);
  await click('#btn-toggle-edit');
  const code = pupilCode(folder);
  // Typed on the keyboard of the display: WebDriver's keys take a few minutes for a line
  // this long.
  await script("document.querySelector('#monaco-editor-container textarea').focus()");
  const [window] = xdotool('search', '--onlyvisible', '--pid', String(ctx.app.programPid())).split('\n').filter(Boolean);
  xdotool('windowfocus', '--sync', window);
  xdotool('type', '--delay', '10', code);
  const typed = () => script('return monaco.editor.getModels().map((m) => m.getValue()).find((v) => v.startsWith("<"))');
  await waitUntil(async () => (await typed()) === code, 20000, 150, 'the typed code').catch(async (error) => {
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

  assert.deepEqual(r, { parent: 'SecurityError', top: 'SecurityError', openOwn: 'null', openOutside: 'null' });
  assert.deepEqual(readdirSync(folder), []);
  assert.ok(!ctx.home.openedUrls().some((c) => c.url === OUTSIDE), 'nothing handed to the browser');
  // The move of the top frame comes last; give it the time a move takes.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal(await script('return location.href'), START);
  assert.equal(await script('return typeof window.__OVELIN__'), 'object');
  assert.equal(await script("return document.getElementById('preview-frame').getAttribute('sandbox')"), 'allow-scripts');
  assert.ok(!existsSync(join(folder, 'parent.html')) && !existsSync(join(folder, 'top.html')));
});
