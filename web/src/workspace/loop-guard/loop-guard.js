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
// Where the loops are comes from a scan of the script's tokens and
// statements (loop-guard/scan.js), and the text is changed only by putting
// text in: the block's start and end round such a loop (and its labels),
// the count in front of a `for`'s update or at the start of a loop's body (a
// body without braces is put after an `if` that never holds: its end need
// not be known), and the statement that installs the check in front of the
// script's first statement. Nothing is put in that holds a line break, so
// every line of the pupil's code stays the line it is in the file, and
// errors, the console's places and "코드 위치 열기" stay true.
//
// The scan does not tell code that parses from code that does not, so the
// script is handed to the engine's own parser (a module, which the engine
// parses only as it runs it, as a function's body without its imports and
// exports, loop-guard/module-check.js): a script that does not parse is
// handed back as it is, and the engine reports its syntax error itself. Where the scan had to guess, the guarded text is what is
// parsed instead, so a wrong guess never breaks a script. So is one without loops, and every
// script of a render that runs without the limit.
import { parse } from 'acorn';
import { LOOP_LIMITS_AFTER_STOP, renderId, renderLoopLimits, renderShortLoops } from './limits.js';
import { noteRanScript, stoppedLoopIndexes } from './ran.js';
import {
  LOOP_GRANT_LOCAL,
  LOOP_GRANT_TURNED,
  LOOP_GRANT_TURNS,
  LOOP_GUARD_GLOBAL,
  LOOP_MAX_TURNS_PER_READING,
  LOOP_TURNS_LOCAL,
  loopGuardInstaller,
  scriptString,
} from './runtime.js';
import { engineParsesModule } from './module-check.js';
import { scanLoops } from './scan.js';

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

/**
 * Whether `source` parses as `sourceType`, by a JavaScript parser.
 * @param {string} source
 * @param {'script' | 'module'} sourceType
 * @returns {boolean}
 */
function parses(source, sourceType) {
  try {
    parse(source, { ecmaVersion: 'latest', sourceType, allowHashBang: true });
    return true;
  } catch {
    return false;
  }
}

