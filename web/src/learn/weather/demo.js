// @ts-check
// The live weather page inside the lab: the page of the lesson code, built
// into the lesson page's markup. At a press of its button in run mode it asks
// the forecast API once and fills its cells; the cells keep the last good
// answer, a failure only changes the status line. Texts of the answer reach
// the page through textContent alone.
import { setAvailable } from '../availability.js';
import { learnState } from '../state.js';
import { WEATHER_API_URL, fetchCurrentWeather, weatherTexts } from './request.js';

export const WEATHER_STATUS = {
  inspect: '코드 찾기는 버튼 기능을 실행하지 않습니다. 대신 날씨 요청과 관련된 코드를 보여 줍니다.',
  run: '버튼을 누를 때마다 Open-Meteo API에 새로 요청합니다.',
  loading: '인터넷에서 최신 날씨를 가져오는 중입니다...',
  success: '최신 날씨를 가져왔습니다. 기준 시각도 함께 확인해 보세요.',
  error: '날씨를 가져오지 못했습니다. 인터넷 연결을 확인한 뒤 다시 눌러 주세요.',
};

function demoParts(demoPage) {
  const part = (name) => demoPage.querySelector(`#weather-${name}`);
  return {
    icon: part('icon'),
    dataTime: part('data-time'),
    temperature: part('temperature'),
    summary: part('summary'),
    feelsLike: part('feels-like'),
    wind: part('wind'),
    loadButton: part('load-button'),
    status: part('request-status'),
    fetchedTime: part('fetched-time'),
  };
}

function setStatus(parts, state, text) {
  parts.status.dataset.state = state;
  parts.status.textContent = text;
}

export function renderCurrentWeather(demoPage, answer, fetchedAt = new Date()) {
  const parts = demoParts(demoPage);
  const texts = weatherTexts(answer, fetchedAt);
  for (const name of ['icon', 'summary', 'temperature', 'feelsLike', 'wind', 'dataTime', 'fetchedTime']) {
    parts[name].textContent = texts[name];
  }
}

// The demo's part of a mode switch: the status line starts over in each mode.
// A request still on its way finishes and writes its own status.
/**
 * @param {HTMLElement} demoPage
 * @param {string} mode 'inspect' or 'run'
 */
export function showWeatherMode(demoPage, mode) {
  const parts = demoParts(demoPage);
  setStatus(parts, '', mode === 'run' ? WEATHER_STATUS.run : WEATHER_STATUS.inspect);
}

// The load button's handler: one request at a time and only in run mode.
// fetch is looked up when the button is pressed, so a stand-in put in place
// after the page started is the one used.
/**
 * @param {HTMLElement} demoPage
 * @param {() => boolean} isRunning
 * @returns {Promise<void>}
 */
export async function requestWeather(demoPage, isRunning) {
  if (!isRunning() || learnState.weatherRequestRunning) return;
  const parts = demoParts(demoPage);
  learnState.weatherRequestRunning = true;
  setAvailable(parts.loadButton, false);
  setStatus(parts, 'loading', WEATHER_STATUS.loading);
  try {
    const answer = await fetchCurrentWeather((input, init) => globalThis.fetch(input, init), WEATHER_API_URL);
    renderCurrentWeather(demoPage, answer);
    setStatus(parts, 'success', WEATHER_STATUS.success);
  } catch (error) {
    // The pupil reads one plain sentence; the cause is for the developer.
    console.warn('날씨 요청 실패:', error instanceof Error ? error.message : error);
    setStatus(parts, 'error', WEATHER_STATUS.error);
  } finally {
    learnState.weatherRequestRunning = false;
    setAvailable(parts.loadButton, true);
  }
}

/**
 * @param {HTMLElement} demoPage
 * @param {() => boolean} isRunning
 */
export function bindWeatherDemo(demoPage, isRunning) {
  demoParts(demoPage).loadButton.addEventListener('click', () => {
    requestWeather(demoPage, isRunning);
  });
}
