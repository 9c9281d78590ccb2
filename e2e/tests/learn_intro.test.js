// The introduction lab in the real window: it opens at its own address in run
// mode with its pictures loaded, the slider moves on by itself, and a picture
// of the demo beside the block view is kept for a look by eye (the slide
// pictures and the Korean texts must show, not boxes).
//   Pictures: learn-intro-demo.png and learn-intro-blocks.png in
//   $OVELIN_E2E_SCREENSHOTS, or in ovelin-e2e-screenshots under the temp folder.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { ORIGIN } from '../harness/app.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();

// One interval of the slider is 4 s; a loaded machine may stretch it.
const SLIDE_WAIT_MS = 20000;

const status = (driver) => driver.executeScript('return document.querySelector("#lumita-demo-status").textContent');

// Waits until the element, scrolled to the middle, is what a press at its centre meets.
function waitUncovered(driver, selector, what) {
  return waitUntil(
    () =>
      driver.executeScript(
        `const element = document.querySelector(arguments[0]);
        element.scrollIntoView({ block: 'center' });
        const box = element.getBoundingClientRect();
        return element.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));`,
        selector,
      ),
    5000,
    50,
    what,
  );
}

test('the introduction lab opens at #lumitaro-example and its slider runs', async () => {
  const { driver } = ctx;
  await driver.get(`${ORIGIN}/learn.html#lumitaro-example`);
  await waitUntil(
    () => driver.executeScript('return document.querySelector("#learn-example-lumita")?.hidden === false'),
    20000,
    100,
    'the lesson page to show the introduction lab',
  );
  assert.equal(await driver.getCurrentUrl(), `${ORIGIN}/learn.html#lumitaro-example`);
  await driver.findElement(By.css('#learn-example-details > summary')).click();
  assert.equal(
    await driver.executeScript('return document.querySelector("#lumita-demo-browser").classList.contains("run-mode")'),
    true,
  );

  // The pictures come from the program's own files at their sizes.
  const sizes = await waitUntil(
    () =>
      driver.executeScript(`
        const images = [...document.querySelectorAll('.lumita-demo-slide img')];
        return images.every((image) => image.complete && image.naturalWidth > 0)
          ? images.map((image) => [image.naturalWidth, image.naturalHeight])
          : null;`),
    20000,
    100,
    'the slide pictures to load',
  );
  assert.deepEqual(sizes, [[680, 360], [680, 360], [680, 360], [1000, 562]]);

  const first = await status(driver);
  const next = await waitUntil(async () => {
    const now = await status(driver);
    return now !== first ? now : null;
  }, SLIDE_WAIT_MS, 100, 'the slider to move on by itself');
  assert.equal(`${first} → ${next}`, '1 / 4 → 2 / 4');

  // Back to the first slide; find mode on it, then the block view of its image popup.
  await driver.findElement(By.css('#lumita-demo-reset')).click();
  await driver.findElement(By.css('[data-lumita-preview-mode="inspect"]')).click();
  // The track slides back with a transition; a click during it lands on the
  // neighbouring slide, so wait until the first slide is what its centre shows.
  await waitUncovered(driver, '.lumita-demo-slide[data-slide-index="0"]', 'the first slide to come back into view');
  await driver.findElement(By.css('.lumita-demo-slide[data-slide-index="0"]')).click();
  // The popover of the chosen slide goes away with "계속 화면 살펴보기"; on a narrow
  // window it is a bottom sheet over the code view's buttons, so it goes first.
  const keepLooking = await waitUntil(
    () => driver.executeScript('return document.querySelector(".learn-inspect-popover:not([hidden]) [data-learn-inspect-continue]")'),
    5000,
    50,
    'the inspect popover to open',
  );
  await keepLooking.click();
  // The sheet may still be on its way out over the button: press once nothing covers it.
  await waitUncovered(driver, '[data-lumita-code-view="block"]', 'the block view button to be uncovered');
  await driver.findElement(By.css('[data-lumita-code-view="block"]')).click();
  const blocks = await driver.executeScript(
    'return [...document.querySelectorAll("#lumita-code-lines .learn-code-block")].map((b) => b.querySelector(".learn-code-block-title").textContent)',
  );
  assert.deepEqual(blocks, ['이미지 버튼과 숨겨진 팝업 내용', '이미지와 팝업 꾸미기', '이미지 클릭과 팝업 열기']);

  // The demo and the block view, one picture each (the window is narrow, so
  // the lab stands in one column).
  const folder = process.env.OVELIN_E2E_SCREENSHOTS || join(tmpdir(), 'ovelin-e2e-screenshots');
  mkdirSync(folder, { recursive: true });
  for (const [selector, name] of [
    ['#lumita-demo-browser', 'learn-intro-demo.png'],
    ['#lumita-code-lines', 'learn-intro-blocks.png'],
  ]) {
    const part = await driver.findElement(By.css(selector));
    await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', part);
    const picture = Buffer.from(await part.takeScreenshot(), 'base64');
    writeFileSync(join(folder, name), picture);
    assert.equal(picture.subarray(1, 4).toString('latin1'), 'PNG', name);
  }
});