// The engine's own parser, which reads a function's body as a classic
// script is read, in a fraction of the time of one written in JavaScript;
// null where the page may not make functions from text. The script is the
// body of an arrow function that is made and never called: the engine then
// checks it as it checks any function it has not run yet, every early error
// included, without compiling it, in three quarters of the time of a
// script's own compile. The scan has found its brackets closed, so no "}"
// of it can end the arrow early.
/** @type {((source: string) => boolean) | null} */
const engineParses = (() => {
  try {
    const Make = Function;
    Make('');
    return (/** @type {string} */ source) => {
      try {
        // A hashbang may only begin a script, not a function's body.
        Make(`return()=>{${source.startsWith('#!') ? `//${source.slice(2)}` : source}\n}`);
        return true;
      } catch {
        return false;
      }
    };
  } catch {
    return null;
  }
})();

/**
 * Whether the guarded text of a script parses as the kind it runs as.
 * @param {string} source
 * @param {ScriptKind} kind
 * @param {import('./scan.js').Tokens} [tokens] a module's tokens, from its scan just now
 * @returns {boolean}
 */
function runs(source, kind, tokens) {
  if (kind === 'module') return modules(source, tokens);
  const classic = engineParses ? engineParses(source) : parses(source, 'script');
  return classic || (kind === 'either' && modules(source));
}

/**
 * @param {string} source
 * @param {import('./scan.js').Tokens} [tokens]
 * @returns {boolean}
 */
function modules(source, tokens) {
  return engineParsesModule ? engineParsesModule(source, tokens) : parses(source, 'module');
}

// The kinds of text put in, in the order they go in at one offset, and how
// many loops and characters a script may have for the numbers that sort
// them to stay exact (below 2 ** 53): more than any page's script holds.
const BLOCK_END = 0;
const BLOCK_START = 1;
const CHECK = 2;
const LOOP_INDEX_SPAN = 2 ** 24;
const GUARDED_CHARACTERS_AT_MOST = 2 ** 26;

// Every render guards every script of the page again, and most of them have
// not changed since the last: a library file of a megabyte or two took the
// better part of a second each time. So the newest results are kept, by
// text and then by the place they were made for. What a render allows is
// only the installer's text: a kept result takes any render's, so that the
// short limit after a stop does not parse an unchanged library again. They
// are bounded by count and by their characters, scripts and results
// together: a page with a few libraries of megabytes keeps them all, and a
// pupil who pastes one large text after another does not fill the memory.
const GUARDED_TEXTS_KEPT = 64;
const GUARDED_CHARACTERS_KEPT = 32 * 1024 * 1024;
/**
 * A guarded script without its installer, as the text before and after the
 * place where the installer goes, and what went into the tail as pairs
 * (offset in the script, length); null for a script handed back as it is.
 * @typedef {{ head: string, tail: string, inserts: Int32Array } | null} GuardedText
 */
/** @type {Map<string, { size: number, byPlace: Map<string, GuardedText> }>} */
const guardedTexts = new Map();
let guardedCharacters = 0;

/**
 * Keeps `entry` as the newest, and lets the oldest go past the bounds.
 * @param {string} text
 * @param {{ size: number, byPlace: Map<string, GuardedText> }} entry
 */
function keepGuarded(text, entry) {
  const before = guardedTexts.get(text);
  if (before) {
    guardedTexts.delete(text);
    guardedCharacters -= before.size;
  }
  guardedTexts.set(text, entry);
  guardedCharacters += entry.size;
  for (const [oldest, { size }] of guardedTexts) {
    if (guardedTexts.size <= 1 || (guardedTexts.size <= GUARDED_TEXTS_KEPT && guardedCharacters <= GUARDED_CHARACTERS_KEPT)) break;
    guardedTexts.delete(oldest);
    guardedCharacters -= size;
  }
}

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
  const ran = { file: String(place.file), kind: place.kind ?? 'either', line: firstOf(place.line), column: firstOf(place.column), source: text };
  // Most scripts without a loop are known without parsing them.
  if (!Number.isFinite(limitMs) || !/\b(?:for|while|do)\b/.test(text)) {
    noteRanScript({ ...ran, inserts: NOTHING_PUT_IN });
    return text;
  }
  const engine = place.engine ?? PAGE_ENGINE;
  const key = JSON.stringify([place.file, place.kind, place.line, place.column, engine]);
  const kept = guardedTexts.get(text) ?? { size: text.length, byPlace: new Map() };
  let guarded = kept.byPlace.get(key);
  if (guarded === undefined) {
    guarded = guardParsed(text, place, engine);
    kept.byPlace.set(key, guarded);
    if (guarded) kept.size += guarded.head.length + guarded.tail.length + guarded.inserts.length;
  }
  // The newest last, so that the oldest goes first.
  keepGuarded(text, kept);
  if (!guarded) {
    noteRanScript({ ...ran, inserts: NOTHING_PUT_IN });
    return text;
  }
  const short = place.limitMs === undefined ? shortLoopPlaces(text, ran) : null;
  const advice = place.advice ?? limits.advice;
  const pageAdvice = place.advice ?? limits.pageAdvice ?? advice;
  const installer = loopGuardInstaller(limitMs, advice, place.maxTurns ?? LOOP_MAX_TURNS_PER_READING, engine === 'v8', short, pageAdvice, renderId());
  const inserts = new Int32Array(guarded.inserts.length + 2);
  inserts[0] = guarded.head.length;
  inserts[1] = installer.length;
  inserts.set(guarded.inserts, 2);
  noteRanScript({ ...ran, inserts });
  return guarded.head + installer + guarded.tail;
}

const NOTHING_PUT_IN = new Int32Array(0);

/**
 * For each loop, the loop whose block of locals holds it (itself for a loop
 * that no other loop of its function holds): the one that times it; and
 * whether it holds a loop of its block (1), whose turns the check is told.
 * @param {import('./scan.js').ScannedLoops} loops
 * @returns {{ nests: Int32Array, holds: Uint8Array }}
 */
