// The inspect popover: its place beside the chosen part on a wide window and
// as a bottom sheet on a narrow one, how it closes and where the focus goes,
// and the attention effect on the code panel.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openTimetableLab, popoverOpened, timetableView } from './learn-fixture.js';

const site = useSite();

// The popover's and its anchor's rectangles and the window size.
async function placement(page, anchorSelector) {
  return page.evaluate((selector) => {
    const rect = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
    };
    const popover = document.querySelector('.learn-inspect-popover');
    return {
      anchor: rect(document.querySelector(selector)),
      popover: rect(popover),
      narrow: popover.classList.contains('is-narrow'),
      window: { width: innerWidth, height: innerHeight },
    };
  }, anchorSelector);
}

test('on a wide window the popover stands beside its part and stays 14 px inside the window', async () => {
  const page = await openTimetableLab(site, { width: 1400, height: 900 });
  const part = '#timetable-demo-page .schedule-summary';
  const scrollPartTo = (top) =>
    page.evaluate(
      ([selector, wanted]) => window.scrollBy(0, document.querySelector(selector).getBoundingClientRect().top - wanted),
      [part, top],
    );
  await scrollPartTo(120);
  await page.click(part);
  await popoverOpened(page);
  let place = await placement(page, part);
  assert.equal(place.narrow, false);
  // The demo sits in the right column: no room at the right, so to the left,
  // level with the part's top.
  assert.ok(place.anchor.right + 12 + place.popover.width > place.window.width - 14);
  assert.equal(place.popover.left, Math.max(14, Math.round(place.anchor.left - place.popover.width - 12)));
  assert.equal(place.popover.top, Math.round(place.anchor.top));
  assert.equal(Math.round(place.popover.width), 340);

  // Scrolled so that the part sits low in the window: moved up, 14 px kept.
  await scrollPartTo(840);
  await page.waitForFunction(
    (selector) => {
      const anchorTop = document.querySelector(selector).getBoundingClientRect().top;
      const popover = document.querySelector('.learn-inspect-popover').getBoundingClientRect();
      return anchorTop > innerHeight - 100 && Math.abs(popover.bottom - (innerHeight - 14)) <= 1;
    },
    part,
  );
  place = await placement(page, part);
  assert.equal(place.popover.top, Math.round(place.window.height - place.popover.height - 14));

  // A press on another part opens it afresh there.
  await scrollPartTo(300);
  await page.click('#timetable-demo-page #today-button');
  await page.waitForFunction(() => document.querySelector('#learn-inspect-popover-title').textContent === '오늘 보기 버튼');
  place = await placement(page, '#timetable-demo-page #today-button');
  assert.equal(place.popover.left, Math.max(14, Math.round(place.anchor.left - place.popover.width - 12)));
  assert.equal(place.popover.top, Math.round(Math.max(14, place.anchor.top)));
  const view = await timetableView(page);
  assert.equal(view.popover.description, '버튼 모양을 정한 CSS, 현재 요일을 계산해 선택하는 JavaScript를 보여 줍니다.');
  assert.deepEqual(page.errors, []);
});

test('at 1040 px or less the popover is a bottom sheet over the full width', async () => {
  const page = await openTimetableLab(site, { width: 900, height: 800 });
  const part = '#timetable-demo-page .schedule-table-wrap';
  await page.locator(part).scrollIntoViewIfNeeded();
  await page.click(part);
  await popoverOpened(page);
  const place = await placement(page, part);
  assert.equal(place.narrow, true);
  assert.equal(place.popover.left, 0);
  assert.equal(Math.round(place.popover.bottom), place.window.height);
  assert.ok(place.popover.width >= place.window.width - 20, `${place.popover.width} of ${place.window.width}`);
  assert.ok(place.popover.height <= 430);
  assert.deepEqual(
    await page.$eval('.learn-inspect-popover', (p) => [p.style.top, p.style.left, p.style.right]),
    ['', '', ''],
  );

  // One column: the demo comes before the code.
  const order = await page.evaluate(() => {
    const top = (selector) => document.querySelector(selector).getBoundingClientRect().top;
    return top('#learn-example-timetable .learn-result-panel') < top('#learn-example-timetable .learn-code-panel');
  });
  assert.equal(order, true);
  assert.deepEqual(page.errors, []);
});

test('Escape and the two close buttons give the focus back; a tab or mode button closes without it', async () => {
  const page = await openTimetableLab(site);
  const part = '#timetable-demo-page .schedule-summary';
  const focusedIsPart = () => page.evaluate(() => document.activeElement?.classList.contains('schedule-summary'));
  const popoverOpen = () => page.evaluate(() => !document.querySelector('.learn-inspect-popover').hidden);

  for (const close of ['Escape', '[data-learn-inspect-close]', '[data-learn-inspect-continue]']) {
    await page.focus(part);
    await page.keyboard.press('Enter');
    await popoverOpened(page);
    assert.equal(await focusedIsPart(), false, `${close}: the focus went into the popover`);
    if (close === 'Escape') await page.keyboard.press('Escape');
    else await page.click(`.learn-inspect-popover ${close}`);
    assert.equal(await popoverOpen(), false, close);
    assert.equal(await focusedIsPart(), true, `${close}: the focus is back on the part`);
  }

  await page.click(part);
  await popoverOpened(page);
  await page.click('#learn-example-tab-oxquiz');
  assert.equal(await popoverOpen(), false, 'a tab press closes it');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'learn-example-tab-oxquiz');

  await page.click('#learn-example-tab-timetable');
  await page.click(part);
  await popoverOpened(page);
  await page.click('[data-timetable-preview-mode="run"]');
  assert.equal(await popoverOpen(), false, 'a mode button press closes it');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.timetablePreviewMode), 'run');
  assert.deepEqual(page.errors, []);
});

test('"관련 코드 자세히 보기" selects the active layer and frames the code panel for 1.4 s', async () => {
  const page = await openTimetableLab(site, {
    prepare: (p) => p.clock.install(),
  });
  // From here on only runFor moves the page's time (frames and timers alike).
  await page.clock.pauseAt(Date.now() + 60_000);
  const attention = () =>
    page.evaluate(() => document.querySelector('#learn-example-timetable .learn-code-panel').classList.contains('learn-code-panel-attention'));

  // Choose the table, then its CSS layer while the popover stays open.
  await page.click('#timetable-demo-page .schedule-table-wrap');
  await page.clock.runFor(50);
  let view = await timetableView(page);
  assert.equal(view.popover.open, true);
  assert.equal(view.popover.title, '요일과 교시 시간표');
  assert.deepEqual(view.layers.map((layer) => layer.active), [true, false, false]);
  await page.click('#timetable-layer-list [data-section="css-table"]');
  await page.click('.learn-inspect-popover [data-learn-inspect-detail]');
  view = await timetableView(page);
  assert.equal(view.popover.open, false);
  assert.equal(view.section, 'css-table');
  assert.deepEqual(view.related, Array.from({ length: 14 }, (_, i) => 77 + i));
  assert.equal(await attention(), false, 'the frame starts on the next animation frame');

  await page.clock.runFor(20);
  assert.equal(await attention(), true);
  await page.clock.runFor(1350);
  assert.equal(await attention(), true, 'still framed before 1.4 s');
  await page.clock.runFor(100);
  assert.equal(await attention(), false, 'gone after 1.4 s');
  assert.deepEqual(page.errors, []);
});
