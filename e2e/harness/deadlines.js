// Deadlines that hold when the awaited call never answers. A wait that only checks its
// clock between probes waits for ever on a probe that does not return (a WebDriver
// request the window never answers), so every probe, every WebDriver call and the test
// file as a whole are raced here against a timer instead.
//
// The file's limit: once it runs out, every bounded wait of the file fails at once with
// what it was waiting for, so the running test fails, its after hooks end its processes,
// and the tests after it fail at their first wait instead of starting the program again.
// node --test's own --test-timeout (scripts/test.d/40-e2e) stands behind this one, a
// little later, for a file stuck outside every bounded wait.
import { after } from 'node:test';

// The limit of a file that sets none, in minutes. The longest file takes under a minute
// on two cores at load 10 and about twice that at load 45; a limit of several times that
// fails only a file that hangs.
const DEFAULT_FILE_MINUTES = 6;

// How long a file's process may stay after its last test before it is ended.
const LINGER_MS = 20000;

const fileAbort = new AbortController();
let fileTimer = null;

// The waits that have not ended, in the order they began, for the report of a file
// that ran out of time: what each waits for and since when.
const pending = new Set();

export class DeadlineError extends Error {
  constructor(message, what) {
    super(message);
    this.what = what; // what the wait that failed was for
  }
}

function secondsSince(at) {
  return ((Date.now() - at) / 1000).toFixed(1);
}

// Starts the file's limit once; a file that asks for more than the default says so in
// its call of usePlace or useApp (run.js).
export function limitFile(minutes = DEFAULT_FILE_MINUTES) {
  if (fileTimer) return;
  fileTimer = setTimeout(() => {
    const waits = [...pending].map((w) => `  ${w.what} (for ${secondsSince(w.since)} s)`);
    const reason = new DeadlineError(`the test file's limit of ${minutes} min ran out`);
    console.log(`${reason.message} ${waits.length ? `while waiting for:\n${waits.join('\n')}` : 'outside any wait'}`);
    fileAbort.abort(reason);
  }, minutes * 60_000);
  fileTimer.unref();
  // A call that never answered keeps its socket, and so the file's process, alive after
  // the last test: once the file's own after hooks have had their time, it ends.
  after(() => setTimeout(() => process.exit(), LINGER_MS).unref());
}

// Races `promise` against `ms` and against the file's limit. The error says what was
// awaited; a promise that answers later is ignored (its rejection too).
export function bounded(promise, ms, what) {
  const wait = { what, since: Date.now() };
  if (fileAbort.signal.aborted) {
    Promise.resolve(promise).catch(() => {});
    return Promise.reject(new DeadlineError(`${fileAbort.signal.reason.message}; not waiting for ${what}`, what));
  }
  pending.add(wait);
  let timer;
  let onAbort;
  const expiry = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new DeadlineError(`timed out after ${ms} ms: ${what}`, what)), ms);
    onAbort = () => reject(new DeadlineError(`${fileAbort.signal.reason.message}; was waiting for ${what} for ${secondsSince(wait.since)} s`, what));
    fileAbort.signal.addEventListener('abort', onAbort, { once: true });
  });
  const answer = Promise.resolve(promise);
  answer.catch(() => {});
  return Promise.race([answer, expiry]).finally(() => {
    clearTimeout(timer);
    fileAbort.signal.removeEventListener('abort', onAbort);
    pending.delete(wait);
  });
}

// Whether the file's limit has run out: the harness's own loops stop at it.
export function fileExpired() {
  return fileAbort.signal.aborted;
}
