// The OX quiz lesson: its files and sections come out at the lengths the
// lesson teaches, its own titles and split description stand, and its script
// writes the same five questions that the demo asks.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { OXQUIZ_LESSON } from '../../src/learn/oxquiz/lesson.js';
import { OX_QUESTIONS } from '../../src/learn/oxquiz/questions.js';
import { TIMETABLE_LESSON } from '../../src/learn/timetable/lesson.js';
import { lineSpans, sectionSizes } from './lesson-spans.js';

const { single, split } = OXQUIZ_LESSON.layouts;

test('the files have the lengths of the lesson and every section its size', () => {
  assert.equal(single.files.html.lines.length, 206);
  assert.deepEqual(
    Object.values(split.files).map((file) => [file.name, file.lines.length]),
    [['index.html', 32], ['style.css', 80], ['script.js', 92]],
  );
  const sizes = {
    'html-heading': 6,
    'html-progress': 4,
    'html-question': 2,
    'html-answers': 4,
    'html-feedback': 4,
    'css-page': 18,
    'css-heading': 11,
    'css-card': 15,
    'css-answers': 14,
    'css-feedback': 15,
    'css-responsive': 7,
    'js-data': 7,
    'js-elements': 13,
    'js-show-question': 16,
    'js-check-answer': 24,
    'js-next': 27,
    'js-events': 5,
  };
  assert.deepEqual(sectionSizes(single.files.html), {
    'html-setup': 7,
    ...Object.fromEntries(Object.entries(sizes).filter(([id]) => id.startsWith('css-'))),
    'html-body-start': 3,
    ...Object.fromEntries(Object.entries(sizes).filter(([id]) => id.startsWith('html-'))),
    'html-script-start': 1,
    ...Object.fromEntries(Object.entries(sizes).filter(([id]) => id.startsWith('js-'))),
    'html-finish': 3,
  });
  assert.equal(sectionSizes(split.files.html)['html-setup'], 9);
  assert.deepEqual(lineSpans(split.files.js), {
    'js-data': [1, 7],
    'js-elements': [8, 20],
    'js-show-question': [21, 36],
    'js-check-answer': [37, 60],
    'js-next': [61, 87],
    'js-events': [88, 92],
  });
  // Single: the CSS sits four blanks deeper, the HTML as it is.
  assert.deepEqual(single.files.html.lines.slice(7, 87), split.files.css.lines.map((line) => (line === '' ? '' : `    ${line}`)));
  assert.deepEqual(single.files.html.lines.slice(90, 110), split.files.html.lines.slice(9, 29));
  assert.deepEqual(single.files.html.lines.slice(111, 203), split.files.js.lines.map((line) => (line === '' ? '' : `    ${line}`)));
});

test('the quiz words its own page start and its own split description', () => {
  assert.equal(single.files.html.sectionsById.get('html-body-start').title, '꾸미기 코드를 마치고 퀴즈 화면을 시작해요');
  assert.equal(TIMETABLE_LESSON.layouts.single.files.html.sectionsById.get('html-body-start').title, '꾸미기 코드를 마치고 화면 내용을 시작해요');
  assert.equal(split.description, 'index.html, style.css, script.js가 문제, 꾸미기, 채점 기능을 나누어 맡습니다.');
  assert.equal(single.description, 'HTML, CSS, JavaScript 코드를 index.html 안에 함께 넣습니다.');
  assert.equal(split.files.html.lines[5], '  <title>웹 코딩 OX 퀴즈</title>');
});

test('the script holds the five questions the demo asks, one object a line', () => {
  const data = split.files.js.lines.slice(0, 7);
  assert.equal(data[0], 'const questions = [');
  assert.equal(data[6], '];');
  assert.equal(
    data[1],
    '  { text: "HTML은 웹페이지의 내용과 구조를 만드는 역할을 합니다.", answer: true, explanation: "HTML은 제목, 글, 버튼 같은 화면 내용을 만듭니다." },',
  );
  assert.ok(!data[5].endsWith(','), 'the last object has no trailing comma');
  // Read the data as the pupil's browser would.
  const questions = new Function(`${data.join('\n')}\nreturn questions;`)();
  assert.deepEqual(questions, OX_QUESTIONS);
  assert.deepEqual(OX_QUESTIONS.map((question) => question.answer), [true, false, true, false, true]);
});

test('the script writes the texts the demo shows', () => {
  const script = split.files.js.lines.join('\n');
  for (const text of [
    '`${currentQuestionIndex + 1} / ${questions.length}`',
    '`${score}점`',
    '`정답입니다. ${question.explanation}`',
    '`틀렸습니다. ${question.explanation}`',
    '`${questions.length}문제 중 ${score}문제를 맞혔습니다.`',
    '"O 또는 X를 선택해 보세요."',
    '"퀴즈를 모두 풀었습니다."',
    '"다시 풀기"',
  ]) {
    assert.ok(script.includes(text), text);
  }
  assert.equal(split.files.js.lines.at(-1), 'showQuestion();');
});
