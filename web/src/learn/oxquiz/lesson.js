// @ts-check
// Lesson data of the OX quiz lab: the complete source of a small five-question
// quiz page, cut into sections, and the parts of its demo that point into
// that source.
import { pageBaseCss, standardFraming } from '../framing.js';
import { buildLessonLayouts, codeLayer, linesOf } from '../lesson.js';
import { OX_QUESTIONS } from './questions.js';
import { OXQUIZ_SCRIPT_LINES } from './script.js';

export const OXQUIZ_PAGE_TITLE = '웹 코딩 OX 퀴즈';

const framing = standardFraming({
  pageTitle: OXQUIZ_PAGE_TITLE,
  topic: 'OX 퀴즈',
  bodyStart: { title: '꾸미기 코드를 마치고 퀴즈 화면을 시작해요' },
});

const htmlSections = [
  {
    id: 'html-heading',
    role: 'html',
    title: '퀴즈 제목과 풀이 방법을 적어요',
    summary: 'main 안의 header에 퀴즈의 주제, 제목과 O·X를 고르는 방법을 차례로 적습니다.',
    connection: '푸는 방법을 문제보다 먼저 적어 두면 처음 보는 사람도 무엇을 누를지 압니다.',
    lines: [
      '  <main class="quiz-page">',
      '    <header class="quiz-header">',
      '      <p>웹 코딩 기본 개념</p>',
      '      <h1>OX 퀴즈</h1>',
      '      <span>문장을 읽고 맞으면 O, 틀리면 X를 선택하세요.</span>',
      '    </header>',
    ],
  },
  {
    id: 'html-progress',
    role: 'html',
    title: '현재 문제와 점수를 보여 줄 상태 칸을 만들어요',
    summary: '몇 번째 문제인지와 지금까지의 점수를 보여 줄 글자 칸 두 개를 만듭니다.',
    connection: 'script.js가 문제를 넘기거나 채점할 때마다 두 칸의 글자를 바꿉니다.',
    lines: [
      '    <div class="quiz-status">',
      '      <span id="question-count">1 / 5</span>',
      '      <strong id="quiz-score">0점</strong>',
      '    </div>',
    ],
  },
  {
    id: 'html-question',
    role: 'html',
    title: '문제 문장을 보여 줄 퀴즈 카드를 만들어요',
    summary: '퀴즈 카드를 열고, 첫 번째 문제 문장을 담은 문단을 놓습니다.',
    connection: 'JavaScript가 questions 배열의 현재 문장으로 이 문단의 글자를 바꿉니다.',
    lines: [
      '    <section class="quiz-card">',
      `      <p id="question-text" aria-live="polite">${OX_QUESTIONS[0].text}</p>`,
    ],
  },
  {
    id: 'html-answers',
    role: 'html',
    title: 'O와 X 두 답 버튼을 만들어요',
    summary: '맞다는 O 버튼과 틀리다는 X 버튼을 한 묶음으로 만들고, 화면 낭독기가 읽을 이름을 붙입니다.',
    connection: 'id가 있어서 script.js가 두 버튼을 찾아 누른 답을 채점 함수에 넘깁니다.',
    lines: [
      '      <div id="answer-buttons" class="answer-buttons">',
      '        <button id="o-button" type="button" aria-label="맞다, O 선택">O</button>',
      '        <button id="x-button" type="button" aria-label="틀리다, X 선택">X</button>',
      '      </div>',
    ],
  },
  {
    id: 'html-feedback',
    role: 'html',
    title: '정답 설명과 다음 문제 버튼을 놓아요',
    summary: '채점 결과와 해설을 보여 줄 칸과 다음 문제 버튼을 놓고, 퀴즈 카드와 main을 닫습니다.',
    connection: '다음 버튼은 disabled로 시작해서, 답을 고르기 전에는 문제를 건너뛸 수 없습니다.',
    lines: [
      '      <div id="quiz-feedback" class="quiz-feedback" aria-live="polite">O 또는 X를 선택해 보세요.</div>',
      '      <button id="next-question" type="button" disabled>다음 문제</button>',
      '    </section>',
      '  </main>',
    ],
  },
];

