// Demo buttons that the lesson script would disable can still be chosen in
// find mode: the todo board's clean-up buttons while the board is empty (a new
// pupil's first view) and the weather lab's load button while a request runs.
// In run mode the same buttons do nothing while they are unavailable.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openLessonPage } from './learn-fixture.js';

const site = useSite();

// Playwright will not press an element marked aria-disabled; a pupil's mouse
// does, so the press goes to the button's centre without that check.
const press = (page, selector) => page.click(selector, { force: true });

const CASES = [
  {
    lab: 'todo',
    hash: '#todo-board-example',
    buttons: ['#todo-clear-completed', '#todo-clear-all'],
    chosen: '목록 정리 버튼',
    // A fresh board is empty: both buttons are unavailable from the start.
    async bringAbout() {},
  },
  {
    lab: 'weather',
    hash: '#weather-api-example',
    buttons: ['#weather-load-button'],
    chosen: '현재 날씨 가져오기 버튼',
    // A request that never answers keeps the button unavailable.
    async bringAbout(page) {
      await page.route('https://api.open-meteo.com/**', () => {});
      await page.click('[data-weather-preview-mode="run"]');
      await page.click('#weather-load-button');
      await page.waitForFunction(() => document.querySelector('#weather-request-status').dataset.state === 'loading');
      await page.click('[data-weather-preview-mode="inspect"]');
    },
  },
];

for (const { lab, hash, buttons, chosen, bringAbout } of CASES) {
  test(`${lab}: an unavailable demo button is chosen in find mode and ignored in run mode`, async () => {
    const page = await openLessonPage(site, { hash });
    await page.click('#learn-example-details > summary');
    await bringAbout(page);
    for (const button of buttons) {
      assert.equal(await page.getAttribute(button, 'aria-disabled'), 'true', button);
      // A different part first, so the press below is what changes the choice.
      await page.click(`#${lab}-demo-page h1`);
      await press(page, button);
      assert.equal(await page.textContent(`#${lab}-selected-element-name`), chosen, button);
    }
    if (lab === 'todo') {
      await page.click('[data-todo-preview-mode="run"]');
      page.on('dialog', (dialog) => assert.fail(`asked "${dialog.message()}" with nothing to clear`));
      const before = await page.textContent('#todo-message');
      for (const button of buttons) await press(page, button);
      assert.equal(await page.textContent('#todo-message'), before);
    }
    assert.deepEqual(page.errors, []);
  });
}
