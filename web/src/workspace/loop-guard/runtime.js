// @ts-check
// The check that a guarded loop of a pupil's script calls now and then
// (loop-guard/loop-guard.js puts the calls in), and the one statement that
// installs it in the previewed page.
//
// The preview frame runs in the editor's own web process in the desktop
// window, so a loop that never ends holds the editor too: no key, no save.
// The check stops such a loop by throwing once the page has run past a time
// limit without getting control back, that is within one task of its event
// loop. The time starts at the first reading in a task and is forgotten when
// the task is over, so a page that lives long and runs many short loops is
// never stopped.
//
// It costs next to nothing where loops turn most. A guarded loop counts its
// turns down in a local variable of its own code, which the engine keeps in
// a register, and calls the check only when the count runs out; the check
// reads the clock and hands out the next count. How many turns a count
// gives adapts to how long they take: a tight loop soon gets thousands, so
// the check is called once in a long while, and a loop whose turns draw or
// log gets few, so the clock is still read about every READING_GAP_MS.

// How many loop turns the check hands out at most between two readings of
// the clock: a tight loop's turn takes a nanosecond or less, so even this
// many keep the readings far apart in time from the limit's.
export const LOOP_MAX_TURNS_PER_READING = 16384;

// The global that holds the check: one per page (and per worker), shared by
// all its scripts and modules, so that the time counts for the whole task.
export const LOOP_GUARD_GLOBAL = '__ovelinLoopGuard';

// The locals of the guarded code: the turns left before the next check, and
// how many the last check handed out.
export const LOOP_TURNS_LOCAL = '__ovelinT';
export const LOOP_GRANT_LOCAL = '__ovelinG';

// The name of the error the check throws; the console bridge knows it by
// this name and takes its place from it. It says what is known: the loop ran
// past the time limit, not that it would never end.
export const LOOP_GUARD_ERROR_NAME = 'LoopTimeLimitError';

// Runs in the previewed page, as one function expression called at once; it
// gives the check. Its source becomes one line and uses no name of this
// module, so comments inside it are block comments (as for the preview's own
// page scripts, which web/tests/unit/preview-runtimes.test.js checks, this
// one's installed text included). The check throws an Error named `errorName` whose message
// says in Korean where the loop is and how long it ran, followed by `advice`,
// with the loop's project file and line as `fileName`, `lineNumber` and
// `columnNumber`.
//
// The loops that a render gives a shorter limit (loop-guard/limits.js) are
// told to the check by check.short(limitMs, advice, places), each place
// being "file:line:column" as the loop's calls name it: such a loop is stopped once the task has run that long, with that
// advice.
//
// The check is called as check(grant, file, line, column): `grant` is what
// the caller's last check handed out, or 0 for a loop that just started. It
// returns the next count: the caller runs that many turns before it calls
// again. A check that throws hands out nothing, so the
// caller's count stays run out and its next turn checks again: a loop round
// a try that swallows the error meets the stop at once, outside the try.
function loopGuardRuntime(limitMs, maxTurns, errorName, advice) {
  /* Taken now, before the pupil's scripts can replace them. */
  var clock = typeof performance === 'object' && performance && typeof performance.now === 'function' ? performance : Date;
  var readClock = clock.now;
  /* Aimed time between two readings, in milliseconds. */
  var READING_GAP_MS = 1;
  /* A loop that just started gets this many turns first; among loops that
     start, the clock is read at every STARTS_PER_READING-th, so that even
     short loops started over and over (recursion, a loop in a function
     called from a loop) meet the limit. */
  var FIRST_TURNS = 16;
  var STARTS_PER_READING = 64;
  var started = -1;
  var lastReading = 0;
  var startsLeft = 0;
  var stopped = false;
  var taskOver = function () {
    started = -1;
    startsLeft = 0;
    stopped = false;
  };
  /* A message on a channel of its own is a task that no page can hold up
     or throttle (a hidden page's timers may wait for a minute), and comes
     once the task that posted it is over. A microtask would not do: a loop
     of awaits runs in one task, and would never be stopped. */
  var afterTask;
  if (typeof MessageChannel === 'function') {
    var channel = new MessageChannel();
    channel.port1.onmessage = taskOver;
    afterTask = function () {
      channel.port2.postMessage(null);
    };
  } else {
    var later = setTimeout;
    afterTask = function () {
      later(taskOver, 0);
    };
  }
  var whole = { seconds: String(limitMs / 1000), advice: advice };
  var shortMs = Infinity;
  var shortWith = whole;
  var shortAt = null;
  var stoppedWith = whole;
  var stop = function (file, line, column, limit) {
    /* Every later check in this task throws too, saying what the first
       said of the limit. */
    if (!stopped) stoppedWith = limit;
    stopped = true;
    var error = /** @type {any} */ (new Error(
      file + ' ' + line + '줄의 반복문이 ' + stoppedWith.seconds + '초가 지나도록 끝나지 않아 멈췄습니다. ' + stoppedWith.advice,
    ));
    error.name = errorName;
    error.fileName = file;
    error.lineNumber = line;
    error.columnNumber = column;
    throw error;
  };
  /* The time since the last reading; throws past the limit. */
  var read = function (file, line, column) {
    var time = readClock.call(clock);
    if (started < 0) {
      started = time;
      lastReading = time;
      afterTask();
      return 0;
    }
    var gap = time - lastReading;
    lastReading = time;
    var spent = time - started;
    if (spent >= limitMs) stop(file, line, column, whole);
    if (spent >= shortMs && shortAt && shortAt[file + ':' + line + ':' + column] === true) stop(file, line, column, shortWith);
    return gap;
  };
  var first = FIRST_TURNS < maxTurns ? FIRST_TURNS : maxTurns;
  var check = function (grant, file, line, column) {
    if (stopped) stop(file, line, column, whole);
    if (!(grant > 0)) {
      if (--startsLeft < 0) {
        startsLeft = STARTS_PER_READING;
        read(file, line, column);
      }
      return first;
    }
    var gap = read(file, line, column);
    if (gap < READING_GAP_MS / 2) return grant * 2 < maxTurns ? grant * 2 : maxTurns;
    if (gap > READING_GAP_MS * 2) return grant > 1 ? grant >> 1 : 1;
    return grant < maxTurns ? grant : maxTurns;
  };
  check.short = function (ms, text, places) {
    shortMs = ms;
    shortWith = { seconds: String(ms / 1000), advice: text };
    if (!shortAt) shortAt = Object.create(null);
    for (var i = 0; i < places.length; i++) shortAt[places[i]] = true;
  };
  return check;
}

