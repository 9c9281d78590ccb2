// @ts-check
// The two starters of a new project. Every starter file starts empty, so
// that the code a pupil pastes in goes in cleanly.
export const STARTER_TEMPLATES = Object.freeze({
  single: Object.freeze({
    title: '쉬운 시작',
    badge: '추천',
    summary: 'index.html 하나만 만들어요.',
    detail: '처음에는 웹페이지의 시작 파일부터 이해하기 좋습니다.',
    files: Object.freeze(['index.html']),
  }),
  split: Object.freeze({
    title: '나누어 시작',
    badge: '수업용',
    summary: 'index.html, style.css, script.js 세 파일을 만들어요.',
    detail: '꾸미기와 움직임을 따로 나누어 연습할 때 좋습니다.',
    files: Object.freeze(['index.html', 'style.css', 'script.js']),
  }),
});

// The files map of a starter: each name with empty text, in the starter's order.
/**
 * @param {string} key the starter's key
 * @returns {Record<string, string>}
 */
export function starterFiles(key) {
  /** @type {Record<string, string>} */
  const files = {};
  for (const name of STARTER_TEMPLATES[key].files) files[name] = '';
  return files;
}

// How the created-project notice describes each file.
/**
 * @param {string} name
 * @returns {string}
 */
export function starterFileDescription(name) {
  if (name === 'index.html') return '웹페이지의 시작 파일';
  if (name === 'style.css') return '꾸미기를 나누어 적는 파일';
  if (name === 'script.js') return '움직임을 나누어 적는 파일';
  return '새 빈 파일';
}
