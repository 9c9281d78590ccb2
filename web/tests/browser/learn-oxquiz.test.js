// The OX quiz lab: find mode chooses code and scores nothing, run mode asks
// the five questions, scores each once and ends with the result and a
// restart, and the progress survives mode, layout and tab changes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { OX_QUESTIONS } from '../../src/learn/oxquiz/questions.js';
import { useSite } from './harness.js';
import { choosePart, labView, openLab } from './learn-fixture.js';

const site = useSite();

const range = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i);

function quizState(page) {
  return page.evaluate(() => {
    const demo = document.querySelector('#oxquiz-demo-page');
    const button = (id) => {
      const node = demo.querySelector(id);
      return [node.getAttribute('aria-disabled') === 'true', ['correct', 'wrong'].filter((name) => node.classList.contains(name)).join('')];
    };
    const next = demo.querySelector('#next-question');
    const answers = demo.querySelector('#answer-buttons');
    return {
      count: demo.querySelector('#question-count').textContent,
      score: demo.querySelector('#quiz-score').textContent,
      question: demo.querySelector('#question-text').textContent,
      answersShown: getComputedStyle(answers).display !== 'none',
      o: button('#o-button'),
      x: button('#x-button'),
      feedback: [demo.querySelector('#quiz-feedback').className, demo.querySelector('#quiz-feedback').textContent],
      next: [next.getAttribute('aria-disabled') === 'true', next.textContent],
    };
  });
}

function questionState(index, score) {
  return {
    count: `${index + 1} / 5`,
    score: `${score}점`,
    question: OX_QUESTIONS[index].text,
    answersShown: true,
    o: [false, ''],
    x: [false, ''],
    feedback: ['quiz-feedback', 'O 또는 X를 선택해 보세요.'],
    next: [true, index === 4 ? '결과 보기' : '다음 문제'],
  };
}

// A real click also on a locked button (the test tool would wait for it to
// unlock): the pupil can press it, and the demo must ignore or choose it.
const press = (page, id) => page.click(`#oxquiz-demo-page ${id}`, { force: true });

test('the lab starts in find mode on the answer buttons, and a press on O or X scores nothing', async () => {
  const page = await openLab(site, 'oxquiz');
  let view = await labView(page, 'oxquiz');
  assert.deepEqual([view.mode, view.layout, view.selection[1], view.targets], ['inspect', 'single', 'O·X 정답 버튼', ['answers']]);
  assert.deepEqual(view.layers, [
    ['index.html · HTML', 'html-answers'],
    ['index.html · CSS', 'css-answers'],
    ['index.html · JavaScript', 'js-check-answer'],
  ]);
  assert.deepEqual(view.lines, range(103, 106));
  assert.deepEqual(await quizState(page), questionState(0, 0));

  for (const [id, name, target] of [
    ['#o-button', 'O·X 정답 버튼', 'answers'],
    ['#x-button', 'O·X 정답 버튼', 'answers'],
    ['#quiz-score', '문제 진행과 점수', 'progress'],
    ['#question-text', '현재 문제 문장', 'question'],
    ['#quiz-feedback', '정답·오답 안내', 'feedback'],
    ['#next-question', '다음 문제·다시 풀기 버튼', 'nextButton'],
  ]) {
    await choosePart(page, `#oxquiz-demo-page ${id}`, { force: true });
    view = await labView(page, 'oxquiz');
    assert.deepEqual([view.selection[1], view.targets], [name, [target]], id);
  }
  assert.deepEqual(await quizState(page), questionState(0, 0));

  await page.click('[data-oxquiz-layout="split"]');
  view = await labView(page, 'oxquiz');
  assert.deepEqual(view.structure, ['코드 파일 3개', 'index.html, style.css, script.js가 문제, 꾸미기, 채점 기능을 나누어 맡습니다.']);
  assert.deepEqual(view.layers.map(([badge]) => badge), ['index.html', 'style.css', 'script.js']);
  assert.deepEqual(page.errors, []);
});

test('all right (O, X, O, X, O): 5점, "결과 보기" on the last question, the result and "다시 풀기"', async () => {
  const page = await openLab(site, 'oxquiz');
  await page.click('[data-oxquiz-preview-mode="run"]');
  for (const [index, question] of OX_QUESTIONS.entries()) {
    assert.deepEqual(await quizState(page), questionState(index, index));
    await press(page, question.answer ? '#o-button' : '#x-button');
    const state = await quizState(page);
    const right = question.answer ? 'o' : 'x';
    assert.deepEqual([state.o, state.x], right === 'o' ? [[true, 'correct'], [true, '']] : [[true, ''], [true, 'correct']]);
    assert.deepEqual(state.feedback, ['quiz-feedback correct', `정답입니다. ${question.explanation}`]);
    assert.equal(state.score, `${index + 1}점`);
    assert.deepEqual(state.next, [false, index === 4 ? '결과 보기' : '다음 문제']);
    await press(page, '#next-question');
  }
  const result = await quizState(page);
  assert.deepEqual(
    [result.count, result.score, result.question, result.answersShown, result.feedback, result.next],
    ['완료', '5점', '5문제 중 5문제를 맞혔습니다.', false, ['quiz-feedback correct', '퀴즈를 모두 풀었습니다.'], [false, '다시 풀기']],
  );
  await press(page, '#next-question');
  assert.deepEqual(await quizState(page), questionState(0, 0));
});

test('a wrong answer marks the choice wrong and the right one correct, once, and the score stays', async () => {
  const page = await openLab(site, 'oxquiz');
  await page.click('[data-oxquiz-preview-mode="run"]');
  await press(page, '#o-button');
  await press(page, '#next-question');
  // Before an answer "다음 문제" does nothing.
  await press(page, '#next-question');
  assert.equal((await quizState(page)).count, '2 / 5');

  await press(page, '#o-button');
  let state = await quizState(page);
  assert.deepEqual([state.o, state.x], [[true, 'wrong'], [true, 'correct']]);
  assert.deepEqual(state.feedback, ['quiz-feedback wrong', '틀렸습니다. 점수 계산은 JavaScript가 맡고 CSS는 모양을 꾸밉니다.']);
  assert.equal(state.score, '1점');
  // A second answer to a scored question is ignored.
  await press(page, '#x-button');
  state = await quizState(page);
  assert.equal(state.score, '1점');
  assert.deepEqual(state.feedback[0], 'quiz-feedback wrong');
});

test('the progress survives find mode, the other layout and another tab', async () => {
  const page = await openLab(site, 'oxquiz');
  await page.click('[data-oxquiz-preview-mode="run"]');
  for (const id of ['#o-button', '#next-question', '#x-button', '#next-question', '#x-button']) await press(page, id);
  const answered = await quizState(page);
  assert.deepEqual([answered.count, answered.score, answered.next], ['3 / 5', '2점', [false, '다음 문제']]);

  await page.click('[data-oxquiz-preview-mode="inspect"]');
  await page.click('[data-oxquiz-layout="split"]');
  await page.click('#learn-example-tab-picker');
  await page.click('#learn-example-tab-oxquiz');
  await page.click('[data-oxquiz-preview-mode="run"]');
  assert.deepEqual(await quizState(page), answered);
  const view = await labView(page, 'oxquiz');
  assert.deepEqual([view.layout, view.mode], ['split', 'run']);

  await press(page, '#next-question');
  assert.deepEqual(await quizState(page), questionState(3, 2));
  assert.deepEqual(page.errors, []);
});
