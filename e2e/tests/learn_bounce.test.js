// The bounce lab in the real window: the split game runs at the application
// origin, its stylesheet and script coming into the sandboxed frame as data:
// URLs and the character picture as a data: image, and the ball moves by
// itself (the frame's own animation frames drive it).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { ORIGIN } from '../harness/app.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();

// The frame is swapped for a fresh one on every option; a loaded machine
// takes its time to start the new game.
const GAME_START_MS = 20000;

async function intoGame(driver) {
  await driver.switchTo().defaultContent();
  const frame = await driver.findElement(By.css('#bounce-preview'));
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', frame);
  await driver.switchTo().frame(frame);
}

test('the split game with the character picture runs in its sandboxed frame at the application origin', async () => {
  const { driver } = ctx;
  await driver.get(`${ORIGIN}/learn.html#bounce-example`);
  await waitUntil(
    () => driver.executeScript('return document.querySelector("#learn-example-bounce")?.hidden === false'),
    20000,
    100,
    'the lesson page to show the bounce lab',
  );
  await driver.findElement(By.css('#learn-example-details > summary')).click();
  const history = await driver.executeScript('return history.length');
  await driver.findElement(By.css('[data-bounce-mode="split"]')).click();
  await driver.findElement(By.css('[data-bounce-ball-style="image"]')).click();
  assert.deepEqual(
    await driver.executeScript(
      'const frame = document.querySelector("#bounce-preview"); return [frame.getAttribute("sandbox"), document.querySelector("#bounce-preview-mode-label").textContent, history.length]',
    ),
    ['allow-scripts', '세 코드 파일 · 이미지 캐릭터 실행 중', history],
  );

  await intoGame(driver);
  const inside = await waitUntil(
    () =>
      driver.executeScript(`
        const ball = document.querySelector('#ball');
        if (typeof ballState !== 'object' || !ball?.complete) return null;
        return {
          title: document.title,
          origin: window.origin,
          sheets: [...document.styleSheets].map((sheet) => (sheet.href || '').slice(0, 14)),
          scripts: [...document.scripts].map((script) => script.src.slice(0, 21)),
          world: getComputedStyle(document.querySelector('.game-world')).aspectRatio,
          platforms: document.querySelectorAll('#platform-layer .platform').length,
          picture: [ball.tagName, ball.naturalWidth, ball.naturalHeight],
        };`),
    GAME_START_MS,
    100,
    'the split game to load in its frame',
  );
  assert.deepEqual(inside, {
    title: '바운스볼 놀이터',
    origin: 'null',
    sheets: ['data:text/css;'],
    scripts: ['data:text/javascript;'],
    world: '2 / 1',
    platforms: 5,
    picture: ['IMG', 64, 64],
  });

  // The ball jumps by itself: its height changes from frame to frame.
  const first = await driver.executeScript('return ballState.y');
  await waitUntil(
    async () => (await driver.executeScript('return ballState.y')) !== first,
    GAME_START_MS,
    50,
    'the ball to move',
  );
  const drawn = await driver.executeScript('return document.querySelector("#ball").style.top');
  assert.match(drawn, /%$/);
  await driver.switchTo().defaultContent();
});
