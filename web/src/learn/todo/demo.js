// @ts-check
// The live todo board inside the lab: the page of the lesson code, built into
// the lesson page's markup with ids that carry a todo- prefix. Its board lives
// in learnState.todoBoard and is written through to the browser's storage on
// every change, so it is there again when the page is opened anew. Its
// controls act only while the lab runs its demo; rendering works in any mode.
import { isAvailable, setAvailable } from '../availability.js';
import { learnState } from '../state.js';
import { newBoardItem, readBoardItems, writeBoardItems } from './board.js';

export const TODO_MESSAGES = {
  inspect: '기능 실행을 누르면 할 일을 직접 적어 볼 수 있습니다.',
  runWithItems: '저장된 할 일을 불러왔습니다.',
  runEmpty: 'JavaScript가 새 할 일을 현재 브라우저에 저장했습니다.',
  // Said instead of the two above while the browser refuses to keep the
  // board: neither "saved" nor "loaded" would be true then.
  runNotKept: '이 환경에서는 할 일을 브라우저에 저장할 수 없습니다. 페이지를 닫으면 목록이 사라집니다.',
  empty: '할 일을 먼저 적어 주세요.',
  added: '할 일을 이 브라우저에 저장했습니다.',
  addedNotKept: '할 일은 추가했지만 이 환경에서는 브라우저에 저장할 수 없습니다.',
  done: '완료한 일로 표시했습니다.',
  undone: '다시 해야 할 일로 바꿨습니다.',
  removed: '할 일을 삭제했습니다.',
  clearedCompleted: '완료한 일을 지웠습니다.',
  clearAllCancelled: '모두 지우기를 취소했습니다.',
  clearedAll: '모든 할 일을 지웠습니다.',
};

export const CLEAR_ALL_QUESTION = '모든 할 일을 지울까요?';

const EMPTY_ROW_TEXT = '아직 적은 할 일이 없습니다.';

function demoParts(demoPage) {
  const part = (name) => demoPage.querySelector(`#todo-${name}`);
  return {
    form: part('form'),
    input: part('input'),
    list: part('list'),
    remaining: part('remaining-count'),
    completed: part('completed-count'),
    clearCompleted: part('clear-completed'),
    clearAll: part('clear-all'),
    message: part('message'),
  };
}

function listRow(className) {
  const row = document.createElement('li');
  row.className = className;
  row.dataset.todoElement = 'list';
  row.tabIndex = 0;
  return row;
}

function itemRow(item) {
  const row = listRow(item.done ? 'todo-item done' : 'todo-item');
  row.dataset.id = String(item.id);
  const label = document.createElement('label');
  const checkbox = document.createElement('input');
  checkbox.type = 'checkbox';
  checkbox.checked = item.done;
  checkbox.setAttribute('aria-label', `${item.text} 완료 표시`);
  const text = document.createElement('span');
  text.textContent = item.text;
  label.append(checkbox, text);
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'todo-delete';
  remove.dataset.todoElement = 'list';
  remove.setAttribute('aria-label', `${item.text} 삭제`);
  remove.textContent = '삭제';
  row.append(label, remove);
  return row;
}

// Rebuilds the list, the two counts and the clean-up buttons from the board.
/**
 * @param {HTMLElement} demoPage
 */
export function renderBoardItems(demoPage) {
  const parts = demoParts(demoPage);
  const { items } = learnState.todoBoard;
  const rows = items.map(itemRow);
  if (items.length === 0) {
    const empty = listRow('todo-empty');
    empty.textContent = EMPTY_ROW_TEXT;
    rows.push(empty);
  }
  parts.list.replaceChildren(...rows);
  const done = items.filter((item) => item.done).length;
  parts.remaining.textContent = `${items.length - done}개 남음`;
  parts.completed.textContent = `완료 ${done}개`;
  setAvailable(parts.clearCompleted, done > 0);
  setAvailable(parts.clearAll, items.length > 0);
}

// Stores the whole board and remembers whether that worked.
function writeBoard() {
  const board = learnState.todoBoard;
  const kept = writeBoardItems(board.storage, board.items);
  board.storeFailed = !kept;
  return kept;
}

