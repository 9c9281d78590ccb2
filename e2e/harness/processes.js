// Every process the harness starts is recorded here and ended by its id, never by name.
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { bounded, DeadlineError, fileExpired } from './deadlines.js';

const started = new Set();

export function start(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  const output = [];
  child.stdout?.on('data', (d) => output.push(d));
  child.stderr?.on('data', (d) => output.push(d));
  child.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  child.output = () => Buffer.concat(output).toString('utf8');
  started.add(child.pid);
  child.exited.then(() => started.delete(child.pid));
  return child;
}

// Ends one process by its id: TERM, then KILL after a grace period.
export async function end(pid, graceMs = 3000) {
  if (!pid || !alive(pid)) return;
  try {
    process.kill(pid, 'SIGTERM');
  } catch {
    return;
  }
  if (await waitUntil(() => !alive(pid), graceMs, 50).catch(() => false)) return;
  try {
    process.kill(pid, 'SIGKILL');
  } catch {
    // gone already
  }
  await waitUntil(() => !alive(pid), 2000, 50).catch(() => {});
}

// Processes the harness did not start itself but must not leave behind (the program,
// which its launcher starts in a session of its own): each given as a function that
// gives its id, or null.
const endedAtExit = [];
export function endAtExit(pidOf) {
  endedAtExit.push(pidOf);
}

// node --test ends a file that outlived its --test-timeout with SIGTERM; the processes
// of the file, and the program's group with its web processes, go with it.
process.once('SIGTERM', () => {
  console.log('the test file was ended from outside (its limit in node --test ran out); ending its processes');
  for (const pidOf of endedAtExit) {
    const pid = pidOf();
    if (pid) killQuietly(-groupOf(pid) || pid);
  }
  for (const pid of started) killQuietly(pid);
  process.exit(1);
});

function killQuietly(pid) {
  try {
    process.kill(pid, 'SIGKILL');
  } catch {
    // gone already
  }
}

export async function endAllStarted() {
  await Promise.all([...started].map((pid) => end(pid)));
}

// A process that has exited but was not reaped yet (a zombie) counts as gone.
export function alive(pid) {
  try {
    process.kill(pid, 0);
  } catch {
    return false;
  }
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// The fields of /proc/<pid>/stat after the command's name (which may hold spaces), from
// the state on, or null once the process is gone.
function statFields(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  } catch {
    return null;
  }
}

// The process group of a running process, or null once it is gone. The program runs in a
// session of its own (launch-recorded), and WebKit's helper processes stay in its group.
export function groupOf(pid) {
  const fields = statFields(pid);
  return fields ? Number(fields[2]) : null;
}

// The ids of the group's processes that are still alive (zombies excluded).
export function groupMembers(group) {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .map(Number)
    .filter((pid) => {
      const fields = statFields(pid);
      return fields !== null && fields[0] !== 'Z' && Number(fields[2]) === group;
    });
}

// Deadlines only catch hangs: a condition that holds ends the wait at once, so they are
// stretched generously for a loaded or two-core CI machine, where a page can take many
// times longer than on a quiet one.
const DEADLINE_SLACK = Number(process.env.E2E_DEADLINE_SLACK || 4);

// Each probe is raced against what is left of the deadline (deadlines.js): a probe that
// never answers (a WebDriver request the window holds) fails the wait at its deadline
// instead of holding it for ever.
export async function waitUntil(test, timeoutMs, intervalMs = 100, what = 'condition') {
  const limitMs = timeoutMs * DEADLINE_SLACK;
  const deadline = Date.now() + limitMs;
  for (;;) {
    const left = Math.max(deadline - Date.now(), 1);
    const probe = `${what} (a probe)`;
    let value;
    try {
      value = await bounded(Promise.resolve().then(test), left, probe);
    } catch (error) {
      if (error instanceof DeadlineError && error.what === probe && !fileExpired()) {
        throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}: its probe had not answered after ${limitMs} ms`);
      }
      throw error;
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await bounded(new Promise((r) => setTimeout(r, intervalMs)), intervalMs + 1000, what);
  }
}

export function withTimeout(promise, ms, what) {
  return bounded(promise, ms, what);
}