// Statements of the branch that never runs of the check kept out of V8's
// loops (see loopGuardInstaller): about eight bytes of bytecode each.
const OUT_OF_LINE_STATEMENTS = 64;

/**
 * The statement that installs the check once per page: the first guarded
 * script to run makes it, the others find it. It holds no line break.
 * @param {number} limitMs
 * @param {string} advice what the stop's message says after where and how long
 * @param {number} [maxTurns]
 * @param {boolean} [outOfLine] whether the check is made too long for V8 to
 *   build into the loops that call it (more than 460 bytes of bytecode).
 *   Built in, the check's own calls make a tight loop keep its values in
 *   memory, at two to five times the loop's turn; JavaScriptCore is quicker
 *   with it built in.
 * @param {{ limitMs: number, advice: string, places: string[] } | null} [short]
 *   the loops of this script that get a shorter limit, as check.short takes them
 * @returns {string}
 */
export function loopGuardInstaller(limitMs, advice, maxTurns = LOOP_MAX_TURNS_PER_READING, outOfLine = false, short = null) {
  // Its comments are for this file's reader; each guarded script carries it.
  const source = loopGuardRuntime
    .toString()
    .replace(/\/\*[^]*?\*\//g, '')
    .replace(/\s*\n\s*/g, ' ');
  const global = `globalThis.${LOOP_GUARD_GLOBAL}`;
  const args = [
    Number(limitMs),
    Math.max(1, Math.trunc(Number(maxTurns))),
    JSON.stringify(LOOP_GUARD_ERROR_NAME),
    scriptString(advice),
  ];
  const check = `(${source})(${args.join(',')})`;
  // Written here and not in loopGuardRuntime, whose text the build may
  // shorten: a branch that never runs makes the check too long to build in.
  const never = 'g=g+1|0;'.repeat(OUT_OF_LINE_STATEMENTS);
  const outside = `(function(check){var w=function(g,f,l,c){if(g<0){${never}}return check(g,f,l,c)};w.short=check.short;return w})`;
  const made = outOfLine ? `${outside}(${check})` : check;
  if (!short || short.places.length === 0) return `${global}||(${global}=${made});`;
  const told = [Number(short.limitMs), scriptString(short.advice), `[${short.places.map(scriptString).join(',')}]`];
  return `(${global}||(${global}=${made})).short(${told.join(',')});`;
}

// A JavaScript string that is safe inside an inline script element too: no
// "<" to begin "</script" or "<!--", and no line separator, which the engine
// would count as a line.
/**
 * @param {string} text
 * @returns {string}
 */
export function scriptString(text) {
  return JSON.stringify(String(text)).replace(/</g, '\\u003c').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
}
