// The desktop program's command handler for the browser tests: build/tests/programs/
// command_pipe, the core's own commands served over standard input and output, run on
// a temporary home with its own Desktop folder. The page's calls reach it through a
// binding of the test (workspace-desktop.test.js), so only the transport between page
// and native code is a stand-in: texts, checks and files are the real ones.
//
// The default browser is xdg-open from PATH, as in the window. PATH holds only the
// home's bin folder, with a recording xdg-open in it (each URL it is given goes to
// xdg-open.log, one call per line, and nothing opens); removing it makes the launch fail
// the way it does on a machine without one.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { after } from 'node:test';
import { fileURLToPath } from 'node:url';

export const COMMAND_PIPE =
  process.env.OVELIN_COMMAND_PIPE || fileURLToPath(new URL('../../../build/tests/programs/command_pipe', import.meta.url));

const RECORDING_XDG_OPEN = `#!/bin/sh
# Records its arguments, one call per line: <count> TAB <first argument>.
printf '%s\\t%s\\n' "$#" "$1" >> "$OVELIN_PIPE_ROOT/xdg-open.log"
`;

// Splits the program's output into answers: "<kind> <length>\n" and that many bytes.
function answerReader(onAnswer) {
  let buffered = Buffer.alloc(0);
  return (chunk) => {
    buffered = Buffer.concat([buffered, chunk]);
    for (;;) {
      const newline = buffered.indexOf(0x0a);
      if (newline < 0) return;
      const [kind, length] = buffered.subarray(0, newline).toString('latin1').split(' ');
      const end = newline + 1 + Number(length);
      if (buffered.length < end) return;
      onAnswer(kind, buffered.subarray(newline + 1, end));
      buffered = buffered.subarray(end);
    }
  };
}

// What the window's bridge gives the page for one answer. A reply in binary form (the
// listing) comes, as in the window, as an address for the page to fetch; here a data:
// address that holds the bytes stands in for the window's one-time address.
function settlement(kind, data) {
  if (kind === 'r') return { ok: true, json: data.toString('utf8') };
  if (kind === 'b') return { ok: true, json: JSON.stringify({ binaryReply: `data:application/octet-stream;base64,${data.toString('base64')}` }) };
  return { ok: false, message: data.toString('utf8') };
}

// Starts one command handler on a fresh temporary home. Close it when done.
export function startCommandPipe() {
  if (!existsSync(COMMAND_PIPE)) throw new Error(`${COMMAND_PIPE} is missing: build it first (scripts/build)`);
  const root = mkdtempSync(join(tmpdir(), 'ovelin-pipe-'));
  const home = join(root, 'home');
  const desktop = join(home, 'Desktop');
  const bin = join(root, 'bin');
  for (const dir of [desktop, bin]) mkdirSync(dir, { recursive: true });
  const xdgOpen = join(bin, 'xdg-open');
  writeFileSync(xdgOpen, RECORDING_XDG_OPEN, { mode: 0o755 });

  const child = spawn(COMMAND_PIPE, ['--desktop', desktop], {
    env: { HOME: home, PATH: bin, LANG: 'C.UTF-8', OVELIN_PIPE_ROOT: root },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const pending = [];
  let stderr = '';
  let ended = null;
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  child.stdout.on('data', answerReader((kind, data) => pending.shift()?.(settlement(kind, data))));
  child.on('exit', (code, signal) => {
    ended = `command_pipe ended (${signal ?? code}): ${stderr}`;
    for (const settle of pending.splice(0)) settle({ ok: false, message: ended });
  });
  // Written after the program has gone (the test is over): nothing to report then.
  child.stdin.on('error', () => {});

  return {
    root,
    home,
    desktop,
    // One call as the page's transport sends it: the arguments as JSON text (kind "j")
    // or raw bytes (kind "b", given as base64). Resolves with { ok, json } or
    // { ok: false, message }, in the order the calls were made.
    call(command, kind, data) {
      if (ended) return Promise.resolve({ ok: false, message: ended });
      const name = Buffer.from(command, 'utf8');
      const body = kind === 'b' ? Buffer.from(data, 'base64') : Buffer.from(data, 'utf8');
      return new Promise((settle) => {
        pending.push(settle);
        child.stdin.write(Buffer.concat([Buffer.from(`${kind} ${name.length} ${body.length}\n`), name, body]));
      });
    },
    // Every URL handed to the default browser, in order.
    openedUrls() {
      const log = join(root, 'xdg-open.log');
      if (!existsSync(log)) return [];
      return readFileSync(log, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((line) => {
          const [count, url] = line.split('\t');
          return { count: Number(count), url };
        });
    },
    // Takes the default browser away: a launch fails as with no xdg-open at all.
    removeBrowser() {
      rmSync(xdgOpen, { force: true });
    },
    restoreBrowser() {
      writeFileSync(xdgOpen, RECORDING_XDG_OPEN, { mode: 0o755 });
    },
    async close() {
      if (!ended) {
        const gone = new Promise((resolve) => child.once('exit', resolve));
        child.stdin.end();
        await gone;
      }
      rmSync(root, { recursive: true, force: true });
    },
  };
}

// One command handler for a test file, started now (so that its folders are
// known to the file's constants) and closed after the file's tests.
export function useCommandPipe() {
  const pipe = startCommandPipe();
  after(() => pipe.close());
  return pipe;
}

// A folder's files as text, keyed by their path below it ("/"-separated), sorted.
export function filesIn(folder) {
  const files = {};
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path);
      else files[relative(folder, path)] = readFileSync(path, 'utf8');
    }
  };
  walk(folder);
  return files;
}
