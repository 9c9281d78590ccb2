// @ts-check
// The check quiz under the labs: three questions on the selected example, an
// explanation after every answer and the score at the end. Every text from the
// data goes into the markup escaped, so an explanation that names <table>
// shows the tag itself.
import { escapeHtml } from '../../site/escape.js';
import { learnState } from '../state.js';
import { CHECK_QUIZZES } from './quizzes.js';

const LETTERS = ['A', 'B', 'C'];

const state = learnState.check;

function introMarkup(label, title, text) {
  return `
    <div class="learn-check-intro">
      <span class="learn-check-label">${escapeHtml(label)}</span>
      <h3 class="learn-check-title">${escapeHtml(title)}</h3>
      <p>${escapeHtml(text)}</p>
    </div>`;
}

// The score shown is the one before the current question is answered.
function questionMarkup(set) {
  const question = set.questions[state.index];
  const choices = question.choices.map(
    (choice, index) => `
        <button type="button" class="learn-check-choice" data-learn-check-answer="${index}">
          <span class="learn-check-letter" aria-hidden="true">${LETTERS[index]}</span>
          <span class="learn-check-choice-text">${escapeHtml(choice)}</span>
        </button>`,
  );
  return `
    ${introMarkup('기능 이해 점검', set.title, set.description)}
    <div class="learn-check-main">
      <div class="learn-check-progress" aria-label="점검 진행 상황">
        <span>${state.index + 1} / ${set.questions.length}</span>
        <span>확인한 내용 ${state.score}</span>
      </div>
      <h4 class="learn-check-question">${escapeHtml(question.prompt)}</h4>
      <div class="learn-check-choices" role="group" aria-label="답 고르기">${choices.join('')}
      </div>
      <div class="learn-check-feedback hidden" aria-live="polite"></div>
      <div class="learn-check-actions">
        <button type="button" class="btn btn-primary learn-check-next hidden" data-learn-check-next>다음 문제</button>
      </div>
    </div>`;
}

function resultMarkup(set) {
  const total = set.questions.length;
  const allRight = state.score === total;
  const advice = allRight
    ? '세 가지 핵심 원리를 모두 찾았어요. 이제 예시 코드에서 같은 부분을 다시 찾아보세요.'
    : '해설을 다시 읽고 코드 찾기 화면에서 관련 부분을 살펴본 뒤 한 번 더 풀어 보세요.';
  return `
    ${introMarkup('기능 이해 점검 완료', set.title, `이번 예시의 화면 기능과 작동 원리를 ${total}가지로 확인했습니다.`)}
    <div class="learn-check-main">
      <div class="learn-check-summary" aria-live="polite">
        <strong class="learn-check-score">${state.score} / ${total}</strong>
        <p>${advice}</p>
        <button type="button" class="btn btn-secondary" data-learn-check-restart>다시 풀기</button>
      </div>
    </div>`;
}

// The quiz drawn into `container`; it shows nothing until the first show(key).
/**
 * @param {HTMLElement} container
 * @returns {{ show: (key: string) => void }}
 */
export function createCheckQuiz(container) {
  function currentSet() {
    return CHECK_QUIZZES[state.key];
  }

  function startOver() {
    state.index = 0;
    state.score = 0;
    state.answered = false;
    container.innerHTML = questionMarkup(currentSet());
  }

  function answer(choiceIndex) {
    if (state.answered) return;
    const set = currentSet();
    const question = set.questions[state.index];
    const right = choiceIndex === question.correctIndex;
    state.answered = true;
    if (right) state.score += 1;
    for (const button of /** @type {NodeListOf<HTMLButtonElement>} */ (container.querySelectorAll('[data-learn-check-answer]'))) {
      const index = Number(button.dataset.learnCheckAnswer);
      button.disabled = true;
      button.classList.toggle('correct', index === question.correctIndex);
      button.classList.toggle('incorrect', !right && index === choiceIndex);
    }
    const feedback = /** @type {HTMLElement} */ (container.querySelector('.learn-check-feedback'));
    feedback.dataset.state = right ? 'correct' : 'incorrect';
    feedback.innerHTML = `<strong>${right ? '잘 찾았어요.' : '다시 확인해 볼 부분이에요.'}</strong> ${escapeHtml(question.explanation)}`;
    feedback.classList.remove('hidden');
    const next = container.querySelector('[data-learn-check-next]');
    next.textContent = state.index === set.questions.length - 1 ? '결과 보기' : '다음 문제';
    next.classList.remove('hidden');
  }

  function goNext() {
    const set = currentSet();
    if (state.index < set.questions.length - 1) {
      state.index += 1;
      state.answered = false;
      container.innerHTML = questionMarkup(set);
      container.querySelector('.learn-check-main')?.scrollIntoView({ block: 'nearest' });
    } else {
      container.innerHTML = resultMarkup(set);
    }
  }

  // One listener for every view: each render replaces the buttons.
  container.addEventListener('click', (event) => {
    if (!currentSet() || !(event.target instanceof Element)) return;
    const choice = /** @type {HTMLButtonElement | null} */ (event.target.closest('[data-learn-check-answer]'));
    if (choice && !choice.disabled) {
      answer(Number(choice.dataset.learnCheckAnswer));
    } else if (event.target.closest('[data-learn-check-next]')) {
      if (state.answered) goNext();
    } else if (event.target.closest('[data-learn-check-restart]')) {
      startOver();
    }
  });

  return {
    // An example without a quiz leaves the quiz as it is.
    show(key) {
      if (!Object.hasOwn(CHECK_QUIZZES, key)) return;
      state.key = key;
      startOver();
    },
  };
}
