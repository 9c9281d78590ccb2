// @ts-check
// The console bridge's messages from the previewed page become console
// entries. Only the preview frame's own window is heard: a page opened with
// "미리보기 크게 보기", a frame inside the pupil's page or any other window
// cannot write into the panel. Whatever the message holds is taken as text.
import { addConsoleEntry, leaveOutConsoleEntries } from './console.js';
import { detectErrorType, locateError } from './locate.js';
import { pupilStack } from './stack.js';
import { builtModuleFile, previewKeepsFileLines } from '../preview/preview.js';
import { missingFileText } from '../preview/virtual-files.js';
import { isBuiltScriptName } from '../preview/scripts.js';
import { endOfText, unparsedColumn } from '../preview/syntax-place.js';
import { isRenderInProgress, noteLoopStopped, noteRenderLoaded, renderId } from '../loop-guard/limits.js';
import { pupilPlace } from '../loop-guard/ran.js';
import { state } from '../state.js';

function text(value) {
  return value == null ? '' : String(value);
}

// A message's text, its stack frames the pupil's own (console/stack.js).
function shown(value) {
  return pupilStack(text(value), state.projectFiles);
}

// The messages of a batch (preview/bridges.js): its JSON text read back, or
// [] for one that is not the bridge's.
function batchMessages(data) {
  if (typeof data.messagesJson !== 'string') return [];
  try {
    const messages = JSON.parse(data.messagesJson);
    return Array.isArray(messages) ? messages : [];
  } catch {
    return [];
  }
}

// A count a batch gives, or 0 for one that is not a whole number above 0.
function batchCount(value) {
  return Number.isSafeInteger(value) && value > 0 ? value : 0;
}

// One bridge message (its data): the entry it made, or null for other
// types. A batch's messages are taken in their order (a batch inside it is
// not one the bridge sends, and is ignored), after the lines it left out,
// which were older than its newest; it gives the last entry made.
export function takeConsoleMessage(data) {
  if (data.type !== 'IFRAME_CONSOLE_BATCH') return takeOne(data);
  const leftOut = batchCount(data.leftOut);
  if (leftOut > 0) leaveOutConsoleEntries(leftOut, Math.min(leftOut, batchCount(data.leftOutErrors)));
  let last = null;
  for (const message of batchMessages(data)) {
    if (message && typeof message === 'object') last = takeOne(message) ?? last;
  }
  return last;
}

function takeOne(data) {
  switch (data.type) {
    case 'IFRAME_CONSOLE_LOG':
      return addConsoleEntry('log', shown(data.data));
    case 'IFRAME_CONSOLE_WARN':
      return addConsoleEntry('warn', shown(data.data));
    case 'IFRAME_CONSOLE_ERROR': {
      const message = shown(data.data);
      return addConsoleEntry('error', message, { errorType: detectErrorType(message) });
    }
    case 'IFRAME_RUNTIME_ERROR': {
      const message = shown(data.message);
      const errorType = detectErrorType(message);
      // A module of a page built in memory that does not parse is named by
      // its address in the frame alone; its lines are its file's.
      const module = builtModuleFile(data.source);
      // A loop the guard stopped names the line of its own file, also in a
      // page built in memory (preview/bridges.js), and so does a script the
      // build named after its file (preview/scripts.js).
      const loopStopped = !module && data.loopStopped === true;
      // A late stop of an earlier render's page: its place is not in the
      // files the preview now runs, and that page is gone.
      if (loopStopped && !isRenderInProgress(data.render)) return null;
      const linesMatchFiles = Boolean(module) || loopStopped || previewKeepsFileLines() || isBuiltScriptName(data.source);
      const fileName = module || data.fileName;
      const source = module || data.source;
      let place = locateError(fileName, source, data.lineno, data.colno, state.projectFiles, linesMatchFiles);
      if (loopStopped) {
        // The renders after a stopped loop give it a shorter limit (loop-guard/limits.js).
        noteLoopStopped(data.render, text(data.fileName), place.lineNumber, place.columnNumber);
      } else if (place.filePath && place.columnNumber) {
        // The engine counts columns in the guarded text.
        place.columnNumber = pupilPlace(place.filePath, place.lineNumber, place.columnNumber).column;
      }
      if (errorType === 'SyntaxError' && place.filePath && linesMatchFiles) {
        const fileText = String(state.projectFiles[place.filePath]);
        // Past the file's last line is the name the build puts after it: the
        // text ended early.
        const end = endOfText(fileText, place.lineNumber);
        if (end) place = locateError(fileName, source, end.line, end.column, state.projectFiles, true);
        // WebKit names a syntax error's line alone: the column is where the
        // file's script stops parsing on that line.
        else if (place.locationReliable && !place.columnNumber) place.columnNumber = unparsedColumn(fileText, place.filePath, place.lineNumber);
      }
      return addConsoleEntry('error', message, { errorType, ...place, loopStopped });
    }
    case 'IFRAME_PAGE_LOADED':
      // A page without a guarded loop names no render: it is the frame's
      // newest, the only one heard (consoleMessageListener), and has no loop
      // to hand on.
      noteRenderLoaded(data.render === undefined ? renderId() : data.render);
      return null;
    case 'IFRAME_PROMISE_ERROR':
      return addConsoleEntry('error', shown(data.message), { errorType: '비동기 오류' });
    default:
      return null;
  }
}

// A project file the previewed page asked for that the project lacks: the
// virtual server's words, at the place that names it where the preview knows
// one (a module's import, in the pupil's own text).
/**
 * @param {string} path
 * @param {{ file?: string, line?: number, column?: number }} [place]
 */
export function takeMissingFile(path, place) {
  const at = place?.file ? locateError(place.file, place.file, place.line, place.column, state.projectFiles, true) : {};
  return addConsoleEntry('error', missingFileText(path), { errorType: '파일 없음', ...at });
}

function previewWindow() {
  return /** @type {HTMLIFrameElement | null} */ (document.getElementById('preview-frame'))?.contentWindow ?? null;
}

// The window's message listener; `frameWindow` gives the preview frame's
// window of the moment (each render may give it a new document).
export function consoleMessageListener(frameWindow = previewWindow) {
  return (event) => {
    const frame = frameWindow();
    if (!frame || event.source !== frame) return;
    const data = event.data;
    if (!data || typeof data !== 'object') return;
    takeConsoleMessage(data);
  };
}
