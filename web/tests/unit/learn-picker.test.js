// The random picker lesson: its files come out at the lengths the lesson
// teaches, its script is the one pupils read, the count is clamped as the
// script says, and a full round of draws gives every number exactly once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createNumbers, getStudentCount, takeRandomNumber } from '../../src/learn/picker/draw.js';
import { PICKER_LESSON } from '../../src/learn/picker/lesson.js';
import { lineSpans } from './lesson-spans.js';

const { single, split } = PICKER_LESSON.layouts;

const LESSON_SCRIPT = `const countInput = document.querySelector("#student-count");
const drawButton = document.querySelector("#draw-button");
const resetButton = document.querySelector("#reset-button");
const resultNumber = document.querySelector("#result-number");
const resultMessage = document.querySelector("#result-message");
const remainingCount = document.querySelector("#remaining-count");
const historyList = document.querySelector("#history-list");

let remainingNumbers = [];
let pickedNumbers = [];
function getStudentCount() {
  const typedCount = Math.floor(Number(countInput.value));
  if (!Number.isFinite(typedCount)) return 24;
  return Math.min(40, Math.max(1, typedCount));
}

function createNumbers(count) {
  return Array.from({ length: count }, (_, index) => index + 1);
}
function renderHistory() {
  historyList.replaceChildren();
  if (pickedNumbers.length === 0) {
    const empty = document.createElement("li");
    empty.className = "picker-empty";
    empty.textContent = "아직 뽑힌 번호가 없습니다.";
    historyList.appendChild(empty);
    return;
  }

  pickedNumbers.forEach((number) => {
    const chip = document.createElement("li");
    chip.textContent = String(number);
    historyList.appendChild(chip);
  });
}
function resetPicker(message = "번호 뽑기 버튼을 눌러 보세요.") {
  const count = getStudentCount();
  countInput.value = String(count);
  remainingNumbers = createNumbers(count);
  pickedNumbers = [];
  resultNumber.textContent = "?";
  resultMessage.textContent = message;
  remainingCount.textContent = String(remainingNumbers.length);
  renderHistory();
}
function drawNumber() {
  if (remainingNumbers.length === 0) {
    resultMessage.textContent = "모든 번호를 뽑았습니다. 처음부터를 눌러 주세요.";
    return;
  }

  const randomIndex = Math.floor(Math.random() * remainingNumbers.length);
  const selectedNumber = remainingNumbers.splice(randomIndex, 1)[0];
  pickedNumbers.unshift(selectedNumber);
  resultNumber.textContent = String(selectedNumber);
  resultMessage.textContent = \`\${selectedNumber}번 발표자 차례입니다.\`;
  remainingCount.textContent = String(remainingNumbers.length);
  renderHistory();
}
drawButton.addEventListener("click", drawNumber);
resetButton.addEventListener("click", () => resetPicker("처음 상태로 돌아왔습니다."));
countInput.addEventListener("change", () => resetPicker("학생 수에 맞춰 번호를 준비했습니다."));

resetPicker();`;

