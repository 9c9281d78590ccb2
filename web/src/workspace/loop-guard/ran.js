// @ts-check
// What the preview ran, script by script: the pupil's text of each script
// the guard was asked for, where in it text went in and how much, and which
// render asked. Two things are read back from it:
//
// - a place the engine reports in the guarded text (an error, a stack
//   frame) as the place in the pupil's text: the guard puts no line break
//   in, so the line is the same, but on a line that holds a loop the column
//   was counted past the check's text (a thousand and more characters);
// - a loop the check stopped, known by its own text rather than by its
//   place: the renders after a stop give that loop, and only it, the short
//   limit (loop-guard/limits.js) while it stays as it was, wherever the
//   pupil's typing moves it.
//
// Only the newest render's scripts of each file are kept: a file guarded
// again for a new render drops what an older render ran of it.
//
// A page served as a whole (the desktop window's frame, the large preview's
// tab) also has the preview's bridges put into one of its lines, outside any
// script: that text is kept by page (notePageText) and counted back the same
// way.
import { scanLoops } from './scan.js';

/**
 * One script as it was guarded. `inserts` holds pairs (offset in `source`,
 * length put in there), in the order they went in; `line` and `column`
 * (1-based) are where `source` starts in its file.
 * @typedef {object} RanScript
 * @property {string} file
 * @property {'script' | 'module' | 'either'} kind
 * @property {number} line
 * @property {number} column
 * @property {string} source
 * @property {Int32Array} inserts
 * @property {number} render
 * @property {Int32Array | null} lineStarts offsets of its lines, made when first asked
 */

/**
 * A loop known by its text: the loop statement as the pupil wrote it, and
 * how many loops of the same text come before it in its file (in the scripts
 * before its own too: two scripts of a page may hold the same loop).
 * @typedef {{ file: string, text: string, occurrence: number }} LoopIdentity
 */

// A private cache: by file, the scripts of the newest render that guarded it.
/** @type {Map<string, RanScript[]>} */
const ran = new Map();
// Files a page may have at most before the oldest are let go; far more than
// a pupil's project holds.
const FILES_KEPT = 512;
let render = 0;
// A private cache: by page, the text the preview put into the page itself, as
// [line (1-based), column of the pupil's line (0-based), length].
/** @type {Map<string, number[]>} */
const pageTexts = new Map();
// A private cache: the loops already found by their place in this render's
// scripts. A page that stops the same loop again and again (a timer's task
// each time) would otherwise scan its script at every stop.
/** @type {Map<string, LoopIdentity>} */
const identities = new Map();

// A new render starts: what it guards replaces what older ones ran.
/** @returns {void} */
export function beginRanScripts() {
  render++;
  identities.clear();
}

/**
 * Keeps what the guard made of one script.
 * @param {{ file: string, kind: 'script' | 'module' | 'either', line: number, column: number, source: string, inserts: Int32Array }} script
 * @returns {void}
 */
export function noteRanScript(script) {
  const kept = ran.get(script.file);
  const scripts = kept && kept[0]?.render === render ? kept.filter((s) => s.line !== script.line || s.column !== script.column || s.kind !== script.kind) : [];
  scripts.push({ ...script, render, lineStarts: null });
  ran.delete(script.file);
  ran.set(script.file, scripts);
  for (const oldest of ran.keys()) {
    if (ran.size <= FILES_KEPT) break;
    ran.delete(oldest);
  }
}

/**
 * Keeps where the preview put `length` characters of its own into the page
 * `file`: before the pupil's `line`, `column` (1-based).
 * @param {string} file
 * @param {number} line
 * @param {number} column
 * @param {number} length
 * @returns {void}
 */
export function notePageText(file, line, column, length) {
  pageTexts.delete(file);
  pageTexts.set(file, [line, column - 1, length]);
  for (const oldest of pageTexts.keys()) {
    if (pageTexts.size <= FILES_KEPT) break;
    pageTexts.delete(oldest);
  }
}

/**
 * @param {RanScript} script
 * @returns {Int32Array}
 */
function lineStartsOf(script) {
  if (script.lineStarts) return script.lineStarts;
  const starts = [0];
  for (let at = script.source.indexOf('\n'); at !== -1; at = script.source.indexOf('\n', at + 1)) starts.push(at + 1);
  script.lineStarts = Int32Array.from(starts);
  return script.lineStarts;
}

/**
 * Where the text put in on `line` of the file stands, as pairs (0-based
 * column of the pupil's line, length), in their order on the line.
 * @param {RanScript[]} scripts
 * @param {number} line
 * @returns {number[][]}
 */
function insertsOnLine(scripts, line) {
  /** @type {number[][]} */
  const found = [];
  for (const script of scripts) {
    const starts = lineStartsOf(script);
    const index = line - script.line;
    if (index < 0 || index >= starts.length) continue;
    const from = starts[index];
    const to = index + 1 < starts.length ? starts[index + 1] - 1 : script.source.length;
    const base = index === 0 ? script.column - 1 : 0;
    const { inserts } = script;
    for (let i = 0; i < inserts.length; i += 2) {
      if (inserts[i] >= from && inserts[i] <= to) found.push([base + inserts[i] - from, inserts[i + 1]]);
    }
  }
  // Scripts side by side on one line are in the order of their columns.
  return found.sort((a, b) => a[0] - b[0]);
}

