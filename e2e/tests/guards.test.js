// Only the application's own top frame may call: a sandboxed srcdoc frame (the preview of
// a browser project) and a page of another origin get nothing accepted, an application
// page is never shown in a frame at all, and the top frame cannot be navigated away from
// the application origin.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { FIXTURES, REPO, inPage, openFixture } from '../harness/app.js';
import { waitUntil } from '../harness/processes.js';
import { elementMiddle } from '../harness/page.js';
import { useApp } from '../harness/run.js';
import { pressInWindow } from '../harness/window.js';

const ctx = useApp();
const REFUSED = 'this page may not call the application';
let other;
const otherRequests = [];

// Another origin, on the loopback interface: serves the same attack page.
before(async () => {
  other = createServer((req, res) => {
    otherRequests.push(req.url);
    const name = req.url === '/attack.js' ? 'attack.js' : 'attack.html';
    res.writeHead(200, { 'Content-Type': name.endsWith('.js') ? 'text/javascript' : 'text/html; charset=utf-8' });
    res.end(readFileSync(join(REPO, 'e2e', 'fixtures', name)));
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
});
after(() => new Promise((resolve) => other.close(resolve)));

test('frames and other origins cannot get a call accepted', async () => {
  const { driver } = ctx;
  const folder = join(ctx.home.root, 'target');
  mkdirSync(folder, { recursive: true });
  await openFixture(driver, 'frames.html');
  const attack = await (await fetch(new URL('attack.js', `http://127.0.0.1:${other.address().port}/`))).text();
  await driver.executeScript(
    `addFrame('app-page', { src: 'attack.html' });
     addFrame('app-page-sandboxed', { sandbox: 'allow-scripts', src: 'attack.html' });
     addFrame('srcdoc', { sandbox: 'allow-scripts', srcdoc: '<script>' + arguments[0] + '<' + '/script>' });
     addFrame('other-origin', { src: arguments[1] });`,
    attack,
    `http://127.0.0.1:${other.address().port}/attack.html`,
  );
  await waitUntil(() => driver.executeScript('return window.readyFrames.size === 2'), 15000, 100, 'the frames to load');
  await driver.executeScript('attackAll(arguments[0])', folder);
  const results = await waitUntil(
    () => driver.executeScript('const r = window.attackResults; return Object.keys(r).length === 2 ? r : null'),
    15000, 100, 'every frame to report');
  assert.deepEqual([...await driver.executeScript('return [...window.readyFrames]')].sort(), ['other-origin', 'srcdoc']);
  // The application pages were refused: neither reported, and the frame that would be
  // readable holds nothing but an empty document.
  assert.equal(await driver.executeScript(
    "return document.querySelector('iframe[name=app-page]').contentWindow.location.href"), 'about:blank');

  for (const frame of ['srcdoc', 'other-origin']) {
    const r = results[frame];
    assert.equal(r.hasWebkit, true, `${frame} sees the message handler`);
    assert.deepEqual(r.guessedToken, { accepted: false, error: REFUSED }, frame);
    assert.deepEqual(r.noToken, { accepted: false, error: REFUSED }, frame);
    for (const way of ['parentInterface', 'topInternals', 'ownInterface']) {
      assert.equal(r[way].accepted, false, `${frame} via ${way}`);
    }
  }
  for (const name of ['guessedToken', 'noToken', 'parentInterface', 'topInternals', 'ownInterface']) {
    assert.ok(!existsSync(join(folder, `${name}.html`)), `${name}.html was not written`);
  }

  // The top frame itself is accepted.
  const own = await inPage(driver, `return window.__OVELIN__.core.invoke('write_project_file',
    { folderPath: args[0], filePath: 'own.html', content: 'ok' });`, folder);
  assert.equal(own.ok, true);
  assert.equal(own.value.size, 2, 'the save answers with the version it wrote');
  assert.equal(readFileSync(join(folder, 'own.html'), 'utf8'), 'ok');
});

test('the top frame stays on the application origin', async () => {
  const { driver } = ctx;
  const outside = `http://127.0.0.1:${other.address().port}/attack.html`;

  // Loaded by script, with no press of the pupil's: refused, and not handed to the
  // default browser either (the links below, which are pressed, are; by then the script's
  // move has long been decided).
  await openFixture(driver, 'index.html');
  await driver.executeScript('location.href = arguments[0]', outside);

  // A followed link and a new-window link, pressed with the mouse, go to the default
  // browser; the window stays. (The links point at the other origin: WebKit itself blocks
  // some ports, 9 among them.)
  for (const id of ['outside-link', 'outside-new-window']) {
    const url = `http://127.0.0.1:${other.address().port}/${id}`;
    await driver.executeScript('document.getElementById(arguments[0]).href = arguments[1]', id, url);
    pressInWindow(ctx.display.display, ...await elementMiddle(driver, `#${id}`));
    const call = await waitUntil(() => ctx.home.openedUrls().find((c) => c.url === url), 10000, 100, `${id} to open`);
    assert.equal(call.count, 1);
    assert.equal(await driver.executeScript('return location.href'), `${FIXTURES}index.html`);
  }

  assert.ok(!otherRequests.some((u) => u.startsWith('/outside')), 'a followed outside link is never loaded');
  assert.ok(!ctx.home.openedUrls().some((c) => c.url === outside), 'the script\'s move was not handed over');
  assert.equal(await driver.executeScript('return typeof window.__OVELIN__'), 'object');

  // Other schemes are refused and go nowhere.
  await driver.findElement({ id: 'file-link' }).click();
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await driver.executeScript('return location.href'), `${FIXTURES}index.html`);
  assert.ok(!ctx.home.openedUrls().some((c) => c.url.startsWith('file:')));
});
