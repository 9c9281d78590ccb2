// A pupil's page hands outside addresses to the default browser only as the pupil's own
// doing: one press of the mouse gives one address, however many links its click handler
// follows, and only http(s) addresses go; any other is refused and said in the console.
// What is refused counts nothing toward the few addresses a minute that may go.
// The presses go through the X server, as the pupil's mouse does.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { click, elementMiddle, previewSays, waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { pickFolder, pressInWindow } from '../harness/window.js';

const ctx = useApp();
// ASCII and no subfolder: the folder dialog is typed into by xdotool.
const NAME = 'outside-opens';
const LINKS = 300;
const MAIL = 'mailto:pupil@example.invalid';

const INDEX = `<!doctype html>
<html><head><meta charset="utf-8"></head>
<body>
<button id="many" style="display:block;width:200px;height:50px">many</button>
<a id="mail" href="${MAIL}" style="display:block;width:200px;height:50px">mail</a>
<script>
document.getElementById('many').addEventListener('click', () => {
  for (let i = 0; i < ${LINKS}; i++) {
    const a = document.createElement('a');
    a.href = 'http://example.invalid/link-' + i;
    document.body.append(a);
    a.click();
  }
  window.followed = (window.followed || 0) + ${LINKS};
});
</script>
</body></html>
`;

const CONSOLE = "[...document.querySelectorAll('#console-logs .log-item .log-message')].map((m) => m.textContent)";

async function pressInPreview(selector) {
  pressInWindow(ctx.display.display, ...await elementMiddle(ctx.driver, selector, { inPreview: true }));
}

test('one press opens one outside address, and only an http(s) one', async () => {
  const { driver } = ctx;
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  const folder = join(ctx.home.root, 'picked', NAME);
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'index.html'), INDEX);
  await click(driver, '#web-start');
  await click(driver, '#modal-confirm');
  await pickFolder(ctx.display.display, '프로젝트 폴더를 선택하세요', folder);
  await click(driver, '#folder-check-confirm');
  await waitUntil(() => previewSays(driver, "document.getElementById('many') !== null"), 60000, 150, 'the page in the preview');

  // Another scheme: refused, and the pupil reads why.
  await pressInPreview('#mail');
  await waitForPage(driver, `${CONSOLE}.some((m) => m.includes(${JSON.stringify(MAIL)}))`, 'the refusal in the console');
  assert.deepEqual(ctx.home.openedUrls(), []);

  // One press, 300 links followed: the first goes to the browser, the rest are refused.
  await pressInPreview('#many');
  await waitUntil(() => ctx.home.openedUrls().length > 0, 10000, 100, 'the browser hand-off');
  await waitUntil(() => previewSays(driver, `window.followed === ${LINKS}`), 10000, 100, 'the handler to finish');
  await waitForPage(driver, `${CONSOLE}.some((m) => m.includes('http://example.invalid/link-1'))`, 'the refusal of the second link');
  assert.deepEqual(ctx.home.openedUrls(), [{ count: 1, url: 'http://example.invalid/link-0' }]);

  // Each next press gives the next address, up to the four of a minute: the links
  // refused after each first one use up none of them.
  for (let press = 2; press <= 4; press++) {
    await pressInPreview('#many');
    await waitUntil(() => ctx.home.openedUrls().length >= press, 10000, 100, `hand-off ${press}`);
    await waitUntil(() => previewSays(driver, `window.followed === ${press * LINKS}`), 10000, 100, `the handler to finish, press ${press}`);
  }
  assert.deepEqual(ctx.home.openedUrls().map((c) => c.url), Array(4).fill('http://example.invalid/link-0'));
});
