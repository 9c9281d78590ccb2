// The weather lab without a page: the one request and its check against a
// stand-in fetch, the time limit under a fake clock, the weather code tables
// of the demo and of the lesson, and the texts made from an answer.
import assert from 'node:assert/strict';
import { mock, test } from 'node:test';
import { startWeatherLab } from '../../src/learn/weather/lab.js';
import { WEATHER_LESSON, WEATHER_SCRIPT_LINES } from '../../src/learn/weather/lesson.js';
import {
  WEATHER_API_URL,
  WEATHER_TIMEOUT_MS,
  fetchCurrentWeather,
  weatherCodeInfo,
  weatherTexts,
} from '../../src/learn/weather/request.js';

const CURRENT = {
  time: '2026-01-02T09:15',
  interval: 900,
  temperature_2m: -3.4,
  apparent_temperature: -7.25,
  weather_code: 3,
  wind_speed_10m: 12,
};
const ANSWER = {
  latitude: 37.55,
  current_units: { time: 'iso8601', temperature_2m: '°C', apparent_temperature: '°C', wind_speed_10m: 'km/h' },
  current: CURRENT,
};

// A stand-in for fetch that records its calls and answers with the given
// status and body text.
function answering(status, body) {
  const calls = [];
  const fetchOperation = async (...args) => {
    calls.push(args);
    return new Response(body, { status, headers: { 'Content-Type': 'application/json' } });
  };
  return { calls, fetchOperation };
}

test('one GET to the forecast address for Seoul, never from the cache', async () => {
  const { calls, fetchOperation } = answering(200, JSON.stringify(ANSWER));
  assert.deepEqual(await fetchCurrentWeather(fetchOperation, WEATHER_API_URL), ANSWER);
  assert.equal(calls.length, 1);
  const [address, options] = calls[0];
  assert.equal(
    address,
    'https://api.open-meteo.com/v1/forecast?latitude=37.5665&longitude=126.9780' +
      '&current=temperature_2m,apparent_temperature,weather_code,wind_speed_10m&timezone=Asia%2FSeoul',
  );
  assert.deepEqual(Object.keys(options).sort(), ['cache', 'signal']);
  assert.equal(options.cache, 'no-store');
  assert.ok(options.signal instanceof AbortSignal);
  assert.equal(options.signal.aborted, false);
});

test('answers that are no usable weather fail', async () => {
  const withCurrent = (changes) => JSON.stringify({ ...ANSWER, current: { ...CURRENT, ...changes } });
  const cases = [
    ['a status that is not OK', 503, JSON.stringify(ANSWER), { message: '날씨 요청 실패: 503' }],
    ['not found', 404, 'Not Found', { message: '날씨 요청 실패: 404' }],
    ['a body that is not JSON', 200, '<html>busy</html>', SyntaxError],
    ['JSON null', 200, 'null', { message: '날씨 데이터 형식 오류' }],
    ['no current', 200, JSON.stringify({ current_units: ANSWER.current_units }), { message: '날씨 데이터 형식 오류' }],
    ['a numeric text for the temperature', 200, withCurrent({ temperature_2m: '-3.4' }), { message: '날씨 데이터 형식 오류' }],
    ['a missing wind', 200, withCurrent({ wind_speed_10m: undefined }), { message: '날씨 데이터 형식 오류' }],
    ['a weather code of null', 200, withCurrent({ weather_code: null }), { message: '날씨 데이터 형식 오류' }],
    ['an empty time', 200, withCurrent({ time: '' }), { message: '날씨 데이터 형식 오류' }],
    ['no time', 200, withCurrent({ time: undefined }), { message: '날씨 데이터 형식 오류' }],
    ['a time that is no text', 200, withCurrent({ time: 1767312900 }), { message: '날씨 데이터 형식 오류' }],
  ];
  for (const [name, status, body, expected] of cases) {
    const { fetchOperation } = answering(status, body);
    await assert.rejects(fetchCurrentWeather(fetchOperation, WEATHER_API_URL), expected, name);
  }
  await assert.rejects(
    fetchCurrentWeather(async () => {
      throw new TypeError('Failed to fetch');
    }, WEATHER_API_URL),
    /Failed to fetch/,
  );
});

test('a stalled request fails once the time limit has passed, and is aborted', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const stalls = [
    // No answer at all, and a stand-in that does not listen to the signal.
    ['no answer', () => new Promise(() => {})],
    // Headers arrive, the body never does.
    ['no body', () => Promise.resolve({ ok: true, status: 200, json: () => new Promise(() => {}) })],
  ];
  for (const [name, stall] of stalls) {
    let signal;
    const request = fetchCurrentWeather((address, options) => {
      signal = options.signal;
      return stall();
    }, WEATHER_API_URL);
    let settled = false;
    request.catch(() => {}).finally(() => {
      settled = true;
    });
    await Promise.resolve();
    t.mock.timers.tick(WEATHER_TIMEOUT_MS - 1);
    await new Promise(setImmediate);
    assert.equal(settled, false, `${name}: still waiting just before the limit`);
    t.mock.timers.tick(1);
    await assert.rejects(request, /시간 초과/, name);
    assert.equal(signal.aborted, true, name);
  }
});

test('an answer in time clears the limit', async () => {
  const timers = mock.timers;
  timers.enable({ apis: ['setTimeout'] });
  try {
    const { fetchOperation } = answering(200, JSON.stringify(ANSWER));
    await fetchCurrentWeather(fetchOperation, WEATHER_API_URL, { timeoutMs: 50 });
    // Nothing is left to fire: ticking past the limit throws nothing anywhere.
    timers.tick(1000);
  } finally {
    timers.reset();
  }
});

