// @ts-check
// The check that a guarded loop of a pupil's script calls now and then
// (loop-guard/loop-guard.js puts the calls in), and the one statement that
// installs it in the previewed page.
//
// The preview frame runs in the editor's own web process in the desktop
// window, so a loop that never ends holds the editor too: no key, no save.
// The check stops such a loop by throwing once that loop has run past a
// time limit without the page getting control back, that is within one task
// of its event loop; and it stops a task that holds the page several times
// as long, whatever its loops. The time is forgotten when the task is over,
// so a page that lives long and runs many short loops is never stopped, and
// a loop that comes after a long one gets its whole limit.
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
// all its scripts and modules, so that the page's limit counts for the
// whole task.
export const LOOP_GUARD_GLOBAL = '__ovelinLoopGuard';

// The locals of the guarded code: the turns left before the next check, and
// what the last check gave, the loop's own record (loopGuardRuntime).
export const LOOP_TURNS_LOCAL = '__ovelinT';
export const LOOP_GRANT_LOCAL = '__ovelinG';
// The record's property that holds the turns it hands out, and the one that
// a loop holding others sets to 1 at each of its turns.
export const LOOP_GRANT_TURNS = 'turns';
export const LOOP_GRANT_TURNED = 'turned';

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
// The limit is each loop's own: a loop is stopped once it has run that long
// since it was entered, or since its task began, whichever is later (a
// generator's loop or one with awaits goes on in a later task, after the
// page had control back). Loops nested in one function share their count
// and are timed by the outermost one. The stop names the outermost, and the
// place it stopped at too when it is another line, unless the loop it
// stopped in has itself turned that long: an endless inner loop in the
// outer loop's first turn is the one to mend, not the outer loop, which
// never got to its second. The check tells them apart by the turns of the
// loops that hold others, each of which marks the record (LOOP_GRANT_TURNED):
// a nested loop is entered again only after one of them turned, so while
// no mark comes and the same loop calls from one check to the next, that
// loop has turned all along. The mark is set in the loops that hold others
// and not counted in a local of the nest: a local handed to the check from
// the inner loops kept one more value alive in them, which made V8's nested
// tight loops a third slower. Each loop's
// times travel in its own record, which its count's second local
// (LOOP_GRANT_LOCAL) holds, so that nothing has to be found again at a
// check. A page may still never give control
// back without any one loop running long (many short loops one after
// another, a recursion of them), so a task is stopped too once it has run
// PAGE_LIMIT_FACTOR times the limit, saying that of the page, followed by
// `pageAdvice`.
//
// The loops that a render gives a shorter limit (loop-guard/limits.js) are
// told to the check by check.run(render, limitMs, advice, places), each place
// being "file:line:column" of a loop as the stop names it; each guarded
// script calls check.run(render) as it starts, `render` being the id of the
// render it was guarded for, which the check keeps as `check.render` and
// puts in its error as `render`.
//
// The check is called as check(record, file, line, column[, loopLine,
// loopColumn]): `record` is what the caller's last check gave, or undefined
// for a loop that just started; loopLine, loopColumn are the outermost
// loop's, for a loop nested in another. It gives the loop's record, whose
// `turns` (LOOP_GRANT_TURNS) are the turns to run before the next call. The
// times are kept in the record and not in a number the loop carries, so
// that each of the loop's two locals holds one kind of value: a small
// integer, and an object the loop only hands back. A number that held them
// was first a small integer and then a large double, which made a stand-in
// of the check two to four times as slow in JavaScriptCore's tight loops
// as one that gives small integers only. A loop that just started gets
// one record shared by all, so that short loops started over and over make
// nothing; a loop gets a record of its own at its second check, and keeps
// it. A check that throws gives nothing, so the caller's count stays run
// out and its next turn checks again; and every check of the script's run
// after a stop throws that stop again: a loop round a try that swallows the
// error, or round a call of a function whose loop was stopped, meets the
// stop at once.
function loopGuardRuntime(limitMs, maxTurns, errorName, advice, pageAdvice) {
  /* Taken now, before the pupil's scripts can replace them. */
  var clock = typeof performance === 'object' && performance && typeof performance.now === 'function' ? performance : Date;
  var readClock = clock.now;
  /* Aimed time between two readings of one loop, in milliseconds. */
  var READING_GAP_MS = 1;
  /* A loop that just started gets this many turns first; among loops that
     start, the clock is read at every STARTS_PER_READING-th, so that even
     short loops started over and over meet the page's limit. */
  var FIRST_TURNS = 16;
  var STARTS_PER_READING = 64;
  var PAGE_LIMIT_FACTOR = 2;
  var pageMs = limitMs * PAGE_LIMIT_FACTOR;
  var started = -1;
  var startsLeft = 0;
  var stoppedBy = null;
  var taskOver = function () {
    started = -1;
    startsLeft = 0;
    stoppedBy = null;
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
  var shortMs = Infinity;
  var shortAdvice = advice;
  var shortAt = null;
  var stop = function (message, file, line, column) {
    var error = /** @type {any} */ (new Error(message));
    error.name = errorName;
    error.fileName = file;
    error.lineNumber = line;
    error.columnNumber = column;
    error.render = check.render;
    stoppedBy = error;
    throw error;
  };
  /* Reads the clock for the task; throws past the page's limit. */
  var readTask = function (file, line, column) {
    var time = readClock.call(clock);
    if (started < 0) {
      started = time;
      afterTask();
    } else if (time - started >= pageMs) {
      stop(file + ' ' + line + '줄의 반복문에서 멈췄습니다. 페이지가 쉬지 않고 ' + String(pageMs / 1000) + '초가 지나도록 실행되었습니다. ' + pageAdvice, file, line, column);
    }
    return time;
  };
  /* A loop's record: the turns handed out, and its first and its last
     reading of the clock (-1 before the first); and the loop of its nest
     that called the last check (its line and column), the first reading
     since which the same loop calls with no turn of a loop that holds
     others in between, and the mark of such a turn. Every record is made
     here, so that all have one shape and the loops' reads of `turns` find
     it at once. */
  var record = function (turns, began, last, line, column) {
    return { turns: turns, began: began, last: last, since: last, line: line, column: column, turned: 0 };
  };
  var starting = record(FIRST_TURNS < maxTurns ? FIRST_TURNS : maxTurns, -1, -1, 0, 0);
  var check = function (counted, file, line, column, loopLine, loopColumn) {
    if (stoppedBy) throw stoppedBy;
    if (counted === undefined) {
      if (--startsLeft < 0) {
        startsLeft = STARTS_PER_READING;
        readTask(file, line, column);
      }
      return starting;
    }
    var time = readTask(file, line, column);
    /* Its first reading: the loop began no later than now. The shared
       record is never changed but for its mark, which is never read. */
    if (counted === starting) return record(counted.turns, time, time, line, column);
    var began = counted.began;
    /* Never before the task began: its time is what the page held. */
    var ran = time - (began > started ? began : started);
    if (counted.turned === 1 || line !== counted.line || column !== counted.column) {
      counted.turned = 0;
      counted.line = line;
      counted.column = column;
      counted.since = time;
    }
    var nested = loopLine !== undefined;
    var since = counted.since;
    /* How long the calling loop has surely turned, for a nested one. */
    var alone = nested ? time - (since > started ? since : started) : -1;
    var limit = 0;
    var own = false;
    if (ran >= limitMs) {
      limit = limitMs;
      own = alone >= limitMs;
    } else if (ran >= shortMs && shortAt) {
      /* The short limit is the loop's that the stop named before. */
      own = alone >= shortMs && shortAt[file + ':' + line + ':' + column] === true;
      if (own || shortAt[file + ':' + (nested ? loopLine : line) + ':' + (nested ? loopColumn : column)] === true) limit = shortMs;
    }
    if (limit) {
      var atLine = nested && !own ? loopLine : line;
      var atColumn = nested && !own ? loopColumn : column;
      stop(
        file + ' ' + atLine + '줄의 반복문이 ' + String(limit / 1000) + '초가 지나도록 끝나지 않아 ' + (atLine !== line ? line + '줄에서 ' : '') + '멈췄습니다. ' + (limit === limitMs ? advice : shortAdvice),
        file,
        atLine,
        atColumn,
      );
    }
    var grant = counted.turns;
    var gap = time - counted.last;
    var next = gap < READING_GAP_MS / 2 ? grant * 2 : gap > READING_GAP_MS * 2 ? grant >> 1 : grant;
    counted.turns = next < 1 ? 1 : next > maxTurns ? maxTurns : next;
    counted.last = time;
    return counted;
  };
  check.render = 0;
  check.run = function (render, ms, text, places) {
    check.render = render;
    stoppedBy = null;
    if (!places) return;
    shortMs = ms;
    shortAdvice = text;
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
 *   the loops of this script that get a shorter limit, as check.run takes them
 * @param {string} [pageAdvice] what a stop at the page's limit says after
 *   where and how long
 * @param {number} [render] the id of the render the script is guarded for
 * @returns {string}
 */
export function loopGuardInstaller(limitMs, advice, maxTurns = LOOP_MAX_TURNS_PER_READING, outOfLine = false, short = null, pageAdvice = advice, render = 0) {
  // Its comments are for this file's reader; each guarded script carries it.
  const source = loopGuardRuntime
    .toString()
    .replace(/\/\*[^]*?\*\//g, '')
    .replace(/\s*\n\s*/g, ' ');
  const global = `globalThis.${LOOP_GUARD_GLOBAL}`;
  const args = [
    Number(limitMs),
    // A small integer, which the engines keep as one in the loop's count.
    Math.min(LOOP_MAX_TURNS_PER_READING, Math.max(1, Math.trunc(Number(maxTurns)))),
    JSON.stringify(LOOP_GUARD_ERROR_NAME),
    scriptString(advice),
    scriptString(pageAdvice),
  ];
  const check = `(${source})(${args.join(',')})`;
  // Written here and not in loopGuardRuntime, whose text the build may
  // shorten: a branch that never runs makes the check too long to build in.
  const never = 'g=g+1|0;'.repeat(OUT_OF_LINE_STATEMENTS);
  const outside = `(function(check){var w=function(g,f,l,c,m,n){if(g===null){${never}}return check(g,f,l,c,m,n)};w.run=function(r,s,t,p){check.run(r,s,t,p);w.render=r};return w})`;
  const made = outOfLine ? `${outside}(${check})` : check;
  const told = /** @type {(number | string)[]} */ ([Math.trunc(Number(render)) || 0]);
  if (short && short.places.length) told.push(Number(short.limitMs), scriptString(short.advice), `[${short.places.map(scriptString).join(',')}]`);
  return `(${global}||(${global}=${made})).run(${told.join(',')});`;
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
