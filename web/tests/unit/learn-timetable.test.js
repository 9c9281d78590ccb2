// The timetable lesson: its files come out at the lengths and places that the
// lesson teaches, its script is the one pupils read, and the demo holds the
// same timetable as the code.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DAY_NAMES, SUBJECTS_BY_DAY, todaySelection } from '../../src/learn/timetable/demo.js';
import { TIMETABLE_LESSON } from '../../src/learn/timetable/lesson.js';
import { lineSpans } from './lesson-spans.js';

const { single, split } = TIMETABLE_LESSON.layouts;

// The whole lesson script, as pupils get it.
const LESSON_SCRIPT = `const dayNames = ["월요일", "화요일", "수요일", "목요일", "금요일"];
const subjectsByDay = [
  ["국어", "수학", "과학", "체육", "음악"],
  ["수학", "국어", "사회", "미술", "창체"],
  ["영어", "체육", "국어", "사회", "수학"],
  ["과학", "영어", "수학", "국어", "실과"],
  ["국어", "수학", "음악", "과학", "미술"]
];
const dayButtons = document.querySelectorAll(".day-buttons [data-day]");
const dayCells = document.querySelectorAll(".schedule-table [data-day]");
const selectedDay = document.querySelector("#selected-day");
const selectedSubjects = document.querySelector("#selected-subjects");
const scheduleMessage = document.querySelector("#schedule-message");
const todayButton = document.querySelector("#today-button");
function selectDay(dayIndex, message) {
  dayButtons.forEach((button) => {
    const selected = Number(button.dataset.day) === dayIndex;
    button.classList.toggle("selected", selected);
    button.setAttribute("aria-pressed", String(selected));
  });

  dayCells.forEach((cell) => {
    cell.classList.toggle("selected", Number(cell.dataset.day) === dayIndex);
  });

  selectedDay.textContent = dayNames[dayIndex];
  selectedSubjects.textContent = subjectsByDay[dayIndex].join(" · ");
  scheduleMessage.textContent = message || "선택한 요일의 수업을 강조했습니다.";
}
dayButtons.forEach((button) => {
  button.addEventListener("click", () => {
    selectDay(Number(button.dataset.day));
  });
});
todayButton.addEventListener("click", () => {
  const browserDay = new Date().getDay();
  const isWeekday = browserDay >= 1 && browserDay <= 5;
  const dayIndex = isWeekday ? browserDay - 1 : 0;
  const message = isWeekday
    ? "오늘 수업을 표시했습니다."
    : "주말이라 다음 월요일 수업을 보여 줍니다.";
  selectDay(dayIndex, message);
});

selectDay(0);`;

test('the files have the lengths of the lesson', () => {
  assert.equal(single.files.html.lines.length, 192);
  assert.deepEqual(
    Object.values(split.files).map((file) => [file.name, file.lines.length]),
    [['index.html', 55], ['style.css', 90], ['script.js', 45]],
  );
});

test('every section sits at its own lines in both layouts', () => {
  assert.deepEqual(lineSpans(split.files.html), {
    'html-setup': [1, 9],
    'html-heading': [10, 17],
    'html-day-controls': [18, 24],
    'html-summary': [25, 29],
    'html-table': [30, 52],
    'html-finish': [53, 55],
  });
  assert.deepEqual(lineSpans(split.files.css), {
    'css-page': [1, 18],
    'css-heading': [19, 37],
    'css-day-controls': [38, 58],
    'css-summary': [59, 69],
    'css-table': [70, 83],
    'css-responsive': [84, 90],
  });
  assert.deepEqual(lineSpans(split.files.js), {
    'js-data': [1, 8],
    'js-elements': [9, 14],
    'js-select-day': [15, 29],
    'js-day-events': [30, 34],
    'js-today': [35, 45],
  });
  assert.deepEqual(lineSpans(single.files.html), {
    'html-setup': [1, 7],
    'css-page': [8, 25],
    'css-heading': [26, 44],
    'css-day-controls': [45, 65],
    'css-summary': [66, 76],
    'css-table': [77, 90],
    'css-responsive': [91, 97],
    'html-body-start': [98, 100],
    'html-heading': [101, 108],
    'html-day-controls': [109, 115],
    'html-summary': [116, 120],
    'html-table': [121, 143],
    'html-script-start': [144, 144],
    'js-data': [145, 152],
    'js-elements': [153, 158],
    'js-select-day': [159, 173],
    'js-day-events': [174, 178],
    'js-today': [179, 189],
    'html-finish': [190, 192],
  });
});

