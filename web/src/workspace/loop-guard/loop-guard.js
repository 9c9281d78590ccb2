// @ts-check
// The loop-guard part (loop-guard/): the checks put into a pupil's scripts
// (this file), which scripts of a page get them (pages.js) and the check
// itself as the page runs it (runtime.js). Free of the page: it uses only
// the file kinds, so that the tests and the benchmark run it in Node.
//
// Loop guards for a pupil's script before the in-app preview runs it: every
// `for`, `for-in`, `for-of`, `while` and `do` loop counts its turns down
// (at the start of each turn, or for a `for` in V8 in its update, at the
// end of each turn; a `continue` goes through either) and calls the check of
// loop-guard/runtime.js when the count runs out, with the loop's project
// file, line and column.
//
// The count lives in locals of the pupil's own code, so that the engine
// keeps it in a register: each loop that no other loop of its function
// holds (or of the script's top level, or of a class's static block) is put
// in a block that declares them, and the loops inside it share them. A
// block and not the function's top: two classic scripts that each declared
// them at their top level would clash.
//
// The script is parsed by a real JavaScript parser and changed only by
// putting text in: the block's start and end round such a loop (and its
// labels), the count in front of a `for`'s update or at the start of a
// loop's body (a body without braces gets them), and the statement that installs the check in front of the
// script's first statement. Nothing is put in that holds a line break, so
// every line of the pupil's code stays the line it is in the file, and
// errors, the console's places and "코드 위치 열기" stay true. A script that
// does not parse is handed back as it is: the engine reports its syntax
// error itself. So is one without loops, and every script of a render that
// runs without the limit.
import { parse } from 'acorn';
import { base, recursive } from 'acorn-walk';
import { renderLoopLimits } from './limits.js';
import {
  LOOP_GRANT_LOCAL,
  LOOP_GUARD_GLOBAL,
  LOOP_MAX_TURNS_PER_READING,
  LOOP_TURNS_LOCAL,
  loopGuardInstaller,
  scriptString,
} from './runtime.js';

/**
 * How a script runs: a classic script, a module, or either (a .js file,
 * which a page may load both ways: tried as a classic script first).
 * @typedef {'script' | 'module' | 'either'} ScriptKind
 */

/**
 * The engine that runs the guarded script, for how its count is put in:
 * 'v8' (Chromium and the other browsers built on it) or 'other'
 * (JavaScriptCore of the desktop window, and any other). In V8 a tight
 * loop keeps its values in registers only when the check is not built into
 * it and a `for` counts in its update; JavaScriptCore is quickest with the
 * check built in and every count at the start of the body.
 * @typedef {'v8' | 'other'} GuardEngine
 */

// The engine of this page: the guarded scripts run in the same browser.
// Without a navigator it is Node (the tests and the benchmark): V8 too.
/** @type {GuardEngine} */
export const PAGE_ENGINE =
  typeof navigator !== 'object' || !navigator || /\b(?:Chrome|Chromium|HeadlessChrome)\//.test(String(navigator.userAgent))
    ? 'v8'
    : 'other';

/**
 * Where the script is and what the check is to allow. `line` and `column`
 * (1-based) are where its text starts in its file: an inline script of a
 * page starts after its tag. `limitMs` and `advice` are the render's
 * (loop-guard/limits.js) unless given; `maxTurns` bounds the turns between
 * two readings of the clock.
 * @typedef {object} GuardPlace
 * @property {string} file the project path that the check names
 * @property {ScriptKind} [kind]
 * @property {number} [line]
 * @property {number} [column]
 * @property {number} [limitMs]
 * @property {string} [advice]
 * @property {number} [maxTurns]
 * @property {GuardEngine} [engine] PAGE_ENGINE unless given
 */

const LOOPS = new Set(['ForStatement', 'ForInStatement', 'ForOfStatement', 'WhileStatement', 'DoWhileStatement']);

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
 * it ends a body or a block that ends there. Every closing text is the
 * same "}", so their order among themselves does not matter.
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