function boardIsKept() {
  const board = learnState.todoBoard;
  return board.storage !== null && !board.storeFailed;
}

// Reads the stored board once, at lab start; `storage` is the page's storage
// or null.
/**
 * @param {Storage | null} storage
 */
export function loadBoard(storage) {
  learnState.todoBoard = { items: readBoardItems(storage), storage, storeFailed: false };
}

// The demo's part of a mode switch: in find mode the input only shows what is
// typed, in run mode it takes text and the message says where the board is.
/**
 * @param {HTMLElement} demoPage
 * @param {string} mode 'inspect' or 'run'
 */
export function showTodoMode(demoPage, mode) {
  const parts = demoParts(demoPage);
  parts.input.readOnly = mode !== 'run';
  if (mode !== 'run') {
    parts.message.textContent = TODO_MESSAGES.inspect;
  } else if (!boardIsKept()) {
    parts.message.textContent = TODO_MESSAGES.runNotKept;
  } else {
    parts.message.textContent =
      learnState.todoBoard.items.length > 0 ? TODO_MESSAGES.runWithItems : TODO_MESSAGES.runEmpty;
  }
}

function rowIdOf(node) {
  return Number(node.closest('li[data-id]')?.dataset.id);
}

// Bound once; each handler does nothing unless isRunning() says the lab is in
// run mode, however the control was reached. `now` gives the time in
// milliseconds for a new item's id.
/**
 * @param {HTMLElement} demoPage
 * @param {() => boolean} isRunning
 * @param {{ now?: () => number }} [options]
 */
export function bindTodoDemo(demoPage, isRunning, { now = () => Date.now() } = {}) {
  const parts = demoParts(demoPage);
  const board = () => learnState.todoBoard;
  const say = (text) => {
    parts.message.textContent = text;
  };
  const changed = (message) => {
    writeBoard();
    renderBoardItems(demoPage);
    if (message) say(message);
  };

  parts.form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!isRunning()) return;
    const item = newBoardItem(board().items, parts.input.value, now());
    if (!item) {
      say(TODO_MESSAGES.empty);
      parts.input.focus();
      return;
    }
    board().items.push(item);
    parts.input.value = '';
    const kept = writeBoard();
    renderBoardItems(demoPage);
    say(kept ? TODO_MESSAGES.added : TODO_MESSAGES.addedNotKept);
  });

  parts.list.addEventListener('change', (event) => {
    const checkbox = event.target;
    if (!(checkbox instanceof HTMLInputElement) || checkbox.type !== 'checkbox') return;
    const id = rowIdOf(checkbox);
    const item = board().items.find((entry) => entry.id === id);
    if (!isRunning() || !item) {
      // Nothing may change outside run mode: the row shows the board again.
      renderBoardItems(demoPage);
      return;
    }
    item.done = checkbox.checked;
    changed(item.done ? TODO_MESSAGES.done : TODO_MESSAGES.undone);
    // The rows are new: keep a keyboard user on the same box.
    parts.list.querySelector(`li[data-id="${id}"] input[type="checkbox"]`)?.focus();
  });

  parts.list.addEventListener('click', (event) => {
    const button = event.target instanceof Element ? event.target.closest('.todo-delete') : null;
    if (!button || !isRunning()) return;
    const id = rowIdOf(button);
    board().items = board().items.filter((item) => item.id !== id);
    changed(TODO_MESSAGES.removed);
  });

  parts.clearCompleted.addEventListener('click', () => {
    if (!isRunning() || !isAvailable(parts.clearCompleted)) return;
    board().items = board().items.filter((item) => !item.done);
    changed(TODO_MESSAGES.clearedCompleted);
  });

  parts.clearAll.addEventListener('click', () => {
    if (!isRunning() || !isAvailable(parts.clearAll)) return;
    if (!window.confirm(CLEAR_ALL_QUESTION)) {
      say(TODO_MESSAGES.clearAllCancelled);
      return;
    }
    board().items = [];
    changed(TODO_MESSAGES.clearedAll);
  });
}
