// The data and texts under the labs: every example has a well-formed check
// quiz and request subject, and the requests come out line for line.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  EXPERT_PREAMBLE,
  buildFollowUpMessage,
  buildPrompt,
  filesPhrase,
} from '../../src/learn/check/prompts.js';
import { CHECK_QUIZZES } from '../../src/learn/check/quizzes.js';
import { PROMPT_SUBJECTS } from '../../src/learn/check/subjects.js';
import { EXAMPLE_KEYS } from '../../src/learn/examples.js';
import { QUIZ_SITE_ADDRESS } from '../../src/learn/quiz-site.js';

const nonEmpty = (text) => typeof text === 'string' && text.trim() === text && text.length > 0;

test('every example has a check of three questions with three choices and one right answer', () => {
  assert.deepEqual(Object.keys(CHECK_QUIZZES).sort(), [...EXAMPLE_KEYS].sort());
  for (const [key, set] of Object.entries(CHECK_QUIZZES)) {
    assert.ok(nonEmpty(set.title) && set.title.endsWith('점검'), key);
    assert.ok(nonEmpty(set.description), key);
    assert.equal(set.questions.length, 3, key);
    for (const [index, question] of set.questions.entries()) {
      const where = `${key} question ${index + 1}`;
      assert.deepEqual(Object.keys(question), ['prompt', 'choices', 'correctIndex', 'explanation'], where);
      assert.ok(nonEmpty(question.prompt), where);
      assert.equal(question.choices.length, 3, where);
      assert.ok(question.choices.every(nonEmpty), where);
      assert.equal(new Set(question.choices).size, 3, where);
      assert.ok([0, 1, 2].includes(question.correctIndex), where);
      assert.ok(nonEmpty(question.explanation), where);
    }
    assert.match(set.questions[2].prompt, /가장 분명한 요청/, key);
  }
});

test('every example has a request subject with three features and three follow-ups', () => {
  assert.deepEqual(Object.keys(PROMPT_SUBJECTS).sort(), [...EXAMPLE_KEYS].sort());
  for (const [key, subject] of Object.entries(PROMPT_SUBJECTS)) {
    assert.deepEqual(Object.keys(subject), ['title', 'goal', 'features', 'followUps'], key);
    assert.ok(nonEmpty(subject.title) && nonEmpty(subject.goal), key);
    assert.equal(subject.features.length, 3, key);
    assert.equal(subject.followUps.length, 3, key);
    assert.ok([...subject.features, ...subject.followUps].every(nonEmpty), key);
  }
});

test('the introduction example names the quiz site from its one setting', () => {
  assert.equal(
    CHECK_QUIZZES.lumita.questions[0].prompt,
    `글이나 이미지를 눌렀을 때 ${QUIZ_SITE_ADDRESS}으로 이동하게 하려면 무엇을 정해야 할까요?`,
  );
  assert.equal(PROMPT_SUBJECTS.lumita.features[2], `이전, 일시정지, 다음 버튼과 ${QUIZ_SITE_ADDRESS} 링크 만들기`);
});

const TIMETABLE = PROMPT_SUBJECTS.timetable;
const OPENING = [
  EXPERT_PREAMBLE,
  '',
  '초등학생이 읽고 고칠 수 있는 우리 반 시간표 웹페이지를 만들어 주세요.',
  '',
  `만들고 싶은 웹페이지: ${TIMETABLE.goal}`,
  '',
];
const CONDITIONS = [
  '조건:',
  '- HTML, CSS, JavaScript만 사용하고, 라이브러리나 가입이 필요한 서비스는 사용하지 마세요.',
  '- 코드 안에 한국어 주석을 짧게 넣어 각 부분의 역할을 알려 주세요.',
  '- 사용한 기술 이름은 외워야 할 목록처럼 설명하지 말고, 기능을 찾거나 다시 요청할 때 참고할 말로 3개 이하만 알려 주세요.',
  '- 이미지가 필요한 경우 images/ 폴더의 파일 경로를 사용하고, 없는 이미지 주소를 새로 만들지 마세요.',
  '- 학생이 그대로 붙여넣을 수 있게, 설명은 짧게 하고 완성된 코드 중심으로 답해 주세요.',
];
const FEATURES = [
  '꼭 넣을 기능:',
  '- 요일과 교시가 가로세로로 잘 보이는 시간표 만들기',
  '- 요일 버튼을 누르면 선택한 요일의 수업 칸과 요약을 함께 바꾸기',
  '- 처음에는 월요일이 선택된 상태로 보이기',
  '',
];

