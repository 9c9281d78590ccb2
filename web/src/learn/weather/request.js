// @ts-check
// The weather lab's one request and what the demo makes of its answer,
// without the page: the address, the request with its check, the weather code
// table and the texts of the result cells. Nothing here touches a document, so
// it runs wherever there is none.

export const WEATHER_API_URL =
  'https://api.open-meteo.com/v1/forecast' +
  '?latitude=37.5665&longitude=126.9780' +
  '&current=temperature_2m,apparent_temperature,weather_code,wind_speed_10m' +
  '&timezone=Asia%2FSeoul';

export const WEATHER_HOME_URL = 'https://open-meteo.com/';

// How long a request may take, answer body included, before it counts as
// failed: a stalled answer must not leave the button disabled for good.
export const WEATHER_TIMEOUT_MS = 15000;

const NUMBER_FIELDS = ['temperature_2m', 'apparent_temperature', 'weather_code', 'wind_speed_10m'];

function isFiniteNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

// A usable answer holds `current` with a non-empty time text and the four
// values as real numbers (a numeric text is not one).
function hasWeatherFields(answer) {
  const current = answer?.current;
  if (typeof current !== 'object' || current === null) return false;
  if (typeof current.time !== 'string' || current.time === '') return false;
  return NUMBER_FIELDS.every((field) => isFiniteNumber(current[field]));
}

// Asks `address` through `fetchOperation` (the browser's fetch or a stand-in)
// and gives the parsed answer, or fails. The request is aborted and fails once
// `timeoutMs` has passed, also when a stand-in ignores the abort signal.
/**
 * @param {typeof fetch} fetchOperation
 * @param {string} address
 * @param {{ timeoutMs?: number }} [options]
 * @returns {Promise<any>} the parsed answer
 */
export async function fetchCurrentWeather(fetchOperation, address, { timeoutMs = WEATHER_TIMEOUT_MS } = {}) {
  const controller = new AbortController();
  let timer;
  const limit = new Promise((resolve, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new Error('날씨 요청 시간 초과'));
    }, timeoutMs);
  });
  try {
    const response = await Promise.race([
      fetchOperation(address, { cache: 'no-store', signal: controller.signal }),
      limit,
    ]);
    if (!response.ok) throw new Error(`날씨 요청 실패: ${response.status}`);
    const answer = await Promise.race([response.json(), limit]);
    if (!hasWeatherFields(answer)) throw new Error('날씨 데이터 형식 오류');
    return answer;
  } finally {
    clearTimeout(timer);
  }
}

// The demo's weather code table: the first row whose bound holds wins.
const WEATHER_CODES = [
  { upTo: 0, label: '맑음', icon: '\u2600' },
  { upTo: 3, label: '구름 있음', icon: '\u2601' },
  { upTo: 48, label: '안개', icon: '\u224B' },
  { upTo: 67, label: '비', icon: '\u2602' },
  { upTo: 77, label: '눈', icon: '\u2744' },
  { upTo: 86, label: '소나기', icon: '\u2602' },
];
const STORM = { label: '천둥·번개 가능', icon: '\u03DF' };

/**
 * @param {number} code
 * @returns {{ label: string, icon: string }}
 */
export function weatherCodeInfo(code) {
  const row = code === 0 ? WEATHER_CODES[0] : WEATHER_CODES.slice(1).find((entry) => code <= entry.upTo);
  return row ? { label: row.label, icon: row.icon } : { ...STORM };
}

// A unit text of the answer, used only when it is a non-empty string.
function unitOf(answer, field, fallback) {
  const unit = answer?.current_units?.[field];
  return typeof unit === 'string' && unit !== '' ? unit : fallback;
}

// The texts of the result cells for a checked answer; `fetchedAt` is the
// moment the answer arrived. Numbers are shown as the answer gives them.
export function weatherTexts(answer, fetchedAt) {
  const current = answer.current;
  const info = weatherCodeInfo(Number(current.weather_code));
  const clock = fetchedAt.toLocaleTimeString('ko-KR', { hour: '2-digit', minute: '2-digit', second: '2-digit' });
  return {
    icon: info.icon,
    summary: info.label,
    temperature: `${current.temperature_2m}${unitOf(answer, 'temperature_2m', '°C')}`,
    feelsLike: `${current.apparent_temperature}${unitOf(answer, 'apparent_temperature', '°C')}`,
    wind: `${current.wind_speed_10m} ${unitOf(answer, 'wind_speed_10m', 'km/h')}`,
    dataTime: `날씨 기준 시각 ${String(current.time).replace('T', ' ')}`,
    fetchedTime: `가져온 시각: ${clock}`,
  };
}
