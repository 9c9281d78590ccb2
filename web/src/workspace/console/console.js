// @ts-check
// The console part (console/): the panel under the preview that shows what
// the previewed page logged and threw, the notice about absolute paths, and
// the panel's buttons (actions.js). It may use the editor (to open an
// error's place), the layout, the preview, the project, the storage and the
// shared helpers; never the screens or the flows.
//
// The console panel's entries under the preview: made by the previewed
// page's messages (console/intake.js) and by the workspace itself (the
// editor's fallback notice), and shown as text, never as markup.
//
// A page that logs in a loop sends thousands of messages a second, and one
// element, one count and one scroll per message froze the workspace. So new
// entries wait in state.consolePending and move into consoleEntries at most
// once per animation frame, and that frame changes the list once, with a
// bounded amount of building (console/list.js); only the newest
// CONSOLE_ENTRY_LIMIT are kept, the oldest leaving the array and the list,
// which says how many left. The cap is on what is drawn only: the error
// counter counts every error made since the last clear, and the newest of
// them stays at hand for the AI copy, however many logs came after it.
import { renderConsoleList } from './list.js';
import { state } from '../state.js';

/**
 * @typedef {object} ConsoleEntry
 * @property {number} id one more than the entry before, never reused
 * @property {'log' | 'warn' | 'error'} type
 * @property {string} message the text shown, as text
 * @property {string} errorType the error's kind; '' for logs and warnings
 * @property {string} filePath the project file the error is in, or ''
 * @property {number} lineNumber 0 when not known
 * @property {number} columnNumber 0 when not known
 * @property {boolean} locationReliable whether the place is the file's own
 * @property {boolean} loopStopped a loop the loop guard stopped, which the
 *   page may run again without the time limit
 */

// How many entries the panel keeps: more than a pupil reads back, few
// enough that the list stays quick to lay out and to scroll.
export const CONSOLE_ENTRY_LIMIT = 1000;

function consoleLogs() {
  return document.getElementById('console-logs');
}

/** @returns {ConsoleEntry} */
function makeEntry(type, message, extra) {
  const count = (value) => (Number.isInteger(value) && value > 0 ? value : 0);
  return {
    id: state.nextConsoleEntryId++,
    type,
    message: message == null ? '' : String(message),
    errorType: type === 'error' ? extra.errorType || 'JavaScript 오류' : '',
    filePath: extra.filePath || '',
    lineNumber: count(extra.lineNumber),
    columnNumber: count(extra.columnNumber),
    locationReliable: Boolean(extra.locationReliable),
    loopStopped: type === 'error' && extra.loopStopped === true,
  };
}

// Appends `fresh` to `kept` (both oldest first) and removes the oldest
// beyond `limit` from it; returns the removed entries.
export function keepNewest(kept, fresh, limit = CONSOLE_ENTRY_LIMIT) {
  for (const entry of fresh) kept.push(entry);
  const excess = kept.length - limit;
  return excess > 0 ? kept.splice(0, excess) : [];
}

export function countErrors(entries) {
  let count = 0;
  for (const entry of entries) if (entry.type === 'error') count++;
  return count;
}

// Entries that reach the panel or leave before it, each once: the errors
// among them are counted, and the newest one is kept.
function passOver(entries) {
  state.consoleErrorCount += countErrors(entries);
  for (let index = entries.length - 1; index >= 0; index--) {
    if (entries[index].type === 'error') {
      state.consoleLatestError = entries[index];
      return;
    }
  }
}

// How many entries made since the last clear are no longer kept.
function leftOutCount() {
  const oldest = state.consoleEntries[0];
  return oldest ? oldest.id - state.consoleFirstId : 0;
}

// Moves the waiting entries into consoleEntries, and brings the list closer
// to them: the frame's one change of the list and one scroll. While the list
// still lacks some kept entries, the next frame goes on with it.
export function flushConsoleEntries(limit = CONSOLE_ENTRY_LIMIT) {
  state.consoleFrame = 0;
  const pending = state.consolePending;
  state.consolePending = [];
  const fresh = pending.length > limit ? pending.slice(-limit) : pending;
  if (fresh !== pending) passOver(pending.slice(0, -limit));
  if (fresh.length > 0) {
    passOver(fresh);
    keepNewest(state.consoleEntries, fresh, limit);
    updateConsoleErrorCount();
  }
  const logs = consoleLogs();
  if (logs && !renderConsoleList(logs, state.consoleEntries, undefined, leftOutCount())) scheduleConsoleFrame();
}

function scheduleConsoleFrame() {
  if (!state.consoleFrame) state.consoleFrame = requestAnimationFrame(() => flushConsoleEntries());
}

// Makes an entry ('log', 'warn' or 'error'); it reaches consoleEntries and
// the list on the next animation frame. `extra`: errorType, filePath,
// lineNumber, columnNumber, locationReliable, loopStopped.
export function addConsoleEntry(type, message, extra = {}) {
  const entry = makeEntry(type, message, extra);
  const pending = state.consolePending;
  pending.push(entry);
  // Within one frame a flood keeps only what the frame will keep; trimmed in
  // halves so that each entry costs the same however long the flood runs.
  if (pending.length >= 2 * CONSOLE_ENTRY_LIMIT) passOver(pending.splice(0, pending.length - CONSOLE_ENTRY_LIMIT));
  scheduleConsoleFrame();
  return entry;
}

// Lines the console bridge left out of a batch, as the newest kept entries
// would have pushed them out (preview/bridges.js): they take up ids, so that
// the list's line on what it left out counts them, and their errors are
// counted. `count` and `errors` are whole numbers, errors no more than count.
export function leaveOutConsoleEntries(count, errors) {
  state.nextConsoleEntryId += count;
  if (errors > 0) {
    state.consoleErrorCount += errors;
    updateConsoleErrorCount();
  }
}

export function updateConsoleErrorCount() {
  const count = state.consoleErrorCount;
  const counter = document.getElementById('console-error-count');
  if (counter) {
    counter.textContent = `오류 ${count}`;
    counter.classList.toggle('has-errors', count > 0);
  }
  const copy = /** @type {HTMLButtonElement | null} */ (document.getElementById('btn-copy-error-for-ai'));
  if (copy) copy.disabled = count === 0;
}

// Shows the list's empty state and the counter; the entries themselves are
// the callers' to empty (emptyConsole).
export function resetConsole() {
  const logs = consoleLogs();
  const template = /** @type {HTMLTemplateElement | null} */ (document.getElementById('console-empty-template'));
  if (logs) logs.replaceChildren(...(template ? [template.content.cloneNode(true)] : []));
  updateConsoleErrorCount();
}

// Forgets every entry, kept or waiting, and shows the empty state. The ids
// go on from where they were.
export function emptyConsole() {
  state.consoleEntries = [];
  state.consolePending = [];
  state.consoleErrorCount = 0;
  state.consoleLatestError = null;
  state.consoleFirstId = state.nextConsoleEntryId;
  resetConsole();
}

export function findConsoleEntry(id) {
  const wanted = Number(id);
  return state.consoleEntries.find((entry) => entry.id === wanted) || null;
}

// The newest error since the last clear, also once the list has let it go;
// or null.
export function latestErrorEntry() {
  return state.consoleLatestError;
}
