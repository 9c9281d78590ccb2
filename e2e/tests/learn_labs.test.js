// The todo board and weather labs in the real window: the board survives a
// restart of the program (its web data lives in a fixed directory), the
// weather lab asks whatever fetch the page holds at the press, and the data
// source link goes to the default browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { ORIGIN, startApp } from '../harness/app.js';
import { elementMiddle } from '../harness/page.js';
import { alive, waitUntil } from '../harness/processes.js';
import { pressInWindow } from '../harness/window.js';
import { usePlace } from '../harness/run.js';

const place = usePlace();

// The lesson page on one lab, its disclosure opened as a pupil does.
async function openLab(driver, hash, key) {
  await driver.get(`${ORIGIN}/learn.html${hash}`);
  await waitUntil(
    () => driver.executeScript(`return document.querySelectorAll('#${key}-code-lines .learn-code-line').length > 0`),
    20000,
    100,
    `the ${key} lab to start`,
  );
  await driver.findElement(By.css('#learn-example-details > summary')).click();
}

function boardRows(driver) {
  return driver.executeScript(
    `return [...document.querySelectorAll('#todo-list li')].map((row) =>
       row.classList.contains('todo-empty') ? row.textContent : (row.classList.contains('done') ? '✓' : '·') + row.querySelector('span').textContent);`,
  );
}

// Closes the window, which ends the program the way a pupil ends it.
async function closeWindow(app) {
  const pid = app.programPid();
  await app.driver.close().catch(() => {});
  await waitUntil(() => !alive(pid), 15000, 100, 'the program to end');
}

test('the todo board is there again after a restart of the program', async () => {
  const first = await startApp({ display: place.display.display, home: place.home });
  try {
    const { driver } = first;
    await openLab(driver, '#todo-board-example', 'todo');
    assert.deepEqual(await boardRows(driver), ['아직 적은 할 일이 없습니다.']);
    await driver.findElement(By.css('[data-todo-preview-mode="run"]')).click();
    const input = driver.findElement(By.css('#todo-input'));
    await input.sendKeys('물 마시기', Key.ENTER);
    await input.sendKeys('받아쓰기 연습', Key.ENTER);
    await driver.findElement(By.css('#todo-list li:nth-child(2) input[type="checkbox"]')).click();
    await waitUntil(async () => (await boardRows(driver)).length === 2, 5000, 50, 'two rows');
    assert.deepEqual(await boardRows(driver), ['·물 마시기', '✓받아쓰기 연습']);
    assert.equal(await driver.executeScript('return document.querySelector("#todo-message").textContent'), '완료한 일로 표시했습니다.');
    await closeWindow(first);
  } finally {
    await first.stop();
  }

  const second = await startApp({ display: place.display.display, home: place.home });
  try {
    const { driver } = second;
    await openLab(driver, '#todo-board-example', 'todo');
    assert.deepEqual(await boardRows(driver), ['·물 마시기', '✓받아쓰기 연습']);
    await driver.findElement(By.css('[data-todo-preview-mode="run"]')).click();
    assert.equal(await driver.executeScript('return document.querySelector("#todo-message").textContent'), '저장된 할 일을 불러왔습니다.');
  } finally {
    await second.stop();
  }
});

test('the weather lab shows what a stand-in fetch answers; its source link goes to the default browser', async () => {
  const app = await startApp({ display: place.display.display, home: place.home });
  try {
    const { driver } = app;
    await openLab(driver, '#weather-api-example', 'weather');
    // Put in place after the page has started: the lab looks fetch up at the press.
    await driver.executeScript(`
      window.weatherCalls = [];
      window.fetch = async (input, init) => {
        window.weatherCalls.push({ input: String(input), cache: init && init.cache });
        return new Response(JSON.stringify({
          current_units: { temperature_2m: '°C', apparent_temperature: '°C', wind_speed_10m: 'km/h' },
          current: { time: '2026-01-02T09:15', temperature_2m: -1.5, apparent_temperature: -4, weather_code: 71, wind_speed_10m: 9.3 },
        }), { headers: { 'Content-Type': 'application/json' } });
      };`);
    await driver.findElement(By.css('[data-weather-preview-mode="run"]')).click();
    await driver.findElement(By.css('#weather-load-button')).click();
    await waitUntil(
      () => driver.executeScript('return document.querySelector("#weather-request-status").dataset.state === "success"'),
      10000,
      50,
      'the weather answer',
    );
    const shown = await driver.executeScript(`
      const text = (id) => document.getElementById(id).textContent;
      return [text('weather-icon'), text('weather-summary'), text('weather-temperature'), text('weather-feels-like'),
              text('weather-wind'), text('weather-data-time'), window.weatherCalls];`);
    assert.deepEqual(shown, [
      '\u2744',
      '눈',
      '-1.5°C',
      '-4°C',
      '9.3 km/h',
      '날씨 기준 시각 2026-01-02 09:15',
      [{
        input: 'https://api.open-meteo.com/v1/forecast?latitude=37.5665&longitude=126.9780' +
          '&current=temperature_2m,apparent_temperature,weather_code,wind_speed_10m&timezone=Asia%2FSeoul',
        cache: 'no-store',
      }],
    ]);

    // In run mode the link works: a new-window link leaves the window for the default
    // browser. The press is the pupil's own, through the X server: the program hands an
    // outside address on only for a press it saw.
    pressInWindow(place.display.display, ...await elementMiddle(driver, '#weather-demo-page .weather-attribution'));
    const call = await waitUntil(
      () => place.home.openedUrls().find((entry) => entry.url === 'https://open-meteo.com/'),
      10000,
      100,
      'the data source page to open in the default browser',
    );
    assert.equal(call.count, 1);
    assert.equal(await driver.executeScript('return location.hash'), '#weather-api-example');
  } finally {
    await app.stop();
  }
});