const cssSections = [
  {
    id: 'css-page',
    role: 'css',
    title: '전체 배경과 퀴즈의 최대 너비를 정해요',
    summary: '모든 요소의 크기 계산 방식을 맞추고, 페이지의 여백, 글꼴, 배경색과 퀴즈 카드의 최대 너비를 정합니다.',
    connection: 'index.html의 body와 main.quiz-page가 이 규칙을 받아 화면 가운데 흰 카드가 됩니다.',
    lines: [
      ...pageBaseCss(),
      '.quiz-page {',
      '  width: min(100%, 680px);',
      '  margin: 0 auto;',
      '  padding: 22px;',
      '  border: 1px solid #cbd5e1;',
      '  border-radius: 8px;',
      '  background: white;',
      '}',
    ],
  },
  {
    id: 'css-heading',
    role: 'css',
    title: '제목과 진행 상태를 읽기 쉽게 정리해요',
    summary: '주제 문장은 파란색으로 진하게, 제목은 크게 정하고, 진행 상태 줄은 문제 번호와 점수를 양쪽 끝에 나누어 놓습니다.',
    connection: '점수는 초록색이라 JavaScript가 바꾼 숫자가 눈에 잘 띕니다.',
    lines: [
      '.quiz-header p { margin: 0; color: #1d4ed8; font-weight: 800; }',
      '.quiz-header h1 { margin: 4px 0 6px; font-size: 28px; }',
      '.quiz-header span { color: #475569; }',
      '.quiz-status {',
      '  display: flex;',
      '  justify-content: space-between;',
      '  margin: 18px 0 10px;',
      '  padding: 10px 12px;',
      '  background: #f1f5f9;',
      '}',
      '#quiz-score { color: #047857; }',
    ],
  },
  {
    id: 'css-card',
    role: 'css',
    title: '문제 카드를 고정된 공간에 보여 줘요',
    summary: '퀴즈 카드에 테두리와 여백을 주고, 문제 문장을 크고 진한 글자로 가운데에 놓습니다.',
    connection: '문제 칸의 최소 높이가 있어서 문장이 짧거나 길어도 아래 버튼이 위아래로 움직이지 않습니다.',
    lines: [
      '.quiz-card {',
      '  padding: 20px;',
      '  border: 1px solid #cbd5e1;',
      '  background: white;',
      '}',
      '#question-text {',
      '  display: grid;',
      '  min-height: 82px;',
      '  place-items: center;',
      '  margin: 0;',
      '  font-size: 20px;',
      '  font-weight: 800;',
      '  line-height: 1.55;',
      '  text-align: center;',
      '}',
    ],
  },
  {
    id: 'css-answers',
    role: 'css',
    title: 'O와 X 버튼을 크고 분명하게 만들어요',
    summary: 'O와 X 버튼을 같은 크기로 나란히 놓고 큰 글자로 씁니다. O는 파란색, X는 빨간색이고, 채점 뒤에는 정답과 오답 색이 칠해집니다.',
    connection: 'JavaScript가 버튼에 correct나 wrong 클래스를 붙이면 이 규칙이 초록색이나 빨간색 배경을 보여 줍니다.',
    lines: [
      '.answer-buttons { display: grid; grid-template-columns: 1fr 1fr; gap: 10px; margin-top: 14px; }',
      '.answer-buttons button {',
      '  min-height: 86px;',
      '  border: 2px solid currentColor;',
      '  border-radius: 8px;',
      '  background: white;',
      '  cursor: pointer;',
      '  font-size: 42px;',
      '  font-weight: 900;',
      '}',
      '#o-button { color: #1d4ed8; }',
      '#x-button { color: #be123c; }',
      '#o-button.correct, #x-button.correct { background: #dcfce7; color: #166534; }',
      '#o-button.wrong, #x-button.wrong { background: #fee2e2; color: #991b1b; }',
    ],
  },
  {
    id: 'css-feedback',
    role: 'css',
    title: '채점 안내와 다음 명령의 상태를 꾸며요',
    summary: '해설 칸의 크기와 배경을 정하고, 정답이면 초록색, 오답이면 붉은색으로 바꿉니다. 다음 버튼은 누를 수 없을 때 회색이 됩니다.',
    connection: 'JavaScript가 해설 칸의 클래스와 다음 버튼의 disabled를 바꾸면 이 규칙이 색과 커서를 바꿉니다.',
    lines: [
      '.quiz-feedback { min-height: 58px; margin-top: 12px; padding: 11px; background: #f8fafc; line-height: 1.5; }',
      '.quiz-feedback.correct { background: #ecfdf5; color: #166534; }',
      '.quiz-feedback.wrong { background: #fff1f2; color: #9f1239; }',
      '#next-question {',
      '  width: 100%;',
      '  min-height: 44px;',
      '  margin-top: 10px;',
      '  border: 0;',
      '  border-radius: 6px;',
      '  background: #334155;',
      '  color: white;',
      '  cursor: pointer;',
      '  font-weight: 800;',
      '}',
      '#next-question:disabled { background: #cbd5e1; cursor: not-allowed; }',
    ],
  },
  {
    id: 'css-responsive',
    role: 'css',
    title: '작은 화면에서는 제목과 버튼 크기를 줄여요',
    summary: '화면 너비가 560px 이하이면 여백, 제목과 문제 글자를 줄이고 O·X 버튼도 조금 낮고 작게 만듭니다.',
    connection: '휴대폰처럼 좁은 화면에서도 같은 index.html의 문제와 버튼이 한 화면에 들어옵니다.',
    lines: [
      '@media (max-width: 560px) {',
      '  body { padding: 12px; }',
      '  .quiz-page { padding: 15px; }',
      '  .quiz-header h1 { font-size: 23px; }',
      '  #question-text { font-size: 17px; }',
      '  .answer-buttons button { min-height: 72px; font-size: 36px; }',
      '}',
    ],
  },
];