function outermostLoops(loops) {
  const byStart = Array.from({ length: loops.count }, (_, n) => n).sort((a, b) => loops.start[a] - loops.start[b]);
  const nests = new Int32Array(loops.count);
  const holds = new Uint8Array(loops.count);
  /** @type {number[]} */
  const open = [];
  /** @type {number[]} */
  const around = [];
  for (const n of byStart) {
    while (open.length > 0 && loops.end[open[open.length - 1]] <= loops.start[n]) open.pop();
    while (around.length > 0 && loops.end[around[around.length - 1]] <= loops.start[n]) around.pop();
    if (loops.blockStart[n] >= 0 || open.length === 0) {
      nests[n] = n;
      if (loops.blockStart[n] >= 0) open.push(n);
    } else {
      nests[n] = open[open.length - 1];
      // The innermost loop round a nested one is of its function: a loop
      // in a function that no loop of the function holds has a block.
      holds[around[around.length - 1]] = 1;
    }
    around.push(n);
  }
  return { nests, holds };
}

/**
 * A script's first line or column as given (1-based), 1 when not given.
 * @param {number | undefined} value
 * @returns {number}
 */
function firstOf(value) {
  return Math.max(1, Math.trunc(value ?? 1));
}

/**
 * The loops of the script that the render gives the short limit (the loops
 * stopped before, as they stand now), as the check is told them; null for none.
 * @param {string} text
 * @param {{ file: string, kind: ScriptKind, line: number, column: number }} ran
 * @returns {{ limitMs: number, advice: string, places: string[] } | null}
 */
function shortLoopPlaces(text, ran) {
  const stopped = renderShortLoops(ran.file);
  if (stopped.length === 0) return null;
  const scanned = scanLoops(text, ran.kind);
  if (!scanned) return null;
  const { loops } = scanned;
  const places = stoppedLoopIndexes(text, loops, stopped, ran).map((n) => {
    const line = loops.line[n];
    return `${ran.file}:${ran.line + line}:${line === 0 ? ran.column + loops.column[n] : loops.column[n] + 1}`;
  });
  return places.length === 0 ? null : { limitMs: LOOP_LIMITS_AFTER_STOP.limitMs, advice: LOOP_LIMITS_AFTER_STOP.advice, places };
}

// The script's loops and their texts are put in a thousand or so at a time,
// by functions called again and again (keysOf, putIn): once the engine has
// optimized one, the rest of a large script and the next script run its
// optimized form. As one loop over every insertion, each script ran the
// whole loop slowly until the engine replaced it as it ran, and the next
// script started over.
const PUT_AT_ONCE = 1024;

/**
 * Adds to `keys` from `size` on what goes in for loops `first` up to
 * `last` (see guardParsed); gives the new size.
 * @param {import('./scan.js').ScannedLoops} loops
 * @param {GuardEngine} engine
 * @param {Float64Array} keys
 * @param {number} size
 * @param {number} first
 * @param {number} last
 * @returns {number}
 */
function keysOf(loops, engine, keys, size, first, last) {
  let next = size;
  for (let n = first; n < last; n++) {
    if (loops.blockStart[n] >= 0) {
      keys[next++] = (loops.blockStart[n] * 4 + BLOCK_START) * LOOP_INDEX_SPAN + n;
      keys[next++] = (loops.end[n] * 4 + BLOCK_END) * LOOP_INDEX_SPAN + n;
    }
    const at = engine === 'v8' && loops.update[n] >= 0 ? loops.update[n] : loops.bodyStart[n] + loops.bodyBlock[n];
    keys[next++] = (at * 4 + CHECK) * LOOP_INDEX_SPAN + n;
  }
  return next;
}

// The joining, one for every script in turn, and without its pieces between
// two: a private cache for the engine's sake. The engine's optimized putIn
// holds on to the joining, and when a collection found the last one gone it
// threw putIn away, so that the next script's insertions were put in slowly
// until it was made again.
/** @type {string[]} */
const NO_PIECES = [];
/** @type {Joining} */
const joining = {
  text: '',
  order: new Float64Array(0),
  loops: /** @type {any} */ (null),
  nests: new Int32Array(0),
  holds: new Uint8Array(0),
  inserts: new Int32Array(0),
  engine: 'v8',
  firstLine: 1,
  firstColumn: 1,
  pieces: NO_PIECES,
  piece: 0,
  from: 0,
  blockStart: '',
  callTail: '',
  updateHead: '',
  blockBodyHead: '',
  blockBodyTail: '',
  bareBodyHead: '',
  bareBodyTail: '',
  nestUpdateHead: '',
  nestBlockBodyHead: '',
  nestBareBodyHead: '',
};