/**
 * The place in the pupil's text of `file` that the engine reported as
 * `line`, `column` (1-based) of what ran; `inserted` when it falls in text
 * the guard put in (its column is then the place it was put at).
 * @param {string} file
 * @param {number} line
 * @param {number} column
 * @returns {{ column: number, inserted: boolean }}
 */
export function pupilPlace(file, line, column) {
  const scripts = ran.get(String(file)) ?? [];
  const page = pageTexts.get(String(file));
  if ((scripts.length === 0 && !page) || !(line > 0) || !(column > 0)) return { column, inserted: false };
  const inserts = insertsOnLine(scripts, line);
  if (page && page[0] === line) inserts.push([page[1], page[2]]);
  inserts.sort((a, b) => a[0] - b[0]);
  const at = column - 1;
  let shift = 0;
  for (const [place, length] of inserts) {
    const start = place + shift;
    if (at < start) break;
    if (at < start + length) return { column: place + 1, inserted: true };
    shift += length;
  }
  return { column: at - shift + 1, inserted: false };
}

/**
 * The loop whose check names `line`, `column` of `file`, by its text; null
 * when no script the preview ran has a loop there.
 * @param {string} file
 * @param {number} line
 * @param {number} column
 * @returns {LoopIdentity | null}
 */
export function ranLoopIdentity(file, line, column) {
  const key = `${file}:${line}:${column}`;
  const known = identities.get(key);
  if (known) return known;
  // Not kept when not found: the script may be guarded later in the render.
  const found = findLoop(String(file), line, column);
  if (found) identities.set(key, found);
  return found;
}

/**
 * @param {string} file
 * @param {number} line
 * @param {number} column
 * @returns {LoopIdentity | null}
 */
function findLoop(file, line, column) {
  for (const script of ran.get(file) ?? []) {
    const scanned = scanLoops(script.source, script.kind);
    if (!scanned) continue;
    const { loops } = scanned;
    for (let n = 0; n < loops.count; n++) {
      const loopLine = script.line + loops.line[n];
      const loopColumn = loops.line[n] === 0 ? script.column + loops.column[n] : loops.column[n] + 1;
      if (loopLine !== line || loopColumn !== column) continue;
      const text = script.source.slice(loops.start[n], loops.end[n]);
      return { file: script.file, text, occurrence: sameTextInScriptsBefore(script, text) + sameTextBefore(script.source, loops, n, text) };
    }
  }
  return null;
}

/**
 * @param {string} source
 * @param {import('./scan.js').ScannedLoops} loops
 * @param {number} n
 * @param {string} text
 * @returns {number}
 */
function sameTextBefore(source, loops, n, text) {
  let count = 0;
  for (let m = 0; m < n; m++) {
    if (loops.end[m] - loops.start[m] === text.length && source.startsWith(text, loops.start[m])) count++;
  }
  return count;
}

/**
 * How many loops of `text` the scripts of this render before `script` in its
 * file (by their place) hold.
 * @param {{ file: string, line: number, column: number }} script
 * @param {string} text
 * @returns {number}
 */
function sameTextInScriptsBefore(script, text) {
  let count = 0;
  for (const other of ran.get(script.file) ?? []) {
    if (other.render !== render || other.line > script.line || (other.line === script.line && other.column >= script.column)) continue;
    if (!other.source.includes(text)) continue;
    const scanned = scanLoops(other.source, other.kind);
    if (!scanned) continue;
    const { loops } = scanned;
    for (let n = 0; n < loops.count; n++) {
      if (loops.end[n] - loops.start[n] === text.length && other.source.startsWith(text, loops.start[n])) count++;
    }
  }
  return count;
}

/**
 * The loops of `scanned` (the loops of `source`, the script of `file` at
 * `line`, `column` that is being guarded for this render) that are among
 * `stopped`, as the indexes of the scan.
 * @param {string} source
 * @param {import('./scan.js').ScannedLoops} loops
 * @param {LoopIdentity[]} stopped the identities of this script's file
 * @param {{ file: string, line: number, column: number }} script
 * @returns {number[]}
 */
export function stoppedLoopIndexes(source, loops, stopped, script) {
  /** @type {number[]} */
  const found = [];
  if (stopped.length === 0) return found;
  /** @type {Map<LoopIdentity, number>} */
  const seen = new Map(stopped.map((identity) => [identity, sameTextInScriptsBefore(script, identity.text)]));
  for (let n = 0; n < loops.count; n++) {
    const length = loops.end[n] - loops.start[n];
    for (const identity of stopped) {
      if (identity.text.length !== length || !source.startsWith(identity.text, loops.start[n])) continue;
      const before = seen.get(identity) ?? 0;
      seen.set(identity, before + 1);
      if (before === identity.occurrence) found.push(n);
    }
  }
  return found;
}
