// The layer badges of every lab name a file and a language ("index.html ·
// JavaScript"): on a phone and on a laptop they break at spaces only, so no
// name is cut across lines.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openLessonPage } from './learn-fixture.js';

const site = useSite();

// The words of the shown badges that lie on more than one line.
function cutWords(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('.learn-layer-file')]
      .filter((badge) => badge.offsetParent !== null)
      .flatMap((badge) => {
        const text = badge.firstChild;
        let at = 0;
        return text.textContent.split(' ').flatMap((word) => {
          const range = document.createRange();
          range.setStart(text, at);
          range.setEnd(text, at + word.length);
          at += word.length + 1;
          const lines = new Set([...range.getClientRects()].map((box) => Math.round(box.top)));
          return lines.size > 1 ? [`${badge.textContent}: ${word}`] : [];
        });
      }),
  );
}

for (const [width, height] of [[390, 844], [1280, 800]]) {
  test(`at ${width}×${height} the layer badges break between words only`, async () => {
    for (const hash of ['#timetable-example', '#todo-board-example', '#weather-api-example']) {
      const page = await openLessonPage(site, { width, height, hash });
      await page.click('#learn-example-details > summary');
      assert.ok(await page.locator('.learn-layer-file:visible').count() > 0, `${hash}: badges shown`);
      assert.deepEqual(await cutWords(page), [], hash);
      await page.close();
    }
  });
}
