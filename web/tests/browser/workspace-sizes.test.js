// The workspace's sizes on a laptop and on a phone, in measured boxes: the
// console's header in one row with room for six entries under it, and a
// preview that gives the pupil's page the size its label says, scaled down
// to the panel where the panel is narrower, with presses landing where the
// pupil sees them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { createProject, openWorkspace, startEditing, typeInEditor } from './workspace-support.js';

const site = useSite();

// Six short log lines, a page that reports the size it sees, and a button
// near the far corner of a 1200 x 720 page (outside the panel's room unless
// the picture is scaled).
const PAGE = `<!doctype html>
<body style="margin:0">
<button id="far" style="position:absolute; left:1080px; top:640px; width:100px; height:60px">끝</button>
<script>
for (let n = 1; n <= 6; n += 1) console.log('줄 ' + n);
document.getElementById('far').addEventListener('click', (event) => console.log('눌림 ' + event.clientX + ',' + event.clientY));
window.addEventListener('resize', () => console.log('창 ' + innerWidth + 'x' + innerHeight));
console.log('창 ' + innerWidth + 'x' + innerHeight);
</script>
</body>`;

async function openSizedProject(width, height) {
  const page = await openWorkspace(site, { noFolderAccess: true, options: { viewport: { width, height } } });
  await createProject(page, '크기', 'single');
  await startEditing(page);
  await typeInEditor(page, PAGE);
  await waitForLog(page, '창 ');
  return page;
}

// The console's entry texts, newest last.
const logTexts = (page) => page.$$eval('#console-logs .log-message', (items) => items.map((item) => item.textContent));

async function waitForLog(page, start, after = 0) {
  await page.waitForFunction(
    ([start, after]) => [...document.querySelectorAll('#console-logs .log-message')].slice(after).some((item) => item.textContent.startsWith(start)),
    [start, after],
  );
}

function consoleView() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, height: r.height };
  };
  const header = document.querySelector('.console-header');
  const logs = document.getElementById('console-logs');
  logs.scrollTop = logs.scrollHeight;
  const controls = [header.querySelector('h3'), document.getElementById('console-error-count'), ...document.querySelectorAll('.console-buttons > *')];
  const entries = [...logs.querySelectorAll('.log-item')].slice(-6).map(box);
  return { logs: box(logs), controls: controls.map(box), entries };
}

// Every control's box crosses one horizontal line: one row, however tall.
function oneRow(boxes) {
  const top = Math.max(...boxes.map((b) => b.top));
  const bottom = Math.min(...boxes.map((b) => b.bottom));
  return top < bottom;
}

test('at 1280 x 800 the console header is one row with six entries in view under it', async () => {
  const page = await openSizedProject(1280, 800);
  await page.waitForFunction(() => document.querySelectorAll('#console-logs .log-item').length >= 7);
  await page.locator('.console-panel').scrollIntoViewIfNeeded();
  const view = await page.evaluate(consoleView);
  assert.ok(oneRow(view.controls), `the header wraps: ${JSON.stringify(view.controls)}`);
  assert.equal(view.entries.length, 6);
  for (const entry of view.entries) {
    assert.ok(entry.top >= view.logs.top - 0.5 && entry.bottom <= view.logs.bottom + 0.5, `an entry out of view: ${JSON.stringify(entry)} in ${JSON.stringify(view.logs)}`);
  }
  assert.deepEqual(page.errors, []);
});

// The frame's box as the workspace lays it out, and the scale beside the size.
function previewView() {
  const r = document.getElementById('preview-frame').getBoundingClientRect();
  const editor = document.getElementById('editor-panel').getBoundingClientRect();
  return {
    frame: { left: r.left, top: r.top, width: r.width, height: r.height },
    section: document.querySelector('.preview-viewport-section').clientWidth,
    size: document.getElementById('preview-size-label').textContent,
    scale: document.getElementById('preview-scale-label').textContent,
    editor: editor.width,
  };
}

test('the web preset at 1280 x 800: the page sees 1200 x 720, scaled to the panel, and a press lands where it shows', async () => {
  const page = await openSizedProject(1280, 800);
  const before = (await logTexts(page)).length;
  await page.click('#preview-preset-web');
  await waitForLog(page, '창 1200x720', before);
  await page.locator('#preview-frame').scrollIntoViewIfNeeded();
  const view = await page.evaluate(previewView);
  const scale = view.frame.width / 1200;
  assert.equal(view.size, '1200 x 720');
  assert.equal(view.scale, `· ${Math.floor(scale * 100)}%`);
  assert.ok(scale < 1 && view.frame.width <= view.section, `a ${view.frame.width} px frame in a ${view.section} px section`);
  assert.ok(Math.abs(view.frame.height - 720 * scale) < 1, 'the picture keeps its proportions');
  assert.ok(view.editor >= 320, `the editor is ${view.editor} px`);

  // The far button's middle, where the pupil sees it.
  const pressed = (await logTexts(page)).length;
  await page.mouse.click(view.frame.left + 1130 * scale, view.frame.top + 670 * scale);
  await waitForLog(page, '눌림 ', pressed);
  assert.equal((await logTexts(page)).slice(pressed).find((text) => text.startsWith('눌림 ')), '눌림 1130,670');
  assert.deepEqual(page.errors, []);
});

test('at full size the page sees the preset exactly, with no scale beside it', async () => {
  const page = await openSizedProject(1280, 800);
  const before = (await logTexts(page)).length;
  await page.click('#preview-preset-mobile');
  await waitForLog(page, '창 360x640', before);
  const view = await page.evaluate(previewView);
  assert.deepEqual([view.size, view.scale, view.frame.width, view.frame.height], ['360 x 640', '', 360, 640]);
  assert.deepEqual(page.errors, []);
});

test('on a 390 x 844 phone the full-screen preview gives the page the whole frame, unscaled', async () => {
  const page = await openSizedProject(390, 844);
  await page.click('[data-mobile-workspace-panel="preview"]');
  await page.waitForSelector('.workspace-right.mobile-preview-fullscreen');
  const view = await page.evaluate(previewView);
  assert.equal(view.frame.width, 390);
  // The page sees its frame's size: nothing scaled, nothing cut.
  await page.waitForFunction(
    ([w, h]) => [...document.querySelectorAll('#console-logs .log-message')].some((item) => item.textContent === `창 ${w}x${h}`),
    [Math.round(view.frame.width), Math.round(view.frame.height)],
  );
  assert.deepEqual(page.errors, []);
});
