// @ts-check
// Lesson data of the random picker lab: the complete source of a small page
// that draws pupils' numbers without repeats, cut into sections, and the
// parts of its demo that point into that source.
import { pageBaseCss, standardFraming } from '../framing.js';
import { buildLessonLayouts, codeLayer, linesOf } from '../lesson.js';
import { PICKER_SCRIPT_LINES } from './script.js';

export const PICKER_PAGE_TITLE = '랜덤 발표자 번호 뽑기';

const framing = standardFraming({
  pageTitle: PICKER_PAGE_TITLE,
  topic: '번호 뽑기',
});

const htmlSections = [
  {
    id: 'html-heading',
    role: 'html',
    title: '도구의 제목과 특징을 적어요',
    summary: 'main 안의 header에 도구의 목적, 제목과 같은 번호가 다시 나오지 않는다는 설명을 차례로 적습니다.',
    connection: 'HTML에 적은 순서대로 화면에서 읽히므로, 목적 → 제목 → 특징 순서로 도구를 소개합니다.',
    lines: [
      '  <main class="picker-page">',
      '    <header class="picker-header">',
      '      <p>발표 순서를 공정하게</p>',
      '      <h1>랜덤 발표자 번호 뽑기</h1>',
      '      <span>한 번 뽑힌 번호는 다시 나오지 않아요.</span>',
      '    </header>',
    ],
  },
  {
    id: 'html-controls',
    role: 'html',
    title: '학생 수 입력과 두 명령 버튼을 만들어요',
    summary: '1부터 40까지 숫자를 받는 학생 수 입력 칸과 번호 뽑기, 처음부터 버튼을 만듭니다.',
    connection: 'id가 있어서 script.js가 입력 칸과 두 버튼을 찾아 값을 읽고 클릭 기능을 연결합니다.',
    lines: [
      '    <section class="picker-controls" aria-label="번호 뽑기 설정과 실행">',
      '      <label>',
      '        <span>학생 수</span>',
      '        <input id="student-count" type="number" min="1" max="40" value="24">',
      '      </label>',
      '      <div class="picker-actions">',
      '        <button id="draw-button" type="button">번호 뽑기</button>',
      '        <button id="reset-button" type="button">처음부터</button>',
      '      </div>',
      '    </section>',
    ],
  },
  {
    id: 'html-result',
    role: 'html',
    title: '뽑힌 번호와 상태 문장을 보여 줄 칸을 만들어요',
    summary: '뽑힌 번호를 크게 보여 줄 칸과 지금 상태를 알려 주는 문장 칸을 만듭니다. 처음에는 물음표가 보입니다.',
    connection: 'aria-live가 있어서 JavaScript가 번호와 문장을 바꾸면 화면 낭독기도 새 결과를 읽어 줍니다.',
    lines: [
      '    <section class="picker-result" aria-live="polite">',
      '      <span>뽑힌 번호</span>',
      '      <strong id="result-number">?</strong>',
      '      <p id="result-message">번호 뽑기 버튼을 눌러 보세요.</p>',
      '    </section>',
    ],
  },
  {
    id: 'html-history',
    role: 'html',
    title: '남은 번호 수와 뽑힌 기록을 놓아요',
    summary: '남은 번호의 개수와, 뽑힌 번호를 순서대로 쌓을 목록을 만듭니다. 아직 뽑지 않았을 때의 안내가 첫 항목입니다.',
    connection: 'JavaScript가 번호를 뽑을 때마다 ol 안의 항목을 다시 만들고 남은 개수를 바꿉니다.',
    lines: [
      '    <section class="picker-history">',
      '      <div>',
      '        <h2>뽑힌 번호 기록</h2>',
      '        <p>남은 번호 <strong id="remaining-count">24</strong>개</p>',
      '      </div>',
      '      <ol id="history-list" class="picker-history-list" aria-label="뽑힌 번호 순서">',
      '        <li class="picker-empty">아직 뽑힌 번호가 없습니다.</li>',
      '      </ol>',
      '    </section>',
      '  </main>',
    ],
  },
];

