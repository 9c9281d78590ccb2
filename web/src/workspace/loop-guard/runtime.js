// @ts-check
// The check that a guarded loop of a pupil's script calls at the start of
// every turn (loop-guard/loop-guard.js puts the calls in), and the one statement that
// installs it in the previewed page.
//
// The preview frame runs in the editor's own web process in the desktop
// window, so a loop that never ends holds the editor too: no key, no save.
// The check stops such a loop by throwing once the page has run past a time
// limit without getting control back, that is within one task of its event
// loop. It is cheap where it is called most: a count down, and the clock is
// read only every so many turns. The time starts at the first reading in a
// task and is forgotten when the task is over, so a page that lives long
// and runs many short loops is never stopped.

// How long a page may keep running loops within one task before the next
// turn of a loop throws: far longer than a pupil's page ever needs to draw
// or count, short enough that the editor is back at once.
export const LOOP_TIME_LIMIT_MS = 1000;

// How many loop turns go between two readings of the clock. A turn of a
// tight loop takes a nanosecond or so and a reading tens of them; a turn
// that draws or logs takes microseconds, so even then the limit is passed
// by far less than its own length.
export const LOOP_TURNS_PER_READING = 64;

// The global that holds the check: one per page (and per worker), shared by
// all its scripts and modules, so that the time counts for the whole task.
export const LOOP_GUARD_GLOBAL = '__ovelinLoopGuard';

// The name of the error the check throws; the console bridge knows it by
// this name and takes its place from it.
export const LOOP_GUARD_ERROR_NAME = 'InfiniteLoopError';

// Runs in the previewed page, as one function expression called at once; it
// gives the check. Its source becomes one line, so comments inside it are
// block comments. The check throws an Error named `errorName` whose message
// says in Korean what likely went wrong and where, with the loop's project
// file and line as `fileName`, `lineNumber` and `columnNumber`.
function loopGuardRuntime(limitMs, turnsPerReading, errorName) {
  /* Taken now, before the pupil's scripts can replace them. */
  var clock = typeof performance === 'object' && performance && typeof performance.now === 'function' ? performance : Date;
  var readClock = clock.now;
  var started = -1;
  var turnsLeft = 1;
  var taskOver = function () {
    started = -1;
    turnsLeft = 1;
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
  var reading = function (file, line, column) {
    turnsLeft = turnsPerReading;
    var time = readClock.call(clock);
    if (started < 0) {
      started = time;
      afterTask();
      return;
    }
    if (time - started < limitMs) return;
    /* Every later turn in this task throws too, so a loop round a try that
       swallows the error is stopped as well. */
    turnsLeft = 1;
    var error = /** @type {any} */ (new Error(
      file + ' ' + line + '줄의 반복문이 ' + limitMs / 1000 + '초가 넘도록 끝나지 않아 멈췄습니다. ' +
        '반복 조건이 거짓이 되지 않아 끝없이 도는 것 같습니다. ' +
        '조건에 쓰인 변수가 반복할 때마다 바뀌는지(예: i++를 빠뜨리지 않았는지), ' +
        '비교(<, <=, >)가 맞는지, break로 빠져나올 길이 있는지 확인해 보세요.',
    ));
    error.name = errorName;
    error.fileName = file;
    error.lineNumber = line;
    error.columnNumber = column;
    throw error;
  };
  /* Small enough for the engines to inline into the loop that calls it. */
  return function (file, line, column) {
    if (--turnsLeft < 1) reading(file, line, column);
  };
}

/**
 * The statement that installs the check once per page: the first guarded
 * script to run makes it, the others find it. It holds no line break.
 * @param {number} [limitMs]
 * @param {number} [turnsPerReading]
 * @returns {string}
 */
export function loopGuardInstaller(limitMs = LOOP_TIME_LIMIT_MS, turnsPerReading = LOOP_TURNS_PER_READING) {
  const source = loopGuardRuntime.toString().replace(/\s*\n\s*/g, ' ');
  const global = `globalThis.${LOOP_GUARD_GLOBAL}`;
  const args = [Number(limitMs), Math.max(1, Math.trunc(Number(turnsPerReading))), JSON.stringify(LOOP_GUARD_ERROR_NAME)];
  return `${global}||(${global}=(${source})(${args.join(',')}));`;
}
