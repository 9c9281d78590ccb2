// @ts-check
// How long the preview lets a pupil's loops run, render by render.
//
// A loop that runs past the limit is stopped, and the stop says only what
// is known: it ran that long; it may never end, or it may just be long (a
// slow school computer takes over a second for ordinary counting). Its
// console entry offers to run the page once without the limit
// (runNextRenderUnlimited): a loop that does end then ends, and one that
// does not is the pupil's to stop: in the desktop window the program's
// watchdog offers to open the editor again, and in a browser the frame runs
// in a process of its own and the next render replaces it.
//
// While the stopped loop stays in the code, every pause in typing renders
// again, and each render would hold the editor (in the desktop window, where
// the frame shares its process) for the whole limit. So after a stop that
// loop, and only it, gets a much shorter limit while it stays as the pupil
// wrote it (known by its text, loop-guard/ran.js, so typing elsewhere in the
// file keeps it); any other loop, and the same loop once edited, gets the
// whole limit, and a render whose page loaded without a stop forgets them
// all. A render without the limit is the pupil's choice for that one run; the
// renders after it give the stopped loop the short limit again, so typing
// does not wait for a long loop each time.
//
// A render that is replaced before its page has loaded says nothing of its
// loops: while typing on a busy computer the next render often begins
// before the page of the one before has reached its loop, or before that
// loop's stop has come. Such a render hands its short loops on to the next,
// which would otherwise run the stopped loop for the whole limit, holding
// the desktop window's editor for a second at every pause in typing.
//
// Each render has an id (`render`) that its guarded scripts carry, and the
// page's reports of a stop and of its load name it: a report from the page of
// an earlier render is dropped, since its places are not the new render's.
//
// What a render allows is set when it starts (beginRenderLoopLimits) and is
// what every script guarded for it gets, also the files the desktop window
// asks for one by one after the render began.
import { state } from '../state.js';
import { beginRanScripts, ranLoopIdentity } from './ran.js';

// How long one loop may run within one task before its next check throws:
// longer than a pupil's page needs to draw or count, short enough that the
// editor is back at once. A task may run a few times as long with loops that
// each end in time (loop-guard/runtime.js).
export const LOOP_TIME_LIMIT_MS = 1000;
// The limit of a stopped loop in the renders that follow its stop: a render
// while typing holds the editor no longer than this, which a pupil does not
// feel.
export const LOOP_LIMIT_AFTER_STOP_MS = 100;

// The console's button that runs the page without the limit; the stop's
// message names it.
export const RUN_UNLIMITED_LABEL = '제한 없이 한 번 실행';

/**
 * What a render allows: `limitMs` (Infinity for no limit) for each loop,
 * what the stop's message says after where and how long the loop ran, and
 * what a stop of a task that held the page far longer, with no one loop that
 * long (loop-guard/runtime.js), says after where and how long.
 * @typedef {{ limitMs: number, advice: string, pageAdvice?: string }} LoopLimits
 */

const CHOICES =
  `끝없이 도는 반복문일 수도 있고, 시간이 오래 걸리는 반복문일 수도 있습니다. ` +
  `오래 걸리는 반복문이라면 콘솔의 ‘${RUN_UNLIMITED_LABEL}’을 눌러 끝까지 실행해 보세요. ` +
  `끝없이 도는 반복문이라면 반복 조건이 언젠가 거짓이 되는지(예: i++처럼 조건의 변수가 바뀌는지) 확인해 보세요.`;

const PAGE_CHOICES =
  `여러 반복문이나 스크립트가 이어서 오래 걸렸을 수 있습니다. ` +
  `콘솔의 ‘${RUN_UNLIMITED_LABEL}’을 눌러 끝까지 실행해 보세요.`;