const scriptLines = linesOf(OXQUIZ_SCRIPT_LINES);

const jsSections = [
  {
    id: 'js-data',
    role: 'js',
    title: '문제, 정답과 설명을 객체 배열로 저장해요',
    summary: '문제마다 문장(text), 정답(answer), 해설(explanation)을 한 객체로 묶고, 다섯 객체를 순서대로 배열에 담습니다.',
    connection: '문제를 더하거나 고칠 때는 이 배열만 바꾸면 화면 코드는 그대로 둘 수 있습니다.',
    lines: scriptLines(1, 7),
  },
  {
    id: 'js-elements',
    role: 'js',
    title: '바꿀 화면 요소와 퀴즈 상태를 준비해요',
    summary: 'querySelector로 상태 칸, 문제, 답 버튼, 해설과 다음 버튼을 찾고, 현재 문제 번호, 점수, 채점 여부, 완료 여부를 변수로 준비합니다.',
    connection: 'answered 값이 있어서 한 문제를 두 번 눌러도 점수가 두 번 오르지 않습니다.',
    lines: scriptLines(8, 20),
  },
  {
    id: 'js-show-question',
    role: 'js',
    title: '현재 문제를 화면에 준비해요',
    summary: '현재 문제 번호와 점수, 문제 문장을 쓰고, 해설 칸과 O·X 버튼을 처음 상태로 되돌린 뒤 다음 버튼을 잠급니다.',
    connection: '마지막 문제에서는 다음 버튼의 글자가 “결과 보기”로 바뀌어 곧 퀴즈가 끝난다는 것을 알려 줍니다.',
    lines: scriptLines(21, 36),
  },
  {
    id: 'js-check-answer',
    role: 'js',
    title: '고른 답을 정답과 비교하고 점수를 계산해요',
    summary: 'if 조건문으로 고른 답이 정답과 같은지 확인해, 맞으면 점수를 1 올리고 틀리면 고른 버튼에 오답 표시를 합니다. 정답 버튼은 언제나 초록색이 됩니다.',
    connection: '채점이 끝나면 O·X 버튼을 잠그고 다음 버튼을 풀어, 같은 문제를 다시 채점하지 않게 합니다.',
    lines: scriptLines(37, 60),
  },
  {
    id: 'js-next',
    role: 'js',
    title: '다음 문제, 결과 화면과 다시 풀기를 처리해요',
    summary: 'showCompletion은 맞힌 개수와 완료 안내를 보여 주고, goNext는 다음 문제로 넘어가거나 마지막에 결과를 보여 주며, 결과 뒤에는 처음부터 다시 풀게 합니다.',
    connection: '다음 버튼 하나가 퀴즈 상태에 따라 다음 문제, 결과 보기, 다시 풀기의 세 가지 일을 합니다.',
    lines: scriptLines(61, 87),
  },
  {
    id: 'js-events',
    role: 'js',
    title: 'O, X와 다음 버튼을 함수에 연결해요',
    summary: 'O 버튼은 true, X 버튼은 false를 checkAnswer에 넘기고, 다음 버튼은 goNext에 연결한 뒤 첫 문제를 보여 줍니다.',
    connection: '화면의 버튼을 누르는 순간 이 연결을 따라 채점이나 문제 넘기기가 실행됩니다.',
    lines: scriptLines(88, 92),
  },
];