/**
 * The guarded text being joined (guardParsed): the script, what goes in
 * in its order, and the pieces so far.
 * @typedef {object} Joining
 * @property {string} text
 * @property {Float64Array} order
 * @property {import('./scan.js').ScannedLoops} loops
 * @property {Int32Array} nests
 * @property {Uint8Array} holds
 * @property {Int32Array} inserts
 * @property {GuardEngine} engine
 * @property {number} firstLine
 * @property {number} firstColumn
 * @property {string[]} pieces
 * @property {number} piece
 * @property {number} from
 * @property {string} blockStart
 * @property {string} callTail
 * @property {string} updateHead
 * @property {string} blockBodyHead
 * @property {string} blockBodyTail
 * @property {string} bareBodyHead
 * @property {string} bareBodyTail
 * @property {string} nestUpdateHead
 * @property {string} nestBlockBodyHead
 * @property {string} nestBareBodyHead
 */

/**
 * Puts in the insertions `first` up to `last` of `joining.order`: the text
 * before each and the text that goes in, as pieces of the guarded text.
 * @param {Joining} joining
 * @param {number} first
 * @param {number} last
 */
function putIn(joining, first, last) {
  const { text, order, loops, nests, holds, inserts, engine, firstLine, firstColumn, pieces } = joining;
  const { blockStart, callTail, updateHead, blockBodyHead, blockBodyTail, bareBodyHead, bareBodyTail } = joining;
  const { nestUpdateHead, nestBlockBodyHead, nestBareBodyHead } = joining;
  let { piece, from } = joining;
  const placeOf = (/** @type {number} */ m) => `${firstLine + loops.line[m]},${loops.line[m] === 0 ? firstColumn + loops.column[m] : loops.column[m] + 1}`;
  for (let i = first; i < last; i++) {
    const key = order[i];
    const n = key % LOOP_INDEX_SPAN;
    const slot = (key - n) / LOOP_INDEX_SPAN;
    const what = slot % 4;
    const at = (slot - what) / 4;
    let insertion;
    if (what === BLOCK_END) insertion = '}';
    else if (what === BLOCK_START) insertion = blockStart;
    else {
      // A nested loop names the loop that times it too. The turns are in
      // the record the check gives (runtime.js); `|0` lets the engine know
      // the count is a small integer on every path.
      const where = nests[n] === n ? placeOf(n) : `${placeOf(n)},${placeOf(nests[n])}`;
      if (engine === 'v8' && loops.update[n] >= 0) insertion = `${holds[n] ? nestUpdateHead : updateHead}${where}${callTail})${loops.emptyUpdate[n] ? '' : ','}`;
      else if (loops.bodyBlock[n]) insertion = `${holds[n] ? nestBlockBodyHead : blockBodyHead}${where}${blockBodyTail}`;
      else insertion = `${holds[n] ? nestBareBodyHead : bareBodyHead}${where}${bareBodyTail}`;
    }
    pieces[piece++] = text.slice(from, at);
    pieces[piece++] = insertion;
    inserts[i * 2] = at;
    inserts[i * 2 + 1] = insertion.length;
    from = at;
  }
  joining.piece = piece;
  joining.from = from;
}

/**
 * @param {string} text
 * @param {GuardPlace} place
 * @param {GuardEngine} engine
 * @returns {GuardedText}
 */
