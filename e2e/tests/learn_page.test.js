// The lesson page in the real window: learn.html opens at the application
// origin, its timetable lab works in find mode and in run mode, the AI request
// builder copies to the real clipboard within the pupil's click, and its AI
// service links reach the default browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { ORIGIN } from '../harness/app.js';
import { elementMiddle } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';
import { pressInWindow } from '../harness/window.js';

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

async function openAiBuilder(driver) {
  await driver.get(`${ORIGIN}/learn.html#timetable-example`);
  await waitUntil(
    () => driver.executeScript('return Boolean(document.querySelector("#learn-ai-request [data-learn-ai-copy]"))'),
    20000,
    100,
    'the AI request builder to render',
  );
  await driver.findElement(By.css('#learn-ai-details > summary')).click();
}

test('a real click copies the request with the clipboard itself, and the text is on the clipboard', async () => {
  const { driver } = ctx;
  await openAiBuilder(driver);
  // The legacy copy command is the fallback; counting its calls shows which way the copy went.
  await driver.executeScript(`
    window.legacyCopies = 0;
    const legacy = document.execCommand.bind(document);
    document.execCommand = (...args) => { window.legacyCopies += 1; return legacy(...args); };`);
  await driver.findElement(By.css('#learn-ai-request [data-learn-ai-prompt-mode="detailed"]')).click();
  await driver.findElement(By.css('#learn-ai-request [data-learn-ai-copy]')).click();
  const status = await waitUntil(
    async () => {
      const text = await driver.executeScript('return document.querySelector("[data-learn-ai-copy-status]").textContent');
      return text === '복사한 뒤 원하는 AI 서비스에 붙여넣으세요.' ? null : text;
    },
    5000,
    50,
    'the copy status to change',
  );
  assert.equal(status, '자세한 요청문을 복사했어요. AI 채팅창에 붙여넣으세요.');
  assert.equal(await driver.executeScript('return window.legacyCopies'), 0);

  // Read the clipboard back the way a pupil would: paste it into a text box.
  const request = await driver.executeScript('return document.querySelector(".learn-ai-prompt").value');
  assert.equal(request.split('\n').length, 22);
  const box = await driver.findElement(By.css('#learn-ai-followup-text'));
  await box.clear();
  await box.click();
  await box.sendKeys(Key.chord(Key.CONTROL, 'v'));
  const pasted = await waitUntil(
    async () => (await driver.executeScript('return document.querySelector("#learn-ai-followup-text").value')) || null,
    5000,
    50,
    'the pasted text',
  );
  assert.equal(pasted, request);
});

test('an AI service link opens its exact address in the default browser and the window stays', async () => {
  const { driver, home } = ctx;
  await openAiBuilder(driver);
  const link = await driver.findElement(By.css('#learn-ai-request .learn-ai-service-links a:nth-child(2)'));
  assert.equal(await link.getText(), 'ChatGPT 열기');
  const before = home.openedUrls().length;
  // The pupil's own press, through the X server: the program hands an outside address
  // on only for a press it saw.
  pressInWindow(ctx.display.display, ...await elementMiddle(driver, '#learn-ai-request .learn-ai-service-links a:nth-child(2)'));
  const opened = await waitUntil(
    () => home.openedUrls().slice(before).find((call) => call.url === 'https://chatgpt.com/'),
    10000,
    100,
    'the link to reach xdg-open',
  );
  assert.deepEqual(opened, { count: 1, url: 'https://chatgpt.com/' });
  assert.equal(await driver.getCurrentUrl(), `${ORIGIN}/learn.html#timetable-example`);
  assert.equal((await driver.getAllWindowHandles()).length, 1);
});
