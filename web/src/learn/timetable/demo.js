// @ts-check
// The live timetable inside the lab: the same page as the lesson code, built
// into the lesson page's markup. Its only state is the highlighted day, kept
// in the markup itself. Its controls act only while the lab runs its demo.

export const DAY_NAMES = ['월요일', '화요일', '수요일', '목요일', '금요일'];

// Day by day, periods 1 to 5, as the lesson script holds them.
export const SUBJECTS_BY_DAY = [
  ['국어', '수학', '과학', '체육', '음악'],
  ['수학', '국어', '사회', '미술', '창체'],
  ['영어', '체육', '국어', '사회', '수학'],
  ['과학', '영어', '수학', '국어', '실과'],
  ['국어', '수학', '음악', '과학', '미술'],
];

export const START_MESSAGE = '요일 버튼을 누르면 선택한 요일의 수업을 강조합니다.';
const DEFAULT_MESSAGE = '선택한 요일의 수업을 강조했습니다.';

// What "오늘 보기" shows for a browser weekday (0 = Sunday ... 6 = Saturday):
// Monday to Friday that day, at the weekend the coming Monday.
/**
 * @param {number} browserDay
 * @returns {{ dayIndex: number, message: string }} dayIndex: 0 = Monday ... 4 = Friday
 */
export function todaySelection(browserDay) {
  const isWeekday = browserDay >= 1 && browserDay <= 5;
  return {
    dayIndex: isWeekday ? browserDay - 1 : 0,
    message: isWeekday ? '오늘 수업을 표시했습니다.' : '주말이라 다음 월요일 수업을 보여 줍니다.',
  };
}

// dayIndex: 0 = Monday ... 4 = Friday. The day's button, its head cell and its
// five lessons are highlighted together and the summary names them.
/**
 * @param {HTMLElement} demoPage
 * @param {number} dayIndex
 * @param {string} [message]
 */
export function selectDay(demoPage, dayIndex, message) {
  for (const button of /** @type {NodeListOf<HTMLElement>} */ (demoPage.querySelectorAll('.day-buttons [data-day]'))) {
    const selected = Number(button.dataset.day) === dayIndex;
    button.classList.toggle('selected', selected);
    button.setAttribute('aria-pressed', String(selected));
  }
  for (const cell of /** @type {NodeListOf<HTMLElement>} */ (demoPage.querySelectorAll('.schedule-table [data-day]'))) {
    cell.classList.toggle('selected', Number(cell.dataset.day) === dayIndex);
  }
  demoPage.querySelector('#selected-day').textContent = DAY_NAMES[dayIndex];
  demoPage.querySelector('#selected-subjects').textContent = SUBJECTS_BY_DAY[dayIndex].join(' · ');
  demoPage.querySelector('#schedule-message').textContent = message || DEFAULT_MESSAGE;
}

// Bound once; each handler does nothing unless isRunning() says the lab is in
// run mode, however the control was reached.
/**
 * @param {HTMLElement} demoPage
 * @param {() => boolean} isRunning
 */
export function bindTimetableDemo(demoPage, isRunning) {
  for (const button of /** @type {NodeListOf<HTMLElement>} */ (demoPage.querySelectorAll('.day-buttons [data-day]'))) {
    button.addEventListener('click', () => {
      if (isRunning()) selectDay(demoPage, Number(button.dataset.day));
    });
  }
  demoPage.querySelector('#today-button').addEventListener('click', () => {
    if (!isRunning()) return;
    const { dayIndex, message } = todaySelection(new Date().getDay());
    selectDay(demoPage, dayIndex, message);
  });
}
