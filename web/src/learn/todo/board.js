// @ts-check
// The todo board's items and their place in the browser's storage, without
// the page: reading and cleaning what is stored, storing the whole board, and
// the rules for a new item. The demo (demo.js) is the only caller.
//
// Stored form: a JSON array under BOARD_STORAGE_KEY, one {id, text, done} per
// item in the order of adding. The lesson script stores the same shape.

export const BOARD_STORAGE_KEY = 'ovelin-today-board';

// Longest item text in UTF-16 units: the input's maxlength counts the same
// units, but it stops typing only, not a value set by script or stored.
export const TODO_TEXT_LIMIT = 50;

/** @typedef {{ id: number, text: string, done: boolean }} TodoItem */

// The page's storage, or null where the browser refuses it (blocked storage
// throws already when the property is read).
/**
 * @param {{ localStorage?: Storage }} [scope]
 * @returns {Storage | null}
 */
export function boardStorage(scope = globalThis) {
  try {
    return scope.localStorage ?? null;
  } catch {
    return null;
  }
}

// The text cut to at most `limit` UTF-16 units, never inside a surrogate pair:
// an emoji that does not fit is left out whole rather than cut into a lone
// half that shows as a broken character.
/**
 * @param {string} text
 * @param {number} [limit]
 * @returns {string}
 */
export function cutTodoText(text, limit = TODO_TEXT_LIMIT) {
  if (text.length <= limit) return text;
  const last = text.charCodeAt(limit - 1);
  const endsInHighSurrogate = last >= 0xd800 && last <= 0xdbff;
  return text.slice(0, endsInHighSurrogate ? limit - 1 : limit);
}

// The first id from `wanted` upwards that no item of `items` holds.
/**
 * @param {TodoItem[]} items
 * @param {number} wanted
 * @returns {number}
 */
export function uniqueId(items, wanted) {
  const taken = new Set(items.map((item) => item.id));
  let id = wanted;
  while (taken.has(id)) id += 1;
  return id;
}

function isRecord(value) {
  return typeof value === 'object' && value !== null;
}

// The stored board, cleaned: entries without an id that reads as a finite
// number or without a text string are dropped, texts are cut, `done` is true
// exactly when the stored value is truthy. Ids are made unique in stored order
// (a later duplicate moves up to the next free number), so that a press on a
// row never reaches another row holding the same id. Anything unreadable gives
// an empty board.
/**
 * @param {Storage | null} storage
 * @returns {TodoItem[]}
 */
export function readBoardItems(storage) {
  if (!storage) return [];
  let stored;
  try {
    const text = storage.getItem(BOARD_STORAGE_KEY);
    if (text === null) return [];
    stored = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(stored)) return [];
  const items = [];
  for (const entry of stored) {
    if (!isRecord(entry) || typeof entry.text !== 'string') continue;
    const id = Number(entry.id);
    if (!Number.isFinite(id)) continue;
    items.push({ id: uniqueId(items, id), text: cutTodoText(entry.text), done: Boolean(entry.done) });
  }
  return items;
}

// Stores the whole board; false when there is no storage or it refuses the
// write (quota, blocked storage).
/**
 * @param {Storage | null} storage
 * @param {TodoItem[]} items
 * @returns {boolean}
 */
export function writeBoardItems(storage, items) {
  if (!storage) return false;
  try {
    storage.setItem(BOARD_STORAGE_KEY, JSON.stringify(items));
    return true;
  } catch {
    return false;
  }
}

// A new item for the typed text, or null when the text holds only blanks.
// `now` is the time in milliseconds; an id already on the board moves up.
/**
 * @param {TodoItem[]} items
 * @param {string} typed
 * @param {number} now
 * @returns {TodoItem | null}
 */
export function newBoardItem(items, typed, now) {
  const text = typed.trim();
  if (text === '') return null;
  return { id: uniqueId(items, now), text: cutTodoText(text), done: false };
}