// Where the walk is, for a loop it meets: outside every loop of its
// function (the loop gets the block with the locals), at a loop whose
// labels already got it, or inside a loop (the locals are there).
const OUTSIDE = 0;
const LABELLED = 1;
const INSIDE = 2;

/**
 * The loops of `program` in the walk's order, each with whether it is the
 * first of its function and where its block starts (before its labels).
 * @param {any} program
 * @returns {{ loop: any, blockStart: number }[]}
 */
function findLoops(program) {
  /** @type {{ loop: any, blockStart: number }[]} */
  const found = [];
  const loop = (/** @type {any} */ node, /** @type {number} */ where, /** @type {any} */ walk) => {
    found.push({ loop: node, blockStart: where === OUTSIDE ? node.start : -1 });
    base[node.type](node, INSIDE, walk);
  };
  const visitors = {
    // A function's loops count in locals of their own.
    Function: (/** @type {any} */ node, /** @type {number} */ _where, /** @type {any} */ walk) => base.Function(node, OUTSIDE, walk),
    StaticBlock: (/** @type {any} */ node, /** @type {number} */ _where, /** @type {any} */ walk) => base.StaticBlock(node, OUTSIDE, walk),
    LabeledStatement: (/** @type {any} */ node, /** @type {number} */ where, /** @type {any} */ walk) => {
      let body = node.body;
      while (body.type === 'LabeledStatement') body = body.body;
      if (where === OUTSIDE && LOOPS.has(body.type)) {
        // The block goes round the labels, so that they still name the loop.
        found.push({ loop: null, blockStart: node.start });
        walk(node.body, LABELLED);
      } else {
        walk(node.body, where);
      }
    },
    ...Object.fromEntries([...LOOPS].map((type) => [type, loop])),
  };
  recursive(program, OUTSIDE, visitors);
  // A labelled loop's block start was noted before the loop itself.
  /** @type {{ loop: any, blockStart: number }[]} */
  const loops = [];
  let pendingStart = -1;
  for (const entry of found) {
    if (entry.loop === null) {
      pendingStart = entry.blockStart;
      continue;
    }
    loops.push(pendingStart >= 0 && entry.blockStart === -1 ? { loop: entry.loop, blockStart: pendingStart } : entry);
    pendingStart = -1;
  }
  return loops;
}

// Every render guards every script of the page again, and most of them have
// not changed since the last: a library file of a megabyte or two took the
// better part of a second each time. So the newest results are kept, by
// text and then by the place they were made for. What a render allows is
// only the installer's text: a kept result takes any render's, so that the
// short limit after a stop does not parse an unchanged library again.
const GUARDED_TEXTS_KEPT = 64;
/**
 * A guarded script without its installer, and where the installer goes in
 * it; null for a script handed back as it is.
 * @typedef {{ text: string, installerAt: number } | null} GuardedText
 */
/** @type {Map<string, Map<string, GuardedText>>} */
const guardedTexts = new Map();

/**
 * The script with loop guards put in; the same text when it does not parse,
 * holds no loop, or is to run without a limit.
 * @param {string} source
 * @param {GuardPlace} place
 * @returns {string}
 */
export function guardScript(source, place) {
  const text = String(source);
  const limits = renderLoopLimits();
  const limitMs = place.limitMs ?? limits.limitMs;
  if (!Number.isFinite(limitMs)) return text;
  // Most scripts without a loop are known without parsing them.
  if (!/\b(?:for|while|do)\b/.test(text)) return text;
  const engine = place.engine ?? PAGE_ENGINE;
  const key = JSON.stringify([place.file, place.kind, place.line, place.column, engine]);
  const kept = guardedTexts.get(text) ?? new Map();
  let guarded = kept.get(key);
  if (guarded === undefined) {
    guarded = guardParsed(text, place, engine);
    kept.set(key, guarded);
  }
  // The newest last, so that the oldest goes first.
  guardedTexts.delete(text);
  guardedTexts.set(text, kept);
  if (guardedTexts.size > GUARDED_TEXTS_KEPT) guardedTexts.delete(guardedTexts.keys().next().value ?? '');
  if (!guarded) return text;
  const installer = loopGuardInstaller(limitMs, place.advice ?? limits.advice, place.maxTurns ?? LOOP_MAX_TURNS_PER_READING, engine === 'v8');
  return guarded.text.slice(0, guarded.installerAt) + installer + guarded.text.slice(guarded.installerAt);
}

