// @ts-check
// The console list's elements, one per kept entry (console/console.js keeps the
// entries themselves).
//
// A page that logs in a loop makes entries much faster than a frame can
// build their elements: a thousand new elements, the thousand old ones
// removed and the list laid out again, frame after frame, stopped the
// workspace answering for most of a second at a time. So each frame builds
// at most CONSOLE_ELEMENTS_PER_FRAME elements. The list always shows a run
// of the kept entries that ends with the newest: new entries are appended,
// and older kept ones that have no element yet are put in before the run
// with what the frame has left. When more new entries arrive than a frame
// builds, the list starts again from the newest, so entries that a flood
// pushes out before they could be read never get an element at all.
/** @typedef {import('./console.js').ConsoleEntry} ConsoleEntry */
import { entryLabel, entryLocationText } from './text.js';
import { RUN_UNLIMITED_LABEL } from '../loop-guard/limits.js';

// How many entry elements one frame builds at most: a frame's worth of work
// on a slow school computer, and enough that a page logging at an ordinary
// pace has each frame's lines shown in that frame.
export const CONSOLE_ELEMENTS_PER_FRAME = 100;

/**
 * The index of the first entry whose id is above `id` (entries in the order
 * of their ids, which is the order they were made in).
 * @param {{ id: number }[]} entries
 * @param {number} id
 */
export function indexAfter(entries, id) {
  let low = 0;
  let high = entries.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (entries[middle].id <= id) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * What the list does in a frame. `shown` holds the ids of the list's first
 * and last entry elements, or is null for a list without any. After the
 * frame the list shows entries[start] up to the newest: the elements of
 * entries[keepFrom] to entries[keepTo - 1] stay (an empty run when the list
 * starts again), the ones before them go, and the others are built.
 * @param {{ id: number }[]} entries
 * @param {{ first: number, last: number } | null} shown
 * @param {number} budget
 * @returns {{ start: number, keepFrom: number, keepTo: number }}
 */
export function planConsoleList(entries, shown, budget = CONSOLE_ELEMENTS_PER_FRAME) {
  const end = entries.length;
  const keepTo = shown ? indexAfter(entries, shown.last) : 0;
  const keepFrom = shown ? indexAfter(entries, shown.first - 1) : 0;
  if (keepTo === keepFrom || end - keepTo > budget) {
    const start = Math.max(0, end - budget);
    return { start, keepFrom: start, keepTo: start };
  }
  const left = budget - (end - keepTo);
  return { start: Math.max(0, keepFrom - left), keepFrom, keepTo };
}

/**
 * @param {string} text
 * @param {string} attribute
 * @param {number} id
 */
function button(text, attribute, id) {
  const element = document.createElement('button');
  element.type = 'button';
  element.className = 'log-item-button';
  element.setAttribute(attribute, String(id));
  element.textContent = text;
  return element;
}

/** @param {ConsoleEntry} entry */
function entryElement(entry) {
  const item = document.createElement('div');
  item.className = `log-item ${entry.type}`;
  item.dataset.consoleEntryId = String(entry.id);
  const header = document.createElement('div');
  header.className = 'log-item-header';
  const level = document.createElement('span');
  level.className = 'log-level';
  level.textContent = entryLabel(entry);
  header.append(level);
  const place = entryLocationText(entry);
  if (place) {
    const location = document.createElement('span');
    location.className = 'log-location';
    location.textContent = place;
    header.append(location);
  }
  if (entry.type === 'error') {
    const actions = document.createElement('span');
    actions.className = 'log-item-actions';
    actions.append(button('이 오류를 AI 질문으로 복사', 'data-console-copy-ai', entry.id));
    if (entry.locationReliable) actions.append(button('코드 위치 열기', 'data-console-open-location', entry.id));
    if (entry.loopStopped) actions.append(button(RUN_UNLIMITED_LABEL, 'data-console-run-unlimited', entry.id));
    header.append(actions);
  }
  const text = document.createElement('pre');
  text.className = 'log-message';
  text.textContent = entry.message;
  item.append(header, text);
  return item;
}

/** @param {ConsoleEntry[]} entries */
function elements(entries) {
  const batch = document.createDocumentFragment();
  for (const entry of entries) batch.append(entryElement(entry));
  return batch;
}

/** @param {Element | null} element */
function entryId(element) {
  return Number(/** @type {HTMLElement | null} */ (element)?.dataset.consoleEntryId);
}

// The line at the top of the list that says how many older entries the cap
// let go; the list's other children are entry elements only.
/**
 * @param {HTMLElement} logs
 * @param {Element | null} line
 * @param {number} leftOut
 */
function putLeftOutLine(logs, line, leftOut) {
  if (leftOut <= 0) return;
  const element = line ?? document.createElement('p');
  element.className = 'console-left-out';
  element.setAttribute('data-console-left-out', '');
  element.textContent = `이전 항목 ${leftOut.toLocaleString('ko-KR')}개는 목록에서 생략했습니다.`;
  logs.prepend(element);
}

/**
 * One frame's change of `logs` towards `entries` (the kept entries, oldest
 * first), scrolled to the newest, with the line on the `leftOut` older
 * entries no longer kept. Returns whether every kept entry has its element.
 * Keeps the empty state while there are no entries.
 * @param {HTMLElement} logs
 * @param {ConsoleEntry[]} entries
 * @param {number} budget
 * @param {number} leftOut
 */
export function renderConsoleList(logs, entries, budget = CONSOLE_ELEMENTS_PER_FRAME, leftOut = 0) {
  if (entries.length === 0) return true;
  logs.querySelector('[data-console-empty]')?.remove();
  const line = logs.querySelector(':scope > [data-console-left-out]');
  line?.remove();
  const first = logs.firstElementChild;
  const shown = first ? { first: entryId(first), last: entryId(logs.lastElementChild) } : null;
  const { start, keepFrom, keepTo } = planConsoleList(entries, shown, budget);
  if (keepFrom === keepTo) {
    logs.replaceChildren(elements(entries.slice(start)));
  } else {
    const firstKept = entries[keepFrom].id;
    while (logs.firstElementChild && entryId(logs.firstElementChild) < firstKept) logs.firstElementChild.remove();
    if (start < keepFrom) logs.prepend(elements(entries.slice(start, keepFrom)));
    if (keepTo < entries.length) logs.append(elements(entries.slice(keepTo)));
  }
  putLeftOutLine(logs, line, leftOut);
  logs.scrollTop = logs.scrollHeight;
  return start === 0;
}
