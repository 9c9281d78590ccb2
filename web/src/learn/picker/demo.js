// @ts-check
// The live random picker inside the lab: the same page as the lesson code,
// built into the lesson page's markup. Its draw lives in the page state
// (learnState.pickerDraw) and survives mode, layout and tab changes; only a
// reset rebuilds it. Its controls act only while the lab runs its demo.
import { learnState } from '../state.js';
import { createNumbers, getStudentCount, takeRandomNumber } from './draw.js';

const draw = learnState.pickerDraw;

function parts(demoPage) {
  const find = (selector) => demoPage.querySelector(selector);
  return {
    countInput: find('#student-count'),
    resultNumber: find('#result-number'),
    resultMessage: find('#result-message'),
    remainingCount: find('#remaining-count'),
    historyList: find('#history-list'),
  };
}

/**
 * @param {HTMLElement} demoPage
 */
export function renderHistory(demoPage) {
  const { historyList } = parts(demoPage);
  if (draw.pickedNumbers.length === 0) {
    const empty = document.createElement('li');
    empty.className = 'picker-empty';
    empty.textContent = '아직 뽑힌 번호가 없습니다.';
    historyList.replaceChildren(empty);
    return;
  }
  historyList.replaceChildren(
    ...draw.pickedNumbers.map((number) => {
      const chip = document.createElement('li');
      chip.textContent = String(number);
      return chip;
    }),
  );
}

/**
 * @param {HTMLElement} demoPage
 * @param {string} [message]
 */
export function resetPicker(demoPage, message = '번호 뽑기 버튼을 눌러 보세요.') {
  const view = parts(demoPage);
  const count = getStudentCount(view.countInput.value);
  // The field always shows the count in use, also after a clamp.
  view.countInput.value = String(count);
  draw.remainingNumbers = createNumbers(count);
  draw.pickedNumbers = [];
  view.resultNumber.textContent = '?';
  view.resultMessage.textContent = message;
  view.remainingCount.textContent = String(draw.remainingNumbers.length);
  renderHistory(demoPage);
}

// When every number is out only the message changes: the last number stays
// in the circle.
/**
 * @param {HTMLElement} demoPage
 * @param {() => number} [random]
 */
export function drawNumber(demoPage, random = Math.random) {
  const view = parts(demoPage);
  if (draw.remainingNumbers.length === 0) {
    view.resultMessage.textContent = '모든 번호를 뽑았습니다. 처음부터를 눌러 주세요.';
    return;
  }
  const selectedNumber = takeRandomNumber(draw.remainingNumbers, random);
  draw.pickedNumbers.unshift(selectedNumber);
  view.resultNumber.textContent = String(selectedNumber);
  view.resultMessage.textContent = `${selectedNumber}번 발표자 차례입니다.`;
  view.remainingCount.textContent = String(draw.remainingNumbers.length);
  renderHistory(demoPage);
}

// Bound once; each handler does nothing unless isRunning() says the lab is in
// run mode, however the control was reached.
/**
 * @param {HTMLElement} demoPage
 * @param {() => boolean} isRunning
 */
export function bindPickerDemo(demoPage, isRunning) {
  demoPage.querySelector('#draw-button').addEventListener('click', () => {
    if (isRunning()) drawNumber(demoPage);
  });
  demoPage.querySelector('#reset-button').addEventListener('click', () => {
    if (isRunning()) resetPicker(demoPage, '처음 상태로 돌아왔습니다.');
  });
  demoPage.querySelector('#student-count').addEventListener('change', () => {
    if (isRunning()) resetPicker(demoPage, '학생 수에 맞춰 번호를 준비했습니다.');
  });
}

// Find mode shows the count field but keeps it from being edited.
/**
 * @param {HTMLElement} demoPage
 * @param {boolean} editable
 */
export function setCountEditable(demoPage, editable) {
  /** @type {HTMLInputElement} */ (demoPage.querySelector('#student-count')).readOnly = !editable;
}