test('script.js is the lesson script word for word, and index.html holds it four blanks deeper', () => {
  assert.equal(split.files.js.lines.join('\n'), LESSON_SCRIPT);
  const indented = LESSON_SCRIPT.split('\n').map((line) => (line === '' ? '' : `    ${line}`));
  assert.deepEqual(single.files.html.lines.slice(144, 189), indented);
  const css = split.files.css.lines.map((line) => (line === '' ? '' : `    ${line}`));
  assert.deepEqual(single.files.html.lines.slice(7, 97), css);
  assert.deepEqual(single.files.html.lines.slice(100, 143), split.files.html.lines.slice(9, 52), 'the HTML is not indented');
});

test('every line knows its role, and the single file names all three', () => {
  const roles = (file) => [...new Set(file.lineRoles)];
  assert.deepEqual(roles(split.files.html), ['html']);
  assert.deepEqual(roles(split.files.css), ['css']);
  assert.deepEqual(roles(split.files.js), ['js']);
  assert.deepEqual(roles(single.files.html), ['html', 'css', 'js']);
  assert.equal(single.files.html.roleLabel, 'HTML + CSS + JavaScript');
  for (const file of [single.files.html, ...Object.values(split.files)]) {
    for (const [index, section] of file.lineSections.entries()) {
      assert.equal(file.lineRoles[index], section.role);
      assert.ok(section.id.startsWith(`${section.role}-`), `${section.id} is a ${section.role} section`);
      assert.ok(section.title && section.summary && section.connection, `${section.id} has its texts`);
    }
  }
});

test('every demo part points at sections that both layouts hold', () => {
  const { elements, initialElement, initialSection } = TIMETABLE_LESSON;
  assert.deepEqual(Object.keys(elements), ['page', 'heading', 'todayButton', 'dayControls', 'summary', 'table']);
  assert.equal(elements[initialElement].layers[0].sectionId, initialSection);
  for (const [key, element] of Object.entries(elements)) {
    assert.ok(element.layers.length > 0, key);
    for (const layer of element.layers) {
      assert.ok(single.files.html.ranges.has(layer.sectionId), `${key}: ${layer.sectionId} in index.html`);
      assert.ok(split.files[layer.role].ranges.has(layer.sectionId), `${key}: ${layer.sectionId} in the ${layer.role} file`);
    }
  }
  assert.deepEqual(elements.dayControls.layers.map((layer) => layer.sectionId), ['html-day-controls', 'css-day-controls', 'js-day-events']);
});

test('the demo holds the timetable that the lesson code writes', () => {
  const data = split.files.js.lines.slice(0, 8).join('\n');
  const dayNames = JSON.parse(data.match(/const dayNames = (\[.*?\]);/)[1]);
  const subjects = JSON.parse(data.match(/const subjectsByDay = (\[[\s\S]*\]);/)[1]);
  assert.deepEqual(DAY_NAMES, dayNames);
  assert.deepEqual(SUBJECTS_BY_DAY, subjects);

  // The table rows are periods; column d of every row is day d.
  const rows = split.files.html.lines.filter((line) => line.includes('<th scope="row">'));
  const byPeriod = rows.map((row) => [...row.matchAll(/<td[^>]*data-day="(\d)">([^<]*)<\/td>/g)].map((m) => [Number(m[1]), m[2]]));
  assert.equal(byPeriod.length, 5);
  for (const [period, cells] of byPeriod.entries()) {
    assert.deepEqual(cells.map(([day]) => day), [0, 1, 2, 3, 4]);
    assert.deepEqual(cells.map(([, subject]) => subject), SUBJECTS_BY_DAY.map((day) => day[period]), `period ${period + 1}`);
  }
});

test('"오늘 보기" takes the weekday, and the coming Monday at the weekend', () => {
  const weekend = { dayIndex: 0, message: '주말이라 다음 월요일 수업을 보여 줍니다.' };
  const today = (dayIndex) => ({ dayIndex, message: '오늘 수업을 표시했습니다.' });
  const expected = [weekend, today(0), today(1), today(2), today(3), today(4), weekend];
  for (const [browserDay, selection] of expected.entries()) {
    assert.deepEqual(todaySelection(browserDay), selection, `weekday ${browserDay}`);
  }
});
