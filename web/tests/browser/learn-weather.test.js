// The weather lab: find mode sends nothing and opens no link, run mode asks
// the forecast host once per press and shows the answer, a failure or a
// stalled answer ends in the one error text. The forecast host is answered by
// a route of the test; nothing reaches the internet.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openLessonPage, popoverOpened } from './learn-fixture.js';

const site = useSite();

const ADDRESS =
  'https://api.open-meteo.com/v1/forecast?latitude=37.5665&longitude=126.9780' +
  '&current=temperature_2m,apparent_temperature,weather_code,wind_speed_10m&timezone=Asia%2FSeoul';

const ANSWER = {
  current_units: { temperature_2m: '°C', apparent_temperature: '°C', wind_speed_10m: 'km/h' },
  current: { time: '2026-01-02T09:15', temperature_2m: 3.4, apparent_temperature: 1.25, weather_code: 61, wind_speed_10m: 7.5 },
};

const STATUS = {
  inspect: '코드 찾기는 버튼 기능을 실행하지 않습니다. 대신 날씨 요청과 관련된 코드를 보여 줍니다.',
  run: '버튼을 누를 때마다 Open-Meteo API에 새로 요청합니다.',
  loading: '인터넷에서 최신 날씨를 가져오는 중입니다...',
  success: '최신 날씨를 가져왔습니다. 기준 시각도 함께 확인해 보세요.',
  error: '날씨를 가져오지 못했습니다. 인터넷 연결을 확인한 뒤 다시 눌러 주세요.',
};

const START_CELLS = {
  icon: '?',
  dataTime: '아직 날씨를 가져오지 않았어요',
  temperature: '--°C',
  feelsLike: '--°C',
  wind: '-- km/h',
  fetchedTime: '가져온 시각: 아직 없음',
};

// Answers the forecast host through `respond(route)` and records every
// request to it. Any other outside host stays blocked by the harness.
async function answerWeather(page, respond) {
  const requests = [];
  await page.route('https://api.open-meteo.com/**', (route) => {
    requests.push(route.request());
    return respond(route);
  });
  return requests;
}

async function openWeatherLab(options) {
  const page = await openLessonPage(site, { ...options, hash: '#weather-api-example' });
  await page.click('#learn-example-details > summary');
  return page;
}

function weatherView(page) {
  return page.evaluate(() => {
    // What the pupil sees: of two language twins only the shown one.
    const text = (selector) => document.querySelector(selector).innerText.trim();
    const status = document.querySelector('#weather-request-status');
    return {
      mode: document.querySelector('#weather-demo-browser').classList.contains('run-mode') ? 'run' : 'inspect',
      targetLabel: text('#weather-preview-target-label'),
      selection: text('#weather-selected-element-name'),
      state: status.dataset.state,
      status: status.textContent,
      statusColour: getComputedStyle(status).color,
      buttonDisabled: document.querySelector('#weather-load-button').getAttribute('aria-disabled') === 'true',
      cells: {
        icon: text('#weather-icon'),
        dataTime: text('#weather-data-time'),
        temperature: text('#weather-temperature'),
        feelsLike: text('#weather-feels-like'),
        wind: text('#weather-wind'),
        fetchedTime: text('#weather-fetched-time'),
      },
      summary: text('#weather-summary'),
    };
  });
}

const waitForState = (page, state) =>
  page.waitForFunction((wanted) => document.querySelector('#weather-request-status').dataset.state === wanted, state);

