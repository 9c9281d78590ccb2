// @ts-check
// The request texts that the AI request builder offers: a short or a detailed
// request for one file or three, and the follow-up for a pupil's sentence.
// Every request starts with the expert role and ends without a line end, so a
// pasted request leaves the chat box's cursor right after the last condition.

export const EXPERT_PREAMBLE =
  '당신은 초등학생이 이해하고 고치기 쉬운 웹페이지를 만드는 웹 개발 전문가입니다. 어려운 기술을 선택하는 일은 당신이 맡고, 학생에게는 화면에서 보이는 기능을 중심으로 설명합니다.';

const SIMPLE_LAYOUT_LINE = {
  single: 'HTML, CSS, JavaScript를 index.html 한 파일에 넣고, 하나의 코드 블록으로 보여 주세요.',
  split: '코드를 index.html, style.css, script.js로 나누고, 파일 이름별 코드 블록으로 보여 주세요.',
};

const DETAILED_LAYOUT_BLOCK = {
  single: [
    '코드를 index.html 한 파일 안에 완성해 주세요.',
    '- HTML, CSS는 <style> 태그 안에, JavaScript는 <script> 태그 안에 넣어 주세요.',
    '- 답변은 index.html 하나의 코드 블록으로만 보여 주세요.',
  ],
  split: [
    '코드를 index.html, style.css, script.js 세 파일로 나누어 주세요.',
    '- index.html에는 화면 내용과 CSS·JavaScript 파일 연결만 넣어 주세요.',
    '- style.css에는 꾸미기와 화면 크기에 따른 배치를 넣어 주세요.',
    '- script.js에는 동작 코드를 넣어 주세요.',
    '- 답변은 파일 이름을 제목으로 쓰고, 파일마다 하나의 코드 블록으로 보여 주세요.',
  ],
};

const CONDITIONS = [
  '- HTML, CSS, JavaScript만 사용하고, 라이브러리나 가입이 필요한 서비스는 사용하지 마세요.',
  '- 코드 안에 한국어 주석을 짧게 넣어 각 부분의 역할을 알려 주세요.',
  '- 사용한 기술 이름은 외워야 할 목록처럼 설명하지 말고, 기능을 찾거나 다시 요청할 때 참고할 말로 3개 이하만 알려 주세요.',
  '- 이미지가 필요한 경우 images/ 폴더의 파일 경로를 사용하고, 없는 이미지 주소를 새로 만들지 마세요.',
  '- 학생이 그대로 붙여넣을 수 있게, 설명은 짧게 하고 완성된 코드 중심으로 답해 주세요.',
];

// Any layout other than `split` is the one-file layout.
function layoutKey(layout) {
  return layout === 'split' ? 'split' : 'single';
}

/** @typedef {import('./subjects.js').PromptSubject} PromptSubject */

/**
 * @param {string} layout 'split', or any other for one file
 * @returns {string}
 */
export function filesPhrase(layout) {
  return layoutKey(layout) === 'split' ? 'index.html, style.css, script.js 세 파일' : 'index.html 한 파일';
}

function openingLines(subject) {
  return [
    EXPERT_PREAMBLE,
    '',
    `초등학생이 읽고 고칠 수 있는 ${subject.title} 웹페이지를 만들어 주세요.`,
    '',
    `만들고 싶은 웹페이지: ${subject.goal}`,
    '',
  ];
}

/**
 * @param {PromptSubject} subject
 * @param {string} layout
 * @returns {string}
 */
export function buildSimplePrompt(subject, layout) {
  return [...openingLines(subject), `파일 구성: ${filesPhrase(layout)}`, SIMPLE_LAYOUT_LINE[layoutKey(layout)]].join('\n');
}

/**
 * @param {PromptSubject} subject
 * @param {string} layout
 * @returns {string}
 */
export function buildDetailedPrompt(subject, layout) {
  return [
    ...openingLines(subject),
    '꼭 넣을 기능:',
    ...subject.features.map((feature) => `- ${feature}`),
    '',
    `파일 구성: ${filesPhrase(layout)}`,
    ...DETAILED_LAYOUT_BLOCK[layoutKey(layout)],
    '',
    '조건:',
    ...CONDITIONS,
  ].join('\n');
}

/**
 * @param {PromptSubject} subject
 * @param {string} layout
 * @param {string} detail 'detailed', or any other for the short request
 * @returns {string}
 */
export function buildPrompt(subject, layout, detail) {
  return detail === 'detailed' ? buildDetailedPrompt(subject, layout) : buildSimplePrompt(subject, layout);
}

/**
 * @param {PromptSubject} subject
 * @param {unknown} text the pupil's sentence
 * @returns {string}
 */
export function buildFollowUpMessage(subject, text) {
  return [
    `지금 만든 ${subject.title} 웹페이지에서 ${String(text).trim()}`,
    '기존에 잘 작동하는 부분은 유지하고, 바뀐 파일과 코드만 알려 주세요.',
  ].join('\n');
}
