// The bounce game's frame on a laptop and on a phone: the game page is laid
// out at the size it was drawn for and scaled to the panel, so the move
// buttons never cover the ball, the goal's label is whole, and the frame ends
// where the game does. Measured boxes, not pixels.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openLessonPage } from './learn-fixture.js';

const site = useSite();

// Boxes in the game page's own coordinates, sampled over a few bounces.
function sampleGame(frame) {
  return frame.evaluate(
    () =>
      new Promise((resolve) => {
        const box = (selector) => {
          const r = document.querySelector(selector).getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
        };
        const overlap = (a, b) =>
          Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) *
          Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));
        let covered = 0;
        let frames = 0;
        const step = () => {
          const ball = box('#ball');
          covered = Math.max(covered, ...['.move-left', '.move-right'].map((s) => overlap(ball, box(s)) / (ball.width * ball.height)));
          if (++frames < 90) requestAnimationFrame(step);
          else
            resolve({
              covered,
              world: box('#game-world'),
              label: box('#goal span'),
              button: box('.move-left'),
              pageBottom: box('main').bottom,
              viewport: [innerWidth, innerHeight],
            });
        };
        requestAnimationFrame(step);
      }),
  );
}

for (const [width, height] of [[1280, 800], [390, 844]]) {
  test(`at ${width}×${height} the whole game shows in its frame, nothing covering the ball`, async () => {
    const page = await openLessonPage(site, { width, height, hash: '#bounce-example' });
    await page.click('#learn-example-details > summary');
    const element = await page.waitForSelector('#bounce-preview');
    // An off-screen frame gets no animation frames: bring the game into view as a pupil would.
    await element.scrollIntoViewIfNeeded();
    // The frame's box as the lesson page lays it out (scaled picture included).
    const shown = await element.evaluate((frame) => {
      const r = frame.getBoundingClientRect();
      return { width: r.width, height: r.height };
    });
    const box = await page.locator('.bounce-frame-box').evaluate((b) => ({ width: b.clientWidth, height: b.clientHeight }));
    const frame = await element.contentFrame();
    await frame.waitForSelector('#ball');
    const game = await sampleGame(frame);

    assert.equal(game.covered, 0, 'part of the ball under a move button');
    assert.ok(game.label.right <= game.world.right + 1 && game.label.top >= game.world.top - 1, `the goal's label is cut: ${JSON.stringify(game.label)}`);
    // The world keeps its 2:1 and the buttons their share of it.
    assert.ok(Math.abs(game.world.width / game.world.height - 2) < 0.02);
    assert.ok(game.button.width / game.world.width < 0.1, `the button takes ${game.button.width} of ${game.world.width} px`);
    // The frame fits the panel and ends with the game: no band of empty frame below it.
    assert.ok(shown.width <= box.width + 0.5, `frame ${shown.width} px in a ${box.width} px box`);
    assert.ok(game.pageBottom <= game.viewport[1], 'the game page is cut at the bottom');
    assert.ok(game.viewport[1] - game.pageBottom <= 40, `${game.viewport[1] - game.pageBottom} px of empty frame below the game`);
    assert.ok(Math.abs(box.height - shown.height) <= 3, `box ${box.height} px high around a ${shown.height} px frame`);
    assert.deepEqual(page.errors, []);
  });
}