test('find mode sends nothing and opens no link, also at a middle click', async () => {
  const page = await openWeatherLab();
  const requests = await answerWeather(page, (route) => route.fulfill({ json: ANSWER }));
  let view = await weatherView(page);
  assert.equal(view.mode, 'inspect');
  assert.equal(view.targetLabel, '코드 찾기 중');
  assert.equal(view.selection, '현재 날씨 가져오기 버튼');
  assert.deepEqual([view.state, view.status], ['', STATUS.inspect]);

  await page.click('#weather-load-button');
  await popoverOpened(page);
  assert.equal(
    await page.textContent('.learn-inspect-popover .learn-inspect-description'),
    '인터넷 요청을 보내지 않습니다. 대신 날씨 버튼을 만든 HTML과 버튼 클릭 때 fetch()로 Open-Meteo에 요청하는 JavaScript를 보여 줍니다.',
  );
  await page.keyboard.press('Escape');

  // A press that reaches the window unhandled would follow the link: the
  // browser opens it as the default action of click, auxclick or Enter.
  await page.evaluate(() => {
    window.linkPresses = [];
    for (const type of ['click', 'auxclick', 'keydown']) {
      window.addEventListener(type, (event) => {
        if (event.target.closest?.('.weather-attribution') && !event.defaultPrevented) window.linkPresses.push(type);
      });
    }
  });
  const opened = [];
  page.context().on('page', (other) => opened.push(other.url()));
  await page.click('#weather-demo-page .weather-attribution');
  assert.equal((await weatherView(page)).selection, '날씨 데이터 출처 링크');
  await page.click('#weather-demo-page .weather-result');
  await page.click('#weather-demo-page .weather-attribution', { button: 'middle' });
  await page.focus('#weather-demo-page .weather-attribution');
  await page.keyboard.press('Enter');

  view = await weatherView(page);
  assert.equal(view.selection, '날씨 데이터 출처 링크');
  assert.equal(view.cells.temperature, '--°C');
  assert.deepEqual(await page.evaluate(() => window.linkPresses), []);
  assert.equal(page.url().endsWith('#weather-api-example'), true);
  assert.deepEqual(opened, []);
  assert.equal(requests.length, 0);
  assert.deepEqual(page.errors, []);
});

test('an answer fills the cells; the request goes to the forecast address uncached', async () => {
  const page = await openWeatherLab({ prepare: (p) => p.clock.setFixedTime(new Date('2026-01-02T09:20:05+09:00')) });
  const requests = await answerWeather(page, (route) => route.fulfill({ json: ANSWER }));
  // Wrapped after the page has started: the lab looks fetch up at each press.
  await page.evaluate(() => {
    const browserFetch = window.fetch;
    window.fetchCalls = [];
    window.fetch = (input, init) => {
      window.fetchCalls.push({ input: String(input), cache: init?.cache, signal: init?.signal instanceof AbortSignal });
      return browserFetch(input, init);
    };
  });
  await page.click('[data-weather-preview-mode="run"]');
  let view = await weatherView(page);
  assert.equal(view.targetLabel, 'API 요청 가능');
  assert.equal(view.selection, '현재 날씨 가져오기를 눌러 보세요');
  assert.deepEqual([view.state, view.status], ['', STATUS.run]);

  await page.click('#weather-load-button');
  await waitForState(page, 'success');
  view = await weatherView(page);
  assert.equal(view.status, STATUS.success);
  assert.equal(view.statusColour, 'rgb(4, 120, 87)');
  assert.equal(view.buttonDisabled, false);
  assert.deepEqual(view.cells, {
    icon: '\u2602',
    dataTime: '날씨 기준 시각 2026-01-02 09:15',
    temperature: '3.4°C',
    feelsLike: '1.25°C',
    wind: '7.5 km/h',
    fetchedTime: '가져온 시각: 오전 09:20:05',
  });
  assert.equal(view.summary, '비');
  assert.equal(requests.length, 1);
  assert.equal(requests[0].url(), ADDRESS);
  assert.equal(requests[0].method(), 'GET');
  assert.deepEqual(await page.evaluate(() => window.fetchCalls), [{ input: ADDRESS, cache: 'no-store', signal: true }]);

  // Every press asks again; nothing is cached.
  await page.click('#weather-load-button');
  await page.waitForFunction(() => document.querySelector('#weather-load-button').getAttribute('aria-disabled') !== 'true');
  assert.equal(requests.length, 2);

  // Back in find mode the status starts over and the result stays.
  await page.click('[data-weather-preview-mode="inspect"]');
  view = await weatherView(page);
  assert.deepEqual([view.state, view.status], ['', STATUS.inspect]);
  assert.equal(view.cells.temperature, '3.4°C');
  assert.deepEqual(page.errors, []);
});

