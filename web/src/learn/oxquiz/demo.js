// @ts-check
// The live OX quiz inside the lab: the same page as the lesson code, built
// into the lesson page's markup. Its progress lives in the page state
// (learnState.oxquizProgress) and survives mode, layout and tab changes.
// Its controls act only while the lab runs its demo.
//
// Where the lesson script disables a button, the demo marks it unavailable
// (availability.js), so in find mode the pupil can choose the locked "다음 문제"
// button as a part. The handlers ignore presses in those states, as the
// script's functions do.
import { setAvailable } from '../availability.js';
import { learnState } from '../state.js';
import { OX_QUESTIONS } from './questions.js';

const progress = learnState.oxquizProgress;

function parts(demoPage) {
  const find = (selector) => demoPage.querySelector(selector);
  return {
    questionCount: find('#question-count'),
    scoreText: find('#quiz-score'),
    questionText: find('#question-text'),
    answerButtons: find('#answer-buttons'),
    oButton: find('#o-button'),
    xButton: find('#x-button'),
    feedback: find('#quiz-feedback'),
    nextButton: find('#next-question'),
  };
}

/**
 * @param {HTMLElement} demoPage
 */
export function showQuestion(demoPage) {
  const view = parts(demoPage);
  const question = OX_QUESTIONS[progress.currentQuestionIndex];
  const last = progress.currentQuestionIndex === OX_QUESTIONS.length - 1;
  view.questionCount.textContent = `${progress.currentQuestionIndex + 1} / ${OX_QUESTIONS.length}`;
  view.scoreText.textContent = `${progress.score}점`;
  view.questionText.textContent = question.text;
  view.feedback.className = 'quiz-feedback';
  view.feedback.textContent = 'O 또는 X를 선택해 보세요.';
  view.answerButtons.classList.remove('hidden');
  for (const button of [view.oButton, view.xButton]) {
    setAvailable(button, true);
    button.classList.remove('correct', 'wrong');
  }
  setAvailable(view.nextButton, false);
  view.nextButton.textContent = last ? '결과 보기' : '다음 문제';
  progress.answered = false;
}

// choice: true for O. Each question is scored once.
/**
 * @param {HTMLElement} demoPage
 * @param {boolean} choice
 */
export function checkAnswer(demoPage, choice) {
  if (progress.answered || progress.finished) return;
  const view = parts(demoPage);
  progress.answered = true;
  const question = OX_QUESTIONS[progress.currentQuestionIndex];
  const isCorrect = choice === question.answer;
  (question.answer ? view.oButton : view.xButton).classList.add('correct');
  if (isCorrect) {
    progress.score += 1;
    view.feedback.className = 'quiz-feedback correct';
    view.feedback.textContent = `정답입니다. ${question.explanation}`;
  } else {
    (choice ? view.oButton : view.xButton).classList.add('wrong');
    view.feedback.className = 'quiz-feedback wrong';
    view.feedback.textContent = `틀렸습니다. ${question.explanation}`;
  }
  view.scoreText.textContent = `${progress.score}점`;
  setAvailable(view.oButton, false);
  setAvailable(view.xButton, false);
  setAvailable(view.nextButton, true);
}

/**
 * @param {HTMLElement} demoPage
 */
export function showCompletion(demoPage) {
  const view = parts(demoPage);
  progress.finished = true;
  view.questionCount.textContent = '완료';
  view.questionText.textContent = `${OX_QUESTIONS.length}문제 중 ${progress.score}문제를 맞혔습니다.`;
  view.answerButtons.classList.add('hidden');
  view.feedback.className = 'quiz-feedback correct';
  view.feedback.textContent = '퀴즈를 모두 풀었습니다.';
  view.nextButton.textContent = '다시 풀기';
  setAvailable(view.nextButton, true);
}

/**
 * @param {HTMLElement} demoPage
 */
export function goNext(demoPage) {
  if (progress.finished) {
    progress.currentQuestionIndex = 0;
    progress.score = 0;
    progress.finished = false;
    showQuestion(demoPage);
    return;
  }
  if (!progress.answered) return;
  if (progress.currentQuestionIndex === OX_QUESTIONS.length - 1) {
    showCompletion(demoPage);
    return;
  }
  progress.currentQuestionIndex += 1;
  showQuestion(demoPage);
}

// Bound once; each handler does nothing unless isRunning() says the lab is in
// run mode, however the control was reached.
/**
 * @param {HTMLElement} demoPage
 * @param {() => boolean} isRunning
 */
export function bindOxQuizDemo(demoPage, isRunning) {
  demoPage.querySelector('#o-button').addEventListener('click', () => {
    if (isRunning()) checkAnswer(demoPage, true);
  });
  demoPage.querySelector('#x-button').addEventListener('click', () => {
    if (isRunning()) checkAnswer(demoPage, false);
  });
  demoPage.querySelector('#next-question').addEventListener('click', () => {
    if (isRunning()) goNext(demoPage);
  });
}
