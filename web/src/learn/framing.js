// @ts-check
// What every standard lab's page shares: the framing sections (the start of
// the document, with the page title, and its end, in the variant for one
// index.html and the variant for three files) and the first lines of its
// stylesheet.
import { FRAMING_IDS } from './lesson.js';

const [SETUP, BODY_START, SCRIPT_START, FINISH] = FRAMING_IDS;

function headLines(pageTitle) {
  return [
    '<!DOCTYPE html>',
    '<html lang="ko">',
    '<head>',
    '  <meta charset="UTF-8">',
    '  <meta name="viewport" content="width=device-width, initial-scale=1.0">',
    `  <title>${pageTitle}</title>`,
  ];
}

// The object particle after a word: 을 after a final consonant, 를 after a vowel.
/** @param {string} word */
function objectParticle(word) {
  const code = word.charCodeAt(word.length - 1) - 0xac00;
  const hangul = code >= 0 && code < 11172;
  return hangul && code % 28 !== 0 ? '을' : '를';
}

// topic: what the page is ("시간표"), which names the two html-setup
// variants; setupTitles where a lab words them its own way.
// bodyStart: { id, title } where a lab names or titles the section that ends
// the style element its own way; scriptStartTitle likewise.
/**
 * @param {object} texts
 * @param {string} texts.pageTitle
 * @param {string} [texts.topic]
 * @param {{ split: string, single: string }} [texts.setupTitles]
 * @param {{ id?: string, title?: string }} [texts.bodyStart]
 * @param {string} [texts.scriptStartTitle]
 * @returns {import('./lesson.js').LessonFraming}
 */
export function standardFraming({ pageTitle, topic = '', setupTitles, bodyStart = {}, scriptStartTitle }) {
  setupTitles ??= {
    split: `${topic} 웹페이지를 시작해요`,
    single: `index.html 하나로 ${topic}${objectParticle(topic)} 시작해요`,
  };
  return {
    setupSplit: {
      id: SETUP,
      role: 'html',
      title: setupTitles.split,
      summary: '문서의 종류와 언어, 글자 인코딩, 화면 크기 설정과 제목을 적고 style.css를 연결합니다.',
      connection: 'link 줄이 있어야 브라우저가 style.css에 적은 꾸미기 규칙을 이 페이지에 적용합니다.',
      lines: [...headLines(pageTitle), '  <link rel="stylesheet" href="style.css">', '</head>', '<body>'],
    },
    setupSingle: {
      id: SETUP,
      role: 'html',
      title: setupTitles.single,
      summary: '문서의 종류와 언어, 글자 인코딩, 화면 크기 설정과 제목을 적은 뒤 style 태그를 엽니다.',
      connection: 'style 태그 안에 적은 CSS가 같은 파일 아래쪽의 HTML 화면을 꾸밉니다.',
      lines: [...headLines(pageTitle), '  <style>'],
    },
    bodyStart: {
      id: bodyStart.id ?? BODY_START,
      role: 'html',
      title: bodyStart.title ?? '꾸미기 코드를 마치고 화면 내용을 시작해요',
      summary: 'style 태그와 head를 닫고, 화면에 보일 내용을 담는 body를 엽니다.',
      connection: '여기부터 적은 HTML이 브라우저 화면에 차례대로 나타납니다.',
      lines: ['  </style>', '</head>', '<body>'],
    },
    scriptStart: {
      id: SCRIPT_START,
      role: 'html',
      title: scriptStartTitle ?? '같은 파일 안에서 JavaScript 작성을 시작해요',
      summary: '화면 내용을 다 적은 뒤 script 태그를 엽니다.',
      connection: 'script가 HTML 뒤에 있어서 JavaScript가 이미 만들어진 화면 요소를 바로 찾을 수 있습니다.',
      lines: ['  <script>'],
    },
    finishSingle: {
      id: FINISH,
      role: 'html',
      title: 'JavaScript와 HTML 문서를 닫아요',
      summary: 'script 태그, body와 html 문서를 차례로 닫습니다.',
      connection: '여는 태그마다 닫는 태그가 짝을 이루어야 브라우저가 문서의 끝을 바르게 압니다.',
      lines: ['  </script>', '</body>', '</html>'],
    },
    finishSplit: {
      id: FINISH,
      role: 'html',
      title: 'script.js를 연결하고 문서를 닫아요',
      summary: 'script.js를 불러오는 script 태그를 놓고 body와 html 문서를 닫습니다.',
      connection: 'script 태그가 화면 내용 뒤에 있어서 script.js가 실행될 때 필요한 화면 요소가 모두 준비되어 있습니다.',
      lines: ['  <script src="script.js"></script>', '</body>', '</html>'],
    },
  };
}

// The first rules of a lab page's stylesheet: sizes that include the border,
// and the page's margin, font, background and text colour.
export function pageBaseCss(background = '#eef2f7') {
  return [
    '* { box-sizing: border-box; }',
    '',
    'body {',
    '  margin: 0;',
    '  padding: 24px;',
    '  font-family: system-ui, sans-serif;',
    `  background: ${background};`,
    '  color: #172033;',
    '}',
    '',
  ];
}