test('a failed request says so once and keeps the last result', async () => {
  const page = await openWeatherLab();
  const answers = [
    (route) => route.fulfill({ json: ANSWER }),
    (route) => route.fulfill({ status: 503, body: 'busy' }),
    (route) => route.fulfill({ body: '<html>not json</html>', contentType: 'text/html' }),
    (route) => route.fulfill({ json: { current: { ...ANSWER.current, temperature_2m: '3.4' } } }),
    (route) => route.abort('internetdisconnected'),
  ];
  const requests = await answerWeather(page, (route) => answers[requests.length - 1](route));
  await page.click('[data-weather-preview-mode="run"]');
  await page.click('#weather-load-button');
  await waitForState(page, 'success');
  const good = (await weatherView(page)).cells;

  for (let failure = 1; failure < answers.length; failure += 1) {
    await page.click('#weather-load-button');
    await waitForState(page, 'error');
    const view = await weatherView(page);
    assert.equal(view.status, STATUS.error, `failure ${failure}`);
    assert.equal(view.statusColour, 'rgb(185, 28, 28)');
    assert.equal(view.buttonDisabled, false);
    assert.deepEqual(view.cells, good, `failure ${failure}: the last result stays`);
    // Clear the state so that the next failure is seen anew.
    await page.click('[data-weather-preview-mode="inspect"]');
    await page.click('[data-weather-preview-mode="run"]');
  }
  assert.equal(requests.length, answers.length);
  assert.deepEqual(page.errors, []);
});

test('while a request runs the button is disabled and a second press sends nothing', async () => {
  const page = await openWeatherLab();
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  const requests = await answerWeather(page, async (route) => {
    await held;
    await route.fulfill({ json: ANSWER });
  });
  await page.click('[data-weather-preview-mode="run"]');
  await page.click('#weather-load-button');
  await waitForState(page, 'loading');
  let view = await weatherView(page);
  assert.equal(view.status, STATUS.loading);
  assert.equal(view.statusColour, 'rgb(71, 85, 105)');
  assert.equal(view.buttonDisabled, true);

  // The press of a disabled button, and one dispatched past it, both do nothing.
  await page.click('#weather-load-button', { force: true });
  await page.evaluate(() => {
    const button = document.querySelector('#weather-load-button');
    button.disabled = false;
    button.click();
    button.disabled = true;
  });
  // A switch of mode while it runs: the request still finishes with its text.
  await page.click('[data-weather-preview-mode="inspect"]');
  assert.deepEqual((await weatherView(page)).state, '');
  release();
  await waitForState(page, 'success');
  view = await weatherView(page);
  assert.equal(view.status, STATUS.success);
  assert.equal(view.cells.temperature, '3.4°C');
  assert.equal(requests.length, 1);
  assert.deepEqual(page.errors, []);
});

test('a stalled answer ends in the error text once the time limit has passed', async () => {
  const page = await openWeatherLab({ prepare: (p) => p.clock.install() });
  const requests = await answerWeather(page, () => new Promise(() => {}));
  await page.click('[data-weather-preview-mode="run"]');
  await page.click('#weather-load-button');
  await waitForState(page, 'loading');
  await page.waitForFunction(() => true);
  assert.equal(requests.length, 1);

  await page.clock.runFor(14_000);
  assert.equal((await weatherView(page)).state, 'loading');
  await page.clock.runFor(1_000);
  await waitForState(page, 'error');
  const view = await weatherView(page);
  assert.equal(view.status, STATUS.error);
  assert.equal(view.buttonDisabled, false);
  assert.deepEqual(view.cells, START_CELLS);
});

test('texts of the answer are shown as text, and odd units give way to the usual ones', async () => {
  const page = await openWeatherLab();
  const hostile = '<img src=x onerror="window.__hit = true">';
  await answerWeather(page, (route) =>
    route.fulfill({
      json: {
        current_units: { temperature_2m: `${hostile}°C`, apparent_temperature: '', wind_speed_10m: 12 },
        current: { ...ANSWER.current, time: `2026-01-02T09:15${hostile}` },
      },
    }),
  );
  await page.click('[data-weather-preview-mode="run"]');
  await page.click('#weather-load-button');
  await waitForState(page, 'success');
  const view = await weatherView(page);
  assert.equal(view.cells.temperature, `3.4${hostile}°C`);
  assert.equal(view.cells.feelsLike, '1.25°C');
  assert.equal(view.cells.wind, '7.5 km/h');
  assert.equal(view.cells.dataTime, `날씨 기준 시각 2026-01-02 09:15${hostile}`);
  assert.equal(await page.locator('#weather-demo-page img').count(), 0);
  assert.equal(await page.evaluate(() => window.__hit ?? false), false);
});