test('the files have the lengths of the lesson, each section at its own lines', () => {
  assert.equal(single.files.html.lines.length, 197);
  assert.deepEqual(
    Object.values(split.files).map((file) => [file.name, file.lines.length]),
    [['index.html', 43], ['style.css', 88], ['script.js', 64]],
  );
  assert.deepEqual(lineSpans(split.files.html), {
    'html-setup': [1, 9],
    'html-heading': [10, 15],
    'html-controls': [16, 25],
    'html-result': [26, 30],
    'html-history': [31, 40],
    'html-finish': [41, 43],
  });
  assert.deepEqual(lineSpans(split.files.css), {
    'css-page': [1, 18],
    'css-heading': [19, 21],
    'css-controls': [22, 36],
    'css-buttons': [37, 46],
    'css-result': [47, 68],
    'css-history': [69, 82],
    'css-responsive': [83, 88],
  });
  assert.deepEqual(lineSpans(split.files.js), {
    'js-elements': [1, 10],
    'js-create-numbers': [11, 19],
    'js-render-history': [20, 35],
    'js-reset': [36, 45],
    'js-draw': [46, 59],
    'js-events': [60, 64],
  });
  assert.deepEqual(lineSpans(single.files.html), {
    'html-setup': [1, 7],
    'css-page': [8, 25],
    'css-heading': [26, 28],
    'css-controls': [29, 43],
    'css-buttons': [44, 53],
    'css-result': [54, 75],
    'css-history': [76, 89],
    'css-responsive': [90, 95],
    'html-body-start': [96, 98],
    'html-heading': [99, 104],
    'html-controls': [105, 114],
    'html-result': [115, 119],
    'html-history': [120, 129],
    'html-script-start': [130, 130],
    'js-elements': [131, 140],
    'js-create-numbers': [141, 149],
    'js-render-history': [150, 165],
    'js-reset': [166, 175],
    'js-draw': [176, 189],
    'js-events': [190, 194],
    'html-finish': [195, 197],
  });
});

test('script.js is the lesson script word for word, and index.html holds it four blanks deeper', () => {
  assert.equal(split.files.js.lines.join('\n'), LESSON_SCRIPT);
  const indented = LESSON_SCRIPT.split('\n').map((line) => (line === '' ? '' : `    ${line}`));
  assert.deepEqual(single.files.html.lines.slice(130, 194), indented);
  assert.equal(split.files.html.lines[5], '  <title>랜덤 발표자 번호 뽑기</title>');
  assert.ok(split.files.html.lines.includes('        <input id="student-count" type="number" min="1" max="40" value="24">'));
});

test('the student count: whole part, clamped to 1 to 40, 24 for what is no number', () => {
  const cases = [
    ['24', 24],
    ['', 1],
    ['   ', 1],
    ['0', 1],
    ['-3', 1],
    ['-0.5', 1],
    ['1', 1],
    ['2.9', 2],
    ['40', 40],
    ['40.9', 40],
    ['41', 40],
    ['50', 40],
    ['1e3', 40],
    ['0x10', 16],
    ['abc', 24],
    ['12abc', 24],
    ['Infinity', 24],
    ['-Infinity', 24],
    ['NaN', 24],
  ];
  for (const [typed, count] of cases) assert.equal(getStudentCount(typed), count, JSON.stringify(typed));
});

// A small seeded generator (mulberry32), so each round is random and repeatable.
function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

test('the fraction picks the place: the first, a middle and the last number can each be drawn', () => {
  const cases = [
    // fraction, number drawn from [1, 2, 3], numbers left
    [0, 1, [2, 3]],
    [0.5, 2, [1, 3]],
    [0.99, 3, [1, 2]],
  ];
  for (const [fraction, drawn, left] of cases) {
    const remaining = [1, 2, 3];
    assert.equal(takeRandomNumber(remaining, () => fraction), drawn, `fraction ${fraction}`);
    assert.deepEqual(remaining, left, `fraction ${fraction}`);
  }
});

test('a full round of draws is a permutation of 1 to N, whatever the random source', () => {
  const sources = [
    ['seeded', (n) => seeded(n * 7919)],
    ['always 0', () => () => 0],
    ['just below 1', () => () => 1 - Number.EPSILON],
  ];
  for (const count of [1, 2, 3, 24, 40]) {
    for (const [name, source] of sources) {
      const remaining = createNumbers(count);
      const random = source(count);
      const drawn = [];
      while (remaining.length > 0) drawn.push(takeRandomNumber(remaining, random));
      assert.deepEqual([...drawn].sort((a, b) => a - b), createNumbers(count), `${name}, ${count} pupils`);
    }
  }
  // The seeded round is not simply the numbers in order.
  const remaining = createNumbers(24);
  const random = seeded(1);
  const drawn = Array.from({ length: 24 }, () => takeRandomNumber(remaining, random));
  assert.notDeepEqual(drawn, createNumbers(24));
});
