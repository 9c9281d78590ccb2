// Frames whose picture is scaled down to their panel, in the real window: the
// workspace's preview at the web preset (its page still sees 1200 x 720) and
// the lesson's bounce game. Presses go through the X server, as the pupil's
// mouse does, to where the pupil sees the element, and land on it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { ORIGIN } from '../harness/app.js';
import { click, elementMiddle, pageSays, previewSays, typeIntoNewProject, waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { pressInWindow } from '../harness/window.js';

const ctx = useApp();

// A button near the far corner of a 1200 x 720 page: outside the panel's
// room unless the picture is scaled.
const PAGE = `<!doctype html>
<body style="margin:0">
<button id="far" style="position:absolute; left:1080px; top:640px; width:100px; height:60px">far</button>
<script>
document.getElementById('far').addEventListener('click', (event) => { window.pressedAt = [event.clientX, event.clientY]; });
</script>
</body>`;

test('the web preset: the page sees 1200 x 720 in a scaled frame, and a press lands on what it shows', async () => {
  const { driver } = ctx;
  await typeIntoNewProject(driver, 'scaled', ' ');
  await driver.executeScript('window.monaco.editor.getEditors()[0].getModel().setValue(arguments[0])', PAGE);
  await waitUntil(() => previewSays(driver, "document.getElementById('far') !== null"), 30000, 150, 'the page in the preview');
  await click(driver, '#preview-preset-web');
  await waitUntil(() => previewSays(driver, 'innerWidth === 1200 && innerHeight === 720'), 30000, 150, 'the page to see 1200 x 720');
  const shown = await pageSays(
    driver,
    `(() => {
      const frame = document.getElementById('preview-frame');
      return [document.getElementById('preview-size-label').textContent, document.getElementById('preview-scale-label').textContent, frame.getBoundingClientRect().width / frame.offsetWidth];
    })()`,
  );
  assert.equal(shown[0], '1200 x 720');
  assert.ok(shown[2] < 1, `the frame is not scaled at ${shown[2]}`);
  assert.equal(shown[1], `· ${Math.floor(shown[2] * 100)}%`);

  pressInWindow(ctx.display.display, ...(await elementMiddle(driver, '#far', { inPreview: true })));
  const at = await waitUntil(() => previewSays(driver, 'window.pressedAt'), 10000, 100, 'the press on the far button');
  assert.ok(Math.abs(at[0] - 1130) <= 2 && Math.abs(at[1] - 670) <= 2, `pressed at ${at}`);
});

// The middle of a game element in the window's coordinates: the frame's
// corner plus the element's middle in the game page times the frame's scale.
async function gameMiddle(driver, selector) {
  await driver.switchTo().defaultContent();
  const frame = await driver.findElement(By.css('#bounce-preview'));
  const [fx, fy, scale] = await driver.executeScript(
    `const f = arguments[0]; f.scrollIntoView({ block: 'center' });
     const r = f.getBoundingClientRect(); return [r.left + f.clientLeft, r.top + f.clientTop, r.width / f.offsetWidth];`,
    frame,
  );
  await driver.switchTo().frame(frame);
  try {
    const [x, y] = await driver.executeScript(
      'const r = document.querySelector(arguments[0]).getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];',
      selector,
    );
    return { point: [fx + x * scale, fy + y * scale], scale };
  } finally {
    await driver.switchTo().defaultContent();
  }
}

test('the bounce game in a phone-wide box: whole in its frame, and its buttons take the presses where they show', async () => {
  const { driver } = ctx;
  await driver.switchTo().defaultContent();
  await driver.get(`${ORIGIN}/learn.html#bounce-example`);
  await waitUntil(() => pageSays(driver, 'document.querySelector("#learn-example-bounce")?.hidden === false'), 20000, 100, 'the bounce lab');
  await driver.findElement(By.css('#learn-example-details > summary')).click();
  // The window is never narrower than 860 px; the game's box is narrowed to
  // a phone's width instead.
  await driver.executeScript("document.querySelector('.bounce-frame-box').style.width = '320px'");
  await waitForPage(driver, "Number(document.querySelector('.bounce-frame-box').style.getPropertyValue('--bounce-scale')) < 1", 'the game to scale to its box');
  await driver.switchTo().frame(await driver.findElement(By.css('#bounce-preview')));
  await waitUntil(() => driver.executeScript("return typeof ballState === 'object'"), 20000, 100, 'the game to start');
  // Laid out at its drawn width, the game page ends inside its frame.
  assert.deepEqual(
    await driver.executeScript("return [innerWidth, document.querySelector('main').getBoundingClientRect().bottom <= innerHeight]"),
    [760, true],
  );
  await driver.executeScript(
    `window.presses = [];
     document.querySelector('.move-right').addEventListener('pointerdown', () => window.presses.push('right'));`,
  );

  const right = await gameMiddle(driver, '.move-right');
  assert.ok(Math.abs(right.scale - 318 / 760) < 0.01, `the game is scaled at ${right.scale}`);
  pressInWindow(ctx.display.display, ...right.point);
  await driver.switchTo().frame(await driver.findElement(By.css('#bounce-preview')));
  await waitUntil(() => driver.executeScript('return window.presses.length > 0'), 10000, 100, 'the press on the right button');

  const restart = await gameMiddle(driver, '#restart-stage');
  pressInWindow(ctx.display.display, ...restart.point);
  await driver.switchTo().frame(await driver.findElement(By.css('#bounce-preview')));
  await waitUntil(
    () => driver.executeScript("return document.getElementById('game-status').textContent === '현재 스테이지를 처음부터 다시 시작했어요.'"),
    10000,
    100,
    'the restart press',
  );
  await driver.switchTo().defaultContent();
});
