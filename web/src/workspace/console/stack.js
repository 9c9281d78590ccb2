// @ts-check
// A stack trace in a console message, as the pupil's own: a served page's
// trace starts at the pupil's function and names only the pupil's files, so
// the frames of what the preview put round the page go (the runtime that
// answers fetch in a page built in memory, with no address of its own, the
// loader's data: document that wrote the page, the loop guard's check), and
// a frame's column, counted by the engine in the guarded text, is the
// column in the pupil's file (loop-guard/ran.js).
import { pupilPlace } from '../loop-guard/ran.js';
import { findProjectFileForError } from './locate.js';

// "    at name (place:line:column)" or "    at place:line:column" (V8), and
// "name@place:line:column" (JavaScriptCore).
const V8_FRAME = /^(\s*at (?:.*? \()?)(.+?):(\d+):(\d+)(\)?)$/;
const JSC_FRAME = /^(.*?@)(.+?):(\d+):(\d+)$/;

// Where only the preview's own code runs: a script without an address (V8
// names it so; code the pupil runs through eval says "eval at" first), and
// documents of the preview's making.
const MACHINERY_PLACE = /^(?:<anonymous>$|data:|about:)/i;

/**
 * @param {string} line
 * @param {Record<string, unknown>} files
 * @returns {string | null} the frame as the pupil's, or null for one of the preview's
 */
function pupilFrame(line, files) {
  const found = V8_FRAME.exec(line) ?? JSC_FRAME.exec(line);
  if (!found) return line;
  const [, before, place, lineText, columnText, after = ''] = found;
  if (MACHINERY_PLACE.test(place)) return null;
  const file = findProjectFileForError(place.slice(place.lastIndexOf('/') + 1), place, files);
  if (!file) return line;
  const mapped = pupilPlace(file, Number(lineText), Number(columnText));
  if (mapped.inserted) return null;
  return `${before}${place}:${lineText}:${mapped.column}${after}`;
}

/**
 * The text with each stack frame in it made the pupil's; any other text is
 * kept as it is.
 * @param {string} text
 * @param {Record<string, unknown>} files the project's files
 * @returns {string}
 */
export function pupilStack(text, files) {
  // Most messages are one line and name no place. WebKit's stack begins
  // with its first frame.
  if (text.indexOf('\n') === -1 || !/:\d+:\d+\)?\s*$/m.test(text)) return text;
  /** @type {string[]} */
  const kept = [];
  for (const line of text.split('\n')) {
    const frame = pupilFrame(line, files);
    if (frame !== null) kept.push(frame);
  }
  return kept.join('\n');
}