test('the demo weather codes: first matching row of seven', () => {
  const cases = [
    [0, '맑음', '\u2600'],
    [1, '구름 있음', '\u2601'],
    [3, '구름 있음', '\u2601'],
    [45, '안개', '\u224B'],
    [48, '안개', '\u224B'],
    [51, '비', '\u2602'],
    [67, '비', '\u2602'],
    [71, '눈', '\u2744'],
    [77, '눈', '\u2744'],
    [80, '소나기', '\u2602'],
    [86, '소나기', '\u2602'],
    [95, '천둥·번개 가능', '\u03DF'],
    [99, '천둥·번개 가능', '\u03DF'],
    [Number.NaN, '천둥·번개 가능', '\u03DF'],
  ];
  for (const [code, label, icon] of cases) {
    assert.deepEqual(weatherCodeInfo(code), { label, icon }, `code ${code}`);
  }
});

test("the lesson's own five-row describeWeather", () => {
  const section = WEATHER_LESSON.layouts.split.files.js.sectionsById.get('js-weather-code');
  const describeWeather = new Function(`${section.lines.join('\n')}\nreturn describeWeather;`)();
  const cases = [
    [0, '맑음'],
    [3, '구름 있음'],
    [45, '비 또는 안개'],
    [67, '비 또는 안개'],
    [71, '눈 또는 소나기'],
    [86, '눈 또는 소나기'],
    [95, '천둥·번개 가능'],
  ];
  for (const [code, label] of cases) assert.equal(describeWeather(code), label, `code ${code}`);
});

test('the texts of the result cells', () => {
  const fetchedAt = new Date(2026, 0, 2, 9, 20, 5);
  const texts = weatherTexts(ANSWER, fetchedAt);
  assert.deepEqual(texts, {
    icon: '\u2601',
    summary: '구름 있음',
    temperature: '-3.4°C',
    feelsLike: '-7.25°C',
    wind: '12 km/h',
    dataTime: '날씨 기준 시각 2026-01-02 09:15',
    fetchedTime: `가져온 시각: ${fetchedAt.toLocaleTimeString('ko-KR', { hour: '2-digit', minute: '2-digit', second: '2-digit' })}`,
  });
  assert.match(texts.fetchedTime, /^가져온 시각: .*09:20:05$/);

  // Units are taken only when they are non-empty texts.
  const units = [
    ['no units', undefined, ['-3.4°C', '-7.25°C', '12 km/h']],
    ['other units', { temperature_2m: '°F', apparent_temperature: 'K', wind_speed_10m: 'm/s' }, ['-3.4°F', '-7.25K', '12 m/s']],
    ['empty, numeric and object units', { temperature_2m: '', apparent_temperature: 5, wind_speed_10m: { a: 1 } }, ['-3.4°C', '-7.25°C', '12 km/h']],
    ['units that is no object', 'mph', ['-3.4°C', '-7.25°C', '12 km/h']],
  ];
  for (const [name, currentUnits, expected] of units) {
    const answer = { current: CURRENT, current_units: currentUnits };
    const { temperature, feelsLike, wind } = weatherTexts(answer, fetchedAt);
    assert.deepEqual([temperature, feelsLike, wind], expected, name);
  }
  // Only the first "T" gives way to a blank.
  assert.equal(weatherTexts({ current: { ...CURRENT, time: '2026-01-02T09:15T' } }, fetchedAt).dataTime, '날씨 기준 시각 2026-01-02 09:15T');
});

test('the lesson files and the address they teach', () => {
  const { single, split } = WEATHER_LESSON.layouts;
  assert.deepEqual(
    Object.values(split.files).map((file) => [file.name, file.lines.length]),
    [['index.html', 41], ['style.css', 110], ['script.js', 40]],
  );
  assert.equal(single.files.html.lines.length, 193);
  const html = split.files.html.sectionsById;
  assert.equal(html.get('html-setup').lines.length, 9);
  assert.equal(single.files.html.sectionsById.get('html-setup').lines.length, 7);
  assert.equal(html.get('html-result').lines.length, 12);
  // One index.html ends the style element with a section of this lab's own name.
  assert.ok(single.files.html.ranges.has('html-style-finish'));
  assert.ok(!single.files.html.ranges.has('html-body-start'));
  assert.equal(single.files.html.sectionsById.get('html-script-start').title, '같은 파일 안에서 JavaScript를 시작해요');

  // The five pieces of API_URL make the address the demo asks.
  const apiUrl = new Function(`${split.files.js.sectionsById.get('js-api-url').lines.join('\n')}\nreturn API_URL;`)();
  assert.equal(apiUrl, WEATHER_API_URL);
  assert.doesNotThrow(() => new Function(WEATHER_SCRIPT_LINES.join('\n')));

  for (const [key, element] of Object.entries(WEATHER_LESSON.elements)) {
    for (const layer of element.layers) {
      assert.ok(single.files.html.ranges.has(layer.sectionId), `${key}: ${layer.sectionId} in index.html`);
      assert.ok(split.files[layer.role].ranges.has(layer.sectionId), `${key}: ${layer.sectionId} in its file`);
    }
  }
});

test('without a document the lab does not start and its modules still load', () => {
  assert.equal(typeof document, 'undefined');
  assert.equal(startWeatherLab(), null);
});