test('the requests, line for line, for each detail and file layout', () => {
  const cases = [
    {
      detail: 'simple',
      layout: 'single',
      lines: [
        ...OPENING,
        '파일 구성: index.html 한 파일',
        'HTML, CSS, JavaScript를 index.html 한 파일에 넣고, 하나의 코드 블록으로 보여 주세요.',
      ],
    },
    {
      detail: 'simple',
      layout: 'split',
      lines: [
        ...OPENING,
        '파일 구성: index.html, style.css, script.js 세 파일',
        '코드를 index.html, style.css, script.js로 나누고, 파일 이름별 코드 블록으로 보여 주세요.',
      ],
    },
    {
      detail: 'detailed',
      layout: 'single',
      lines: [
        ...OPENING,
        ...FEATURES,
        '파일 구성: index.html 한 파일',
        '코드를 index.html 한 파일 안에 완성해 주세요.',
        '- HTML, CSS는 <style> 태그 안에, JavaScript는 <script> 태그 안에 넣어 주세요.',
        '- 답변은 index.html 하나의 코드 블록으로만 보여 주세요.',
        '',
        ...CONDITIONS,
      ],
    },
    {
      detail: 'detailed',
      layout: 'split',
      lines: [
        ...OPENING,
        ...FEATURES,
        '파일 구성: index.html, style.css, script.js 세 파일',
        '코드를 index.html, style.css, script.js 세 파일로 나누어 주세요.',
        '- index.html에는 화면 내용과 CSS·JavaScript 파일 연결만 넣어 주세요.',
        '- style.css에는 꾸미기와 화면 크기에 따른 배치를 넣어 주세요.',
        '- script.js에는 동작 코드를 넣어 주세요.',
        '- 답변은 파일 이름을 제목으로 쓰고, 파일마다 하나의 코드 블록으로 보여 주세요.',
        '',
        ...CONDITIONS,
      ],
    },
  ];
  const counts = {};
  for (const { detail, layout, lines } of cases) {
    const prompt = buildPrompt(TIMETABLE, layout, detail);
    assert.equal(prompt, lines.join('\n'), `${detail} ${layout}`);
    assert.ok(!prompt.endsWith('\n'), `${detail} ${layout}`);
    counts[`${detail} ${layout}`] = prompt.split('\n').length;
  }
  assert.deepEqual(counts, { 'simple single': 8, 'simple split': 8, 'detailed single': 22, 'detailed split': 24 });
});

test('switching the simple request to three files changes only its last two lines', () => {
  const single = buildPrompt(TIMETABLE, 'single', 'simple').split('\n');
  const split = buildPrompt(TIMETABLE, 'split', 'simple').split('\n');
  assert.deepEqual(
    single.map((line, index) => line !== split[index]),
    [false, false, false, false, false, false, true, true],
  );
});

test('the files phrase: three files for split, one file for anything else', () => {
  assert.equal(filesPhrase('split'), 'index.html, style.css, script.js 세 파일');
  for (const layout of ['single', '', undefined, 'SPLIT']) assert.equal(filesPhrase(layout), 'index.html 한 파일', String(layout));
  assert.equal(buildPrompt(TIMETABLE, 'unknown', 'unknown'), buildPrompt(TIMETABLE, 'single', 'simple'));
});

test('every example gets a request that names it and lists its own features', () => {
  for (const [key, subject] of Object.entries(PROMPT_SUBJECTS)) {
    const prompt = buildPrompt(subject, 'single', 'detailed');
    assert.ok(prompt.startsWith(`${EXPERT_PREAMBLE}\n\n초등학생이 읽고 고칠 수 있는 ${subject.title} 웹페이지를`), key);
    for (const feature of subject.features) assert.ok(prompt.includes(`\n- ${feature}\n`), `${key}: ${feature}`);
  }
});

test('the follow-up wraps the trimmed sentence in two lines', () => {
  assert.equal(
    buildFollowUpMessage(TIMETABLE, '  6교시를 추가해 줘.\n'),
    '지금 만든 우리 반 시간표 웹페이지에서 6교시를 추가해 줘.\n기존에 잘 작동하는 부분은 유지하고, 바뀐 파일과 코드만 알려 주세요.',
  );
});
