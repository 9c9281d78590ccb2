// The lesson page in the real window: learn.html opens at the application
// origin, and its timetable lab works in find mode and in run mode.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { ORIGIN } from '../harness/app.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();

function dayState(driver) {
  return driver.executeScript(`
    const demo = document.querySelector('#timetable-demo-page');
    return {
      buttons: [...demo.querySelectorAll('.day-buttons .selected')].map((b) => Number(b.dataset.day)),
      cells: [...demo.querySelectorAll('.schedule-table .selected')].map((c) => Number(c.dataset.day)),
      name: demo.querySelector('#selected-day').textContent,
      message: demo.querySelector('#schedule-message').textContent,
      weekday: new Date().getDay(),
    };`);
}

test('learn.html opens at the application origin and the timetable lab runs', async () => {
  const { driver } = ctx;
  await driver.get(`${ORIGIN}/learn.html`);
  await waitUntil(
    async () => (await driver.executeScript('return location.hash')) === '#timetable-example',
    20000,
    100,
    'the lesson page to choose its first example',
  );
  assert.equal(await driver.getCurrentUrl(), `${ORIGIN}/learn.html#timetable-example`);
  assert.equal(await driver.executeScript('return document.querySelectorAll("#timetable-code-lines .learn-code-line").length'), 7);

  await driver.findElement(By.css('#learn-example-details > summary')).click();

  // Find mode: a day button chooses the code of the day buttons; the day stays.
  await driver.findElement(By.css('#timetable-demo-page .day-buttons [data-day="4"]')).click();
  const title = await waitUntil(
    () => driver.executeScript('return document.querySelector(".learn-inspect-popover:not([hidden]) #learn-inspect-popover-title")?.textContent ?? null'),
    5000,
    50,
    'the inspect popover to open',
  );
  assert.equal(title, '요일 선택 버튼');
  assert.equal((await dayState(driver)).name, '월요일');

  // Run mode: the day buttons and "오늘 보기" work the demo.
  await driver.findElement(By.css('[data-timetable-preview-mode="run"]')).click();
  await driver.findElement(By.css('#timetable-demo-page .day-buttons [data-day="4"]')).click();
  let day = await dayState(driver);
  assert.deepEqual([day.buttons, day.cells, day.name, day.message], [[4], [4, 4, 4, 4, 4, 4], '금요일', '선택한 요일의 수업을 강조했습니다.']);

  await driver.findElement(By.css('#timetable-demo-page #today-button')).click();
  day = await dayState(driver);
  const weekday = day.weekday >= 1 && day.weekday <= 5;
  const index = weekday ? day.weekday - 1 : 0;
  assert.deepEqual(day.buttons, [index]);
  assert.deepEqual(day.cells, [index, index, index, index, index, index]);
  assert.equal(day.message, weekday ? '오늘 수업을 표시했습니다.' : '주말이라 다음 월요일 수업을 보여 줍니다.');
});