export const OXQUIZ_LESSON = {
  key: 'oxquiz',
  treeRoot: 'ox-quiz/',
  roleLabels: {
    html: 'HTML · 문제와 버튼 구조',
    css: 'CSS · 모양과 정답 표시',
    js: 'JavaScript · 정답 판단과 점수',
  },
  layouts: buildLessonLayouts({
    framing,
    html: htmlSections,
    css: cssSections,
    js: jsSections,
    splitDescription: 'index.html, style.css, script.js가 문제, 꾸미기, 채점 기능을 나누어 맡습니다.',
  }),
  elements: {
    page: {
      name: 'OX 퀴즈 전체 화면',
      description:
        'HTML이 문제 문장, O·X 버튼, 점수와 해설 칸을 만들고, CSS가 페이지 배경과 퀴즈 카드의 최대 너비를 정합니다.',
      layers: [codeLayer('html-setup', '문서 시작과 파일 연결'), codeLayer('css-page', '전체 배경과 퀴즈 너비')],
    },
    heading: {
      name: 'OX 퀴즈 제목과 안내',
      description:
        'HTML이 퀴즈 제목과 “맞으면 O, 틀리면 X” 안내를 만들고, CSS가 제목을 안내보다 크고 진하게 표시합니다.',
      layers: [codeLayer('html-heading', '퀴즈 제목과 풀이 안내'), codeLayer('css-heading', '제목 글자와 간격')],
    },
    progress: {
      name: '문제 진행과 점수',
      description: '현재 문제 번호와 맞힌 개수를 JavaScript가 매 단계마다 바꿉니다.',
      layers: [
        codeLayer('html-progress', '문제 번호와 점수 칸'),
        codeLayer('css-heading', '진행 상태 한 줄 배치'),
        codeLayer('js-show-question', '문제 번호와 점수 갱신'),
      ],
    },
    question: {
      name: '현재 문제 문장',
      description: 'HTML은 문제 칸 하나를 만들고 JavaScript가 배열의 현재 문장을 넣습니다.',
      layers: [
        codeLayer('html-question', '문제 문장을 보여 줄 칸'),
        codeLayer('css-card', '문제 카드와 안정적인 높이'),
        codeLayer('js-show-question', '현재 문제 데이터 표시'),
      ],
    },
    answers: {
      name: 'O·X 정답 버튼',
      description:
        '코드 찾기에서는 답을 제출하지 않습니다. 대신 O·X 버튼을 만든 HTML과 사용자가 고른 답을 현재 문제의 정답과 비교하는 JavaScript 조건문을 보여 줍니다.',
      layers: [
        codeLayer('html-answers', 'O와 X 버튼 만들기'),
        codeLayer('css-answers', '두 버튼과 정오답 색'),
        codeLayer('js-check-answer', '고른 답과 정답 비교하기'),
      ],
    },
    feedback: {
      name: '정답·오답 안내',
      description:
        'JavaScript는 정답 여부에 따라 안내 문장을 바꾸고 해설을 넣습니다. CSS는 결과에 맞춰 배경색을 바꿉니다.',
      layers: [
        codeLayer('html-feedback', '채점 결과 안내 칸'),
        codeLayer('css-feedback', '정답과 오답 배경색'),
        codeLayer('js-check-answer', '점수와 해설 갱신'),
      ],
    },
    nextButton: {
      name: '다음 문제·다시 풀기 버튼',
      description: '현재 퀴즈 상태에 따라 다음 문제, 결과 보기 또는 다시 풀기를 실행합니다.',
      layers: [
        codeLayer('html-feedback', '처음에는 비활성화된 다음 버튼'),
        codeLayer('css-feedback', '활성·비활성 버튼 표시'),
        codeLayer('js-next', '다음 문제, 완료와 다시 시작'),
      ],
    },
  },
  initialElement: 'answers',
  initialSection: 'html-answers',
  runTexts: {
    targetLabel: 'OX 퀴즈 실행 가능',
    name: 'O 또는 X를 선택해 문제를 풀어 보세요',
    description: 'JavaScript는 사용자가 고른 답을 한 번만 채점한 뒤 다음 문제 버튼을 사용할 수 있게 바꿉니다.',
  },
};
