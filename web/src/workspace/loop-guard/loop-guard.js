// @ts-check
// The loop-guard part (loop-guard/): the checks put into a pupil's scripts
// (this file), which scripts of a page get them (pages.js) and the check
// itself as the page runs it (runtime.js). Free of the page: it uses only
// the file kinds, so that the tests and the benchmark run it in Node.
//
// Loop guards for a pupil's script before the in-app preview runs it: every
// `for`, `for-in`, `for-of`, `while` and `do` loop calls the check of
// loop-guard/runtime.js at the start of each turn (a `continue` starts a
// turn too), with the loop's project file, line and column.
//
// The script is parsed by a real JavaScript parser and changed only by
// putting text in: the check at the start of a loop's body (a body without
// braces gets them), and the statement that installs the check in front of
// the script's first statement. Nothing is put in that holds a line break,
// so every line of the pupil's code stays the line it is in the file, and
// errors, the console's places and "코드 위치 열기" stay true. A script that
// does not parse is handed back as it is: the engine reports its syntax
// error itself. So is one without loops.
import { parse } from 'acorn';
import { simple } from 'acorn-walk';
import { LOOP_GUARD_GLOBAL, LOOP_TIME_LIMIT_MS, LOOP_TURNS_PER_READING, loopGuardInstaller } from './runtime.js';

/**
 * How a script runs: a classic script, a module, or either (a .js file,
 * which a page may load both ways: tried as a classic script first).
 * @typedef {'script' | 'module' | 'either'} ScriptKind
 */

/**
 * Where the script is and what the check is to allow. `line` and `column`
 * (1-based) are where its text starts in its file: an inline script of a
 * page starts after its tag.
 * @typedef {object} GuardPlace
 * @property {string} file the project path that the check names
 * @property {ScriptKind} [kind]
 * @property {number} [line]
 * @property {number} [column]
 * @property {number} [limitMs]
 * @property {number} [turnsPerReading]
 */

const LOOPS = ['ForStatement', 'ForInStatement', 'ForOfStatement', 'WhileStatement', 'DoWhileStatement'];

/**
 * @param {string} source
 * @param {'script' | 'module'} sourceType
 * @returns {any} the program, or null when it does not parse
 */
function parsed(source, sourceType) {
  try {
    return parse(source, { ecmaVersion: 'latest', sourceType, allowHashBang: true });
  } catch {
    return null;
  }
}

// A JavaScript string for the file's path that is safe inside an inline
// script element too: no "<" to begin "</script" or "<!--", and no line
// separator, which the engine would count as a line.
/**
 * @param {string} text
 * @returns {string}
 */
function scriptString(text) {
  return JSON.stringify(String(text)).replace(/</g, '\\u003c').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
}

// The offsets where the lines of `source` begin.
/**
 * @param {string} source
 * @returns {number[]}
 */
function lineStarts(source) {
  const starts = [0];
  for (let at = source.indexOf('\n'); at !== -1; at = source.indexOf('\n', at + 1)) starts.push(at + 1);
  return starts;
}

// The 0-based line and column of `offset`: lines are counted at "\n", as the
// console and the editor count them.
/**
 * @param {number[]} starts
 * @param {number} offset
 * @returns {{ line: number, column: number }}
 */
function placeOf(starts, offset) {
  let low = 0;
  let high = starts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= offset) low = middle;
    else high = middle - 1;
  }
  return { line: low, column: offset - starts[low] };
}

/**
 * One piece of text to put in. At one offset a closing brace goes first:
 * it ends a body that ends there.
 * @typedef {{ at: number, text: string, closing: boolean }} Insertion
 */

/**
 * @param {Insertion} a
 * @param {Insertion} b
 * @returns {number}
 */
function insertionOrder(a, b) {
  if (a.at !== b.at) return a.at - b.at;
  return Number(b.closing) - Number(a.closing);
}

/**
 * The script with loop guards put in; the same text when it does not parse
 * or holds no loop.
 * @param {string} source
 * @param {GuardPlace} place
 * @returns {string}
 */
export function guardScript(source, place) {
  const text = String(source);
  const kind = place.kind ?? 'either';
  const program =
    kind === 'either' ? parsed(text, 'script') ?? parsed(text, 'module') : parsed(text, kind);
  if (!program) return text;
  const firstLine = Math.max(1, Math.trunc(place.line ?? 1));
  const firstColumn = Math.max(1, Math.trunc(place.column ?? 1));
  const file = scriptString(place.file);
  const starts = lineStarts(text);
  /** @type {Insertion[]} */
  const insertions = [];
  const visit = (/** @type {any} */ loop) => {
    const { line, column } = placeOf(starts, loop.start);
    const check = `${LOOP_GUARD_GLOBAL}(${file},${firstLine + line},${line === 0 ? firstColumn + column : column + 1});`;
    const body = loop.body;
    if (body.type === 'BlockStatement') {
      insertions.push({ at: body.start + 1, text: check, closing: false });
    } else {
      insertions.push({ at: body.start, text: `{${check}`, closing: false });
      insertions.push({ at: body.end, text: '}', closing: true });
    }
  };
  simple(program, Object.fromEntries(LOOPS.map((type) => [type, visit])));
  if (insertions.length === 0) return text;
  // The installer goes after the directive prologue ("use strict" must stay
  // first to count) and before everything that runs.
  const first = program.body.find((/** @type {any} */ statement) => typeof statement.directive !== 'string');
  insertions.push({
    at: first.start,
    text: loopGuardInstaller(place.limitMs ?? LOOP_TIME_LIMIT_MS, place.turnsPerReading ?? LOOP_TURNS_PER_READING),
    closing: false,
  });
  insertions.sort(insertionOrder);
  let guarded = '';
  let from = 0;
  for (const insertion of insertions) {
    guarded += text.slice(from, insertion.at) + insertion.text;
    from = insertion.at;
  }
  return guarded + text.slice(from);
}