/**
 * Where the count goes in the head of a `for`: in front of its update, or
 * where the update would be; -1 where that place is not plainly known (a
 * comment or parentheses in the way), and the loop counts at the start of
 * its body instead.
 * @param {string} text
 * @param {any} loop a ForStatement
 * @returns {number}
 */
function forTurnEnd(text, loop) {
  if (loop.update) {
    // A parenthesized update starts inside its parentheses.
    return /;\s*$/.test(text.slice(Math.max(0, loop.update.start - 64), loop.update.start)) ? loop.update.start : -1;
  }
  const before = loop.test ?? loop.init;
  const from = before ? before.end : loop.start;
  const head = before ? (loop.test ? /^\s*;\s*(?=\)\s*$)/ : /^\s*;\s*;\s*(?=\)\s*$)/) : /^for\s*\(\s*;\s*;\s*(?=\)\s*$)/;
  const found = head.exec(text.slice(from, loop.body.start));
  return found ? from + found[0].length : -1;
}

/**
 * @param {string} text
 * @param {GuardPlace} place
 * @param {GuardEngine} engine
 * @returns {GuardedText}
 */
function guardParsed(text, place, engine) {
  const kind = place.kind ?? 'either';
  const program =
    kind === 'either' ? parsed(text, 'script') ?? parsed(text, 'module') : parsed(text, kind);
  if (!program) return null;
  const loops = findLoops(program);
  if (loops.length === 0) return null;
  const firstLine = Math.max(1, Math.trunc(place.line ?? 1));
  const firstColumn = Math.max(1, Math.trunc(place.column ?? 1));
  const file = scriptString(place.file);
  const starts = lineStarts(text);
  const turns = LOOP_TURNS_LOCAL;
  const grant = LOOP_GRANT_LOCAL;
  /** @type {Insertion[]} */
  const insertions = [];
  for (const { loop, blockStart } of loops) {
    if (blockStart >= 0) {
      insertions.push({ at: blockStart, text: `{let ${turns}=0,${grant}=0;`, closing: false });
      insertions.push({ at: loop.end, text: '}', closing: true });
    }
    const { line, column } = placeOf(starts, loop.start);
    const where = `${file},${firstLine + line},${line === 0 ? firstColumn + column : column + 1}`;
    // `|0`: the engine then knows the count is a small integer on every path.
    const call = `${turns}=${grant}=${LOOP_GUARD_GLOBAL}(${grant},${where})|0`;
    const body = loop.body;
    const turnEnd = engine === 'v8' && loop.type === 'ForStatement' ? forTurnEnd(text, loop) : -1;
    if (turnEnd >= 0) {
      // In its update, which every turn that goes on (a `continue` too) runs.
      insertions.push({ at: turnEnd, text: `--${turns}>0||(${call})${loop.update ? ',' : ''}`, closing: false });
      continue;
    }
    const check = `if(--${turns}<1)${call};`;
    if (body.type === 'BlockStatement') {
      insertions.push({ at: body.start + 1, text: check, closing: false });
    } else {
      insertions.push({ at: body.start, text: `{${check}`, closing: false });
      insertions.push({ at: body.end, text: '}', closing: true });
    }
  }
  insertions.sort(insertionOrder);
  // The installer goes after the directive prologue ("use strict" must stay
  // first to count) and before everything that runs, a first loop's block
  // too: in front of every insertion at that offset.
  const first = program.body.find((/** @type {any} */ statement) => typeof statement.directive !== 'string');
  let guarded = '';
  let from = 0;
  let installerAt = -1;
  for (const insertion of insertions) {
    if (installerAt < 0 && insertion.at >= first.start) installerAt = guarded.length + (first.start - from);
    guarded += text.slice(from, insertion.at) + insertion.text;
    from = insertion.at;
  }
  if (installerAt < 0) installerAt = guarded.length + (first.start - from);
  return { text: guarded + text.slice(from), installerAt };
}