function guardParsed(text, place, engine) {
  const kind = place.kind ?? 'either';
  if (text.length > GUARDED_CHARACTERS_AT_MOST) return null;
  const scanned = scanLoops(text, kind);
  if (!scanned || scanned.loops.count === 0 || scanned.loops.count >= LOOP_INDEX_SPAN) return null;
  // Where the scan did not guess, text put in at its places parses when the
  // script does: the script is asked, which is shorter. Where it guessed,
  // the guarded text is asked, so that a wrong guess hands the script back
  // as written rather than breaking it.
  if (!scanned.guessed && !runs(text, kind, scanned.tokens)) return null;
  const firstLine = Math.max(1, Math.trunc(place.line ?? 1));
  const firstColumn = Math.max(1, Math.trunc(place.column ?? 1));
  const file = scriptString(place.file);
  const turns = LOOP_TURNS_LOCAL;
  const grant = LOOP_GRANT_LOCAL;
  const { loops } = scanned;
  // What goes in, as numbers that sort in the order it goes in: by offset,
  // and at one offset a block's end first (it ends a body or a block that
  // ends there), then a block's start, then a check; with the loop's index.
  const keys = new Float64Array(loops.count * 3);
  let size = 0;
  for (let n = 0; n < loops.count; n += PUT_AT_ONCE) size = keysOf(loops, engine, keys, size, n, Math.min(loops.count, n + PUT_AT_ONCE));
  const order = keys.subarray(0, size).sort();
  const { nests, holds } = outermostLoops(loops);
  const inserts = new Int32Array(size * 2);
  // The installer goes after the directive prologue ("use strict" must stay
  // first to count) and before everything that runs, a first loop's block
  // too: in front of every insertion at that offset.
  const first = scanned.firstStatement;
  // The text before the installer's place, and the text after it with what
  // goes in: every loop stands after the directives. The pieces are joined
  // at once, in one copy of the right length: added one to another they
  // were a tree of a joined string for each piece, which lived until it
  // was read and was then copied again, for a module of 8 MB a tenth of
  // the time of the guard.
  const head = text.slice(0, first);
  // The texts put in, but for each loop's place, made once. Built afresh at
  // each loop from a template's parts, each was a tree of a dozen joined
  // strings that lived as long as the guarded text, and every collection of
  // the young objects copied them all again: for a module of 8 MB, the
  // better part of a second.
  const blockStart = `{let ${turns}=0,${grant};`;
  const callHead = `${turns}=(${grant}=${LOOP_GUARD_GLOBAL}(${grant},${file},`;
  const callTail = `)).${LOOP_GRANT_TURNS}|0`;
  // In a `for`'s update, which every turn that goes on (a `continue` too) runs.
  const updateHead = `--${turns}>0||(${callHead}`;
  // A count that goes down by `|0` is one the engine never checks for an
  // overflow: JavaScriptCore then builds the turn's count as it builds a
  // hand-written count-down, in two instructions and a branch; from `--` it
  // made an overflow check, its exit and two copies of the count.
  const countDown = `(${turns}=${turns}-1|0)<1`;
  const blockBodyHead = `if(${countDown})${callHead}`;
  const blockBodyTail = `${callTail};`;
  // A body without braces runs after an `if` whose test is never true, so
  // that it keeps its end (and an `else` after it its `if`).
  const bareBodyHead = `if(${countDown}&&(${callHead}`;
  const bareBodyTail = `${callTail},0));else `;
  // A loop that holds others marks the record at each turn, for the check to
  // know whether one of them may have been entered again; the innermost,
  // where most turns go, do not. Undefined before the loop's first check.
  const turned = `${grant}&&(${grant}.${LOOP_GRANT_TURNED}=1)`;
  joining.text = text;
  joining.order = order;
  joining.loops = loops;
  joining.nests = nests;
  joining.holds = holds;
  joining.inserts = inserts;
  joining.engine = engine;
  joining.firstLine = firstLine;
  joining.firstColumn = firstColumn;
  joining.pieces = new Array(size * 2 + 1);
  joining.piece = 0;
  joining.from = first;
  joining.blockStart = blockStart;
  joining.callTail = callTail;
  joining.updateHead = updateHead;
  joining.blockBodyHead = blockBodyHead;
  joining.blockBodyTail = blockBodyTail;
  joining.bareBodyHead = bareBodyHead;
  joining.bareBodyTail = bareBodyTail;
  joining.nestUpdateHead = `${turned},${updateHead}`;
  joining.nestBlockBodyHead = `${turned};${blockBodyHead}`;
  joining.nestBareBodyHead = `if(${turned},${countDown}&&(${callHead}`;
  for (let i = 0; i < size; i += PUT_AT_ONCE) putIn(joining, i, Math.min(size, i + PUT_AT_ONCE));
  const { pieces, piece, from } = joining;
  pieces[piece] = text.slice(from);
  const tail = pieces.join('');
  joining.pieces = NO_PIECES;
  if (scanned.guessed && !runs(head + tail, kind)) return null;
  return { head, tail, inserts };
}
