// @ts-check
// The seven examples of the lesson page, in tab order, with the address hash
// and the disclosure title of each.
export const EXAMPLE_KEYS = ['timetable', 'picker', 'oxquiz', 'lumita', 'todo', 'weather', 'bounce'];

export const DEFAULT_EXAMPLE = 'timetable';

export const EXAMPLE_HASHES = {
  timetable: '#timetable-example',
  picker: '#random-picker-example',
  oxquiz: '#ox-quiz-example',
  lumita: '#lumitaro-example',
  todo: '#todo-board-example',
  weather: '#weather-api-example',
  bounce: '#bounce-example',
};

export const EXAMPLE_TITLES = {
  timetable: '우리 반 시간표 자세히 살펴보기',
  picker: '랜덤 번호 뽑기 자세히 살펴보기',
  oxquiz: 'OX 퀴즈 자세히 살펴보기',
  lumita: '루미타 소개 자세히 살펴보기',
  todo: '오늘 할 일 보드 자세히 살펴보기',
  weather: '서울 날씨 확인 자세히 살펴보기',
  bounce: '바운스볼 자세히 살펴보기',
};

// Older addresses of the introduction example still lead to it.
const HASH_ALIASES = {
  '#lumita-example': 'lumita',
  '#profile-example': 'lumita',
};

/**
 * @param {string} key
 * @returns {boolean}
 */
export function isExampleKey(key) {
  return EXAMPLE_KEYS.includes(key);
}

// The example an address hash names; any other hash, or none, gives the first.
/**
 * @param {string} hash
 * @returns {string}
 */
export function exampleForHash(hash) {
  for (const key of EXAMPLE_KEYS) {
    if (EXAMPLE_HASHES[key] === hash) return key;
  }
  return Object.hasOwn(HASH_ALIASES, hash) ? HASH_ALIASES[hash] : DEFAULT_EXAMPLE;
}