const cssSections = [
  {
    id: 'css-page',
    role: 'css',
    title: '전체 화면의 글꼴, 배경과 도구 너비를 정해요',
    summary: '모든 요소의 크기 계산 방식을 맞추고, 페이지의 여백, 글꼴, 배경색과 도구 카드의 최대 너비를 정합니다.',
    connection: 'index.html의 body와 main.picker-page가 이 규칙을 받아 화면 가운데 흰 카드가 됩니다.',
    lines: [
      ...pageBaseCss(),
      '.picker-page {',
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
    title: '제목의 크기와 설명 간격을 정해요',
    summary: '목적 문장은 청록색으로 진하게, 제목은 크게, 특징 설명은 작은 회색 글자로 정합니다.',
    connection: '같은 header 안의 세 글자가 크기와 색으로 중요도를 나누어 보여 줍니다.',
    lines: [
      '.picker-header p { margin: 0; color: #0f766e; font-weight: 800; }',
      '.picker-header h1 { margin: 4px 0 6px; font-size: 28px; }',
      '.picker-header span { color: #475569; font-size: 14px; }',
    ],
  },
  {
    id: 'css-controls',
    role: 'css',
    title: '입력창과 버튼을 한 줄에 정리해요',
    summary: 'grid로 학생 수 입력 칸과 버튼 묶음을 한 줄에 나누어 놓고, 입력 칸의 크기와 테두리를 정합니다.',
    connection: 'index.html의 label과 #student-count가 이 규칙으로 버튼과 같은 높이의 입력 칸이 됩니다.',
    lines: [
      '.picker-controls {',
      '  display: grid;',
      '  grid-template-columns: minmax(120px, 0.7fr) minmax(240px, 1.3fr);',
      '  gap: 10px;',
      '  margin: 18px 0;',
      '}',
      '.picker-controls label { display: grid; gap: 5px; color: #475569; font-weight: 800; }',
      '#student-count {',
      '  width: 100%;',
      '  height: 44px;',
      '  padding: 8px 10px;',
      '  border: 1px solid #94a3b8;',
      '  border-radius: 6px;',
      '  font: inherit;',
      '}',
    ],
  },
  {
    id: 'css-buttons',
    role: 'css',
    title: '뽑기와 초기화 버튼의 중요도를 구분해요',
    summary: '두 버튼을 같은 크기로 나란히 놓고, 번호 뽑기는 진한 초록색, 처음부터는 흰색으로 칠합니다.',
    connection: '자주 누르는 주요 명령은 진하게, 가끔 쓰는 초기화는 연하게 보여 실수로 누르는 일을 줄입니다.',
    lines: [
      '.picker-actions { display: grid; grid-template-columns: 1fr 1fr; gap: 8px; align-items: end; }',
      '.picker-actions button {',
      '  min-height: 44px;',
      '  border: 1px solid #047857;',
      '  border-radius: 6px;',
      '  cursor: pointer;',
      '  font-weight: 800;',
      '}',
      '#draw-button { background: #047857; color: white; }',
      '#reset-button { background: white; color: #065f46; }',
    ],
  },
  {
    id: 'css-result',
    role: 'css',
    title: '뽑힌 번호를 큰 원 안에 보여 줘요',
    summary: '결과 칸을 연한 주황 배경의 가운데 정렬 칸으로 만들고, 뽑힌 번호를 주황색 큰 원 안에 크게 씁니다.',
    connection: 'JavaScript가 #result-number의 글자를 바꾸면 이 원 안에 새 번호가 나타납니다.',
    lines: [
      '.picker-result {',
      '  display: grid;',
      '  min-height: 220px;',
      '  place-items: center;',
      '  gap: 8px;',
      '  border: 1px solid #fed7aa;',
      '  border-radius: 8px;',
      '  background: #fff7ed;',
      '  text-align: center;',
      '}',
      '.picker-result span { color: #9a3412; font-weight: 800; }',
      '#result-number {',
      '  display: grid;',
      '  width: 104px;',
      '  height: 104px;',
      '  place-items: center;',
      '  border-radius: 50%;',
      '  background: #ea580c;',
      '  color: white;',
      '  font-size: 48px;',
      '}',
      '#result-message { margin: 0; color: #7c2d12; }',
    ],
  },
  {
    id: 'css-history',
    role: 'css',
    title: '기록 번호를 작은 칩으로 차례대로 놓아요',
    summary: '기록 칸의 제목과 남은 개수를 양쪽에 놓고, 뽑힌 번호마다 작은 파란 원 모양의 칩으로 줄지어 보여 줍니다.',
    connection: 'JavaScript가 만든 li 항목마다 이 규칙이 적용되어 번호 칩이 됩니다. 안내 문장 항목은 칩이 되지 않습니다.',
    lines: [
      '.picker-history { margin-top: 14px; padding: 14px; border: 1px solid #cbd5e1; border-radius: 8px; }',
      '.picker-history > div { display: flex; justify-content: space-between; gap: 12px; }',
      '.picker-history h2, .picker-history p { margin: 0; font-size: 14px; }',
      '.picker-history-list {',
      '  display: flex;',
      '  flex-wrap: wrap;',
      '  gap: 7px;',
      '  min-height: 34px;',
      '  margin: 10px 0 0;',
      '  padding: 0;',
      '  list-style: none;',
      '}',
      '.picker-history-list li:not(.picker-empty) { display: grid; width: 32px; height: 32px; place-items: center; border-radius: 50%; background: #dbeafe; color: #1e40af; font-weight: 800; }',
      '.picker-empty { color: #64748b; font-size: 13px; }',
    ],
  },
  {
    id: 'css-responsive',
    role: 'css',
    title: '작은 화면에서는 입력과 버튼을 세로로 놓아요',
    summary: '화면 너비가 560px 이하이면 여백과 제목 크기를 줄이고, 입력 칸과 버튼 묶음을 위아래로 쌓습니다.',
    connection: '휴대폰처럼 좁은 화면에서도 같은 index.html이 누르기 편한 배치로 바뀝니다.',
    lines: [
      '@media (max-width: 560px) {',
      '  body { padding: 12px; }',
      '  .picker-page { padding: 15px; }',
      '  .picker-header h1 { font-size: 23px; }',
      '  .picker-controls { grid-template-columns: 1fr; }',
      '}',
    ],
  },
];

const scriptLines = linesOf(PICKER_SCRIPT_LINES);

const jsSections = [
  {
    id: 'js-elements',
    role: 'js',
    title: '입력과 바꿀 화면 요소를 JavaScript에 연결해요',
    summary: 'querySelector로 입력 칸, 두 버튼, 결과와 기록 칸을 찾고, 남은 번호와 뽑힌 번호를 담을 빈 배열 두 개를 준비합니다.',
    connection: 'index.html의 id가 여기 적힌 선택자와 같아야 JavaScript가 화면 요소를 찾을 수 있습니다.',
    lines: scriptLines(1, 10),
  },
  {
    id: 'js-create-numbers',
    role: 'js',
    title: '학생 수만큼 번호 배열을 만들어요',
    summary: '입력한 학생 수를 숫자로 바꿔 1~40 안으로 맞추고, 숫자가 아니면 24를 씁니다. 그 수만큼 1부터 차례로 번호 배열을 만듭니다.',
    connection: '입력 칸에 50이나 빈칸을 넣어도 이 함수가 쓸 수 있는 학생 수로 고쳐 줍니다.',
    lines: scriptLines(11, 19),
  },
  {
    id: 'js-render-history',
    role: 'js',
    title: '뽑힌 번호 기록을 화면에 다시 그려요',
    summary: '기록 목록을 비운 뒤, 뽑힌 번호가 없으면 안내 문장을, 있으면 번호마다 li 칩을 하나씩 만들어 넣습니다.',
    connection: 'pickedNumbers 배열을 하나씩 읽어 같은 모양의 칩을 만들기 때문에 번호가 늘어나도 같은 코드로 그립니다.',
    lines: scriptLines(20, 35),
  },
  {
    id: 'js-reset',
    role: 'js',
    title: '학생 수에 맞춰 번호 뽑기를 처음 상태로 돌려요',
    summary: '학생 수를 다시 읽어 입력 칸에 적고, 남은 번호를 1부터 새로 만들고 기록을 비운 뒤 결과 칸을 물음표로 돌립니다.',
    connection: '처음부터 버튼과 학생 수 변경이 모두 이 함수를 불러 화면과 배열을 함께 처음 상태로 맞춥니다.',
    lines: scriptLines(36, 45),
  },
  {
    id: 'js-draw',
    role: 'js',
    title: '남은 번호 중 하나를 무작위로 뽑아요',
    summary: '남은 번호가 없으면 안내만 바꿉니다. 남아 있으면 Math.random으로 한 자리를 골라 그 번호를 빼내 기록 맨 앞에 넣고 화면을 바꿉니다.',
    connection: 'splice로 뽑은 번호를 남은 번호 배열에서 빼기 때문에 같은 번호가 다시 나오지 않습니다.',
    lines: scriptLines(46, 59),
  },
  {
    id: 'js-events',
    role: 'js',
    title: '버튼과 학생 수 변경을 알맞은 함수에 연결해요',
    summary: '번호 뽑기 버튼은 drawNumber에, 처음부터 버튼과 학생 수 변경은 resetPicker에 연결하고, 마지막 줄에서 처음 상태를 준비합니다.',
    connection: '화면의 버튼을 누르거나 학생 수를 바꾸는 순간 이 연결을 따라 위의 함수가 실행됩니다.',
    lines: scriptLines(60, 64),
  },
];

export const PICKER_LESSON = {
  key: 'picker',
  treeRoot: 'random-picker/',
  roleLabels: {
    html: 'HTML · 내용과 입력 요소',
    css: 'CSS · 모양과 배치',
    js: 'JavaScript · 무작위 선택 기능',
  },
  layouts: buildLessonLayouts({ framing, html: htmlSections, css: cssSections, js: jsSections }),
  elements: {
    page: {
      name: '랜덤 번호 뽑기 전체 화면',
      description:
        'HTML이 학생 수 입력 칸, 번호 뽑기 버튼, 결과와 기록 칸을 만들고, CSS가 페이지 배경과 도구의 최대 너비를 정합니다.',
      layers: [codeLayer('html-setup', '문서 시작과 파일 연결'), codeLayer('css-page', '전체 배경과 도구 너비')],
    },
    heading: {
      name: '번호 뽑기 제목과 설명',
      description:
        'HTML이 “랜덤 발표자 번호 뽑기” 제목과 중복 방지 설명을 만들고, CSS가 제목을 설명보다 크고 진하게 표시합니다.',
      layers: [codeLayer('html-heading', '제목과 중복 방지 설명'), codeLayer('css-heading', '제목 크기와 글자 간격')],
    },
    studentCount: {
      name: '학생 수 입력창',
      description: '코드 찾기는 학생 수를 바꾸지 않습니다. 대신 입력 범위를 정하고 값을 읽는 코드를 보여 줍니다.',
      layers: [
        codeLayer('html-controls', '1~40 숫자 입력 만들기'),
        codeLayer('css-controls', '입력창 크기와 배치'),
        codeLayer('js-create-numbers', '입력값 확인과 번호 배열 생성'),
      ],
    },
    drawButton: {
      name: '번호 뽑기 버튼',
      description:
        '코드 찾기에서는 번호를 뽑지 않습니다. 대신 번호 뽑기 버튼을 만든 HTML과 남은 번호 배열에서 한 번호를 무작위로 고르는 JavaScript를 보여 줍니다.',
      layers: [
        codeLayer('html-controls', '번호 뽑기 버튼 만들기'),
        codeLayer('css-buttons', '주요 명령 버튼 꾸미기'),
        codeLayer('js-draw', '중복 없이 무작위 번호 꺼내기'),
      ],
    },
    resetButton: {
      name: '처음부터 버튼',
      description: 'JavaScript는 처음부터 버튼을 누르면 학생 수에 맞춰 번호 목록을 다시 만들고 결과와 기록을 비웁니다.',
      layers: [
        codeLayer('html-controls', '처음부터 버튼 만들기'),
        codeLayer('css-buttons', '보조 명령 버튼 꾸미기'),
        codeLayer('js-reset', '번호와 화면을 처음 상태로 되돌리기'),
      ],
    },
    result: {
      name: '뽑힌 번호 결과',
      description: 'HTML이 결과 칸을 만들고 JavaScript가 뽑힌 번호와 안내 문장을 바꿉니다.',
      layers: [
        codeLayer('html-result', '결과 번호와 안내 문장'),
        codeLayer('css-result', '큰 원과 결과 영역 꾸미기'),
        codeLayer('js-draw', '결과 번호와 남은 개수 갱신'),
      ],
    },
    history: {
      name: '남은 번호와 뽑힌 기록',
      description: 'JavaScript는 기록 배열의 번호마다 작은 칩을 만들고 남은 번호 수도 함께 보여 줍니다.',
      layers: [
        codeLayer('html-history', '남은 개수와 기록 영역'),
        codeLayer('css-history', '기록 번호 칩 배치'),
        codeLayer('js-render-history', '기록 배열을 화면 요소로 만들기'),
      ],
    },
  },
  initialElement: 'drawButton',
  initialSection: 'html-controls',
  runTexts: {
    targetLabel: '번호 뽑기 실행 가능',
    name: '학생 수를 정하고 번호를 뽑아 보세요',
    description: '한 번 뽑힌 번호는 기록으로 이동해 같은 번호가 다시 나오지 않습니다.',
  },
};