/** @type {Readonly<LoopLimits>} */
export const DEFAULT_LOOP_LIMITS = Object.freeze({ limitMs: LOOP_TIME_LIMIT_MS, advice: CHOICES, pageAdvice: PAGE_CHOICES });
/** @type {Readonly<LoopLimits>} */
export const LOOP_LIMITS_AFTER_STOP = Object.freeze({
  limitMs: LOOP_LIMIT_AFTER_STOP_MS,
  advice: `${CHOICES} 앞선 실행에서 이 반복문을 멈췄기 때문에, 이 반복문을 고치기 전까지는 ${LOOP_LIMIT_AFTER_STOP_MS / 1000}초까지만 실행합니다.`,
});
/** @type {Readonly<LoopLimits>} */
export const NO_LOOP_LIMIT = Object.freeze({ limitMs: Infinity, advice: '' });

// How many stopped loops a render keeps for the next: more than a page that
// is being fixed holds.
const STOPPED_LOOPS_KEPT = 64;

// Chooses what the render that starts now allows, and keeps it for the
// scripts guarded for it.
/** @returns {Readonly<LoopLimits>} */
export function beginRenderLoopLimits() {
  const guard = state.loopGuard;
  beginRanScripts();
  guard.render += 1;
  if (guard.unlimitedNext) {
    // Says nothing of how long the stopped loops take: the renders after it
    // give them the short limit still.
    guard.unlimitedNext = false;
    guard.shortLoops = [];
    guard.limits = NO_LOOP_LIMIT;
  } else {
    // Taken now: a stop in this render notes its loop again.
    guard.shortLoops = sameLoopsOnce([...guard.stoppedLoops, ...(guard.loaded ? [] : guard.shortLoops)]).slice(0, STOPPED_LOOPS_KEPT);
    guard.stoppedLoops = [];
    guard.limits = DEFAULT_LOOP_LIMITS;
  }
  guard.loaded = false;
  return guard.limits;
}

/**
 * @param {import('./ran.js').LoopIdentity} a
 * @param {import('./ran.js').LoopIdentity} b
 * @returns {boolean}
 */
function sameLoop(a, b) {
  return a.file === b.file && a.text === b.text && a.occurrence === b.occurrence;
}

/**
 * @param {import('./ran.js').LoopIdentity[]} loops
 * @returns {import('./ran.js').LoopIdentity[]}
 */
function sameLoopsOnce(loops) {
  return loops.filter((loop, index) => loops.findIndex((other) => sameLoop(other, loop)) === index);
}

// The id of the render in progress, which the scripts guarded for it carry.
/** @returns {number} */
export function renderId() {
  return state.loopGuard.render;
}

// Whether a report of the previewed page that names `render` is of the
// render in progress.
/**
 * @param {unknown} render
 * @returns {boolean}
 */
export function isRenderInProgress(render) {
  return render === state.loopGuard.render;
}

// The page of the render in progress has loaded: its scripts have run, so a
// loop of it that was not stopped has run clean.
/**
 * @param {unknown} render the id the page's guarded scripts carry
 * @returns {void}
 */
export function noteRenderLoaded(render) {
  if (isRenderInProgress(render)) state.loopGuard.loaded = true;
}

// What the render in progress allows; the default before the first render.
/** @returns {Readonly<LoopLimits>} */
export function renderLoopLimits() {
  return state.loopGuard.limits ?? DEFAULT_LOOP_LIMITS;
}

// The loops of `file` that the render in progress gives the short limit.
/**
 * @param {string} file
 * @returns {import('./ran.js').LoopIdentity[]}
 */
export function renderShortLoops(file) {
  return state.loopGuard.shortLoops.filter((loop) => loop.file === file);
}

// The previewed page of `render` said the loop whose check names `line`,
// `column` of `file` was stopped; a report of an earlier render is dropped.
/**
 * @param {unknown} render
 * @param {string} file
 * @param {number} line
 * @param {number} column
 * @returns {void}
 */
export function noteLoopStopped(render, file, line, column) {
  const guard = state.loopGuard;
  if (!isRenderInProgress(render)) return;
  const identity = ranLoopIdentity(file, line, column);
  if (!identity || guard.stoppedLoops.length >= STOPPED_LOOPS_KEPT) return;
  if (!guard.stoppedLoops.some((loop) => sameLoop(loop, identity))) guard.stoppedLoops.push(identity);
}

// The next render runs the page's loops as written.
/** @returns {void} */
export function runNextRenderUnlimited() {
  state.loopGuard.unlimitedNext = true;
}
