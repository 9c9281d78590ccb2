// One run of the real program under WebDriver: its own WebKitWebDriver on its own port,
// the program started by the driver (through launch-recorded) with --automation, and a
// selenium-webdriver session on its main view.
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder } from 'selenium-webdriver';
import { bounded } from './deadlines.js';
import { alive, end, endAtExit, start, waitUntil, withTimeout } from './processes.js';
import { retryUnparsedResults } from './script-calls.js';

const here = dirname(fileURLToPath(import.meta.url));
export const REPO = resolve(here, '..', '..');
export const PROGRAM = process.env.OVELIN_E2E_PROGRAM || join(REPO, 'build', 'ovelin-school-launcher-automation');
export const ORIGIN = 'ovelin://localhost';
export const FIXTURES = `${ORIGIN}/e2e/`;

let runs = 0;
// The display of each run's session, for steps that answer the program's own windows.
const displays = new WeakMap();

// The X display the program of this WebDriver session shows on.
export function displayOf(driver) {
  const display = displays.get(driver);
  if (!display) throw new Error('this WebDriver session was not started by startApp');
  return display;
}
// Every program run of this test file, newest last, so that a failed test can show what
// the runs it started wrote (run.js).
export const appsStarted = [];

// How long one WebDriver call may go unanswered. The driver's own limits for a script
// and a page load are 20 s (set below), so a call still unanswered long after them is
// one the window will never answer.
const CALL_LIMIT_MS = 90000;

// What a WebDriver call was, for the message of one that got no answer.
function callName(command) {
  const params = command.getParameters?.() ?? {};
  const script = typeof params.script === 'string' ? `: ${params.script.replace(/\s+/g, ' ').slice(0, 100)}` : '';
  return `the WebDriver call ${command.getName()}${script}`;
}

// Every call of the session goes through its executor, so each is bounded here.
export function boundCalls(driver) {
  const executor = driver.getExecutor();
  const execute = executor.execute.bind(executor);
  executor.execute = (command) => bounded(execute(command), CALL_LIMIT_MS, callName(command));
}

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

async function driverReady(port) {
  try {
    const res = await fetch(`http://127.0.0.1:${port}/status`, { signal: AbortSignal.timeout(1000) });
    return res.ok;
  } catch {
    return false;
  }
}

// Starts the program on the given display and home, with `args` after --automation (the
// limits a test shortens, src/shell/automation.h). Resolves once the session drives the
// main view and its start page has loaded.
export async function startApp({ display, home, program = PROGRAM, args = [] }) {
  if (!existsSync(program)) throw new Error(`${program} is missing: build it first (scripts/build)`);
  const runDir = join(home.root, `run-${++runs}`);
  mkdirSync(runDir, { recursive: true });
  // The program runs in a session of its own, so a file ended from outside ends it here.
  endAtExit(() => readPid(runDir));
  await home.sessionBus();
  const port = await freePort();
  const env = { ...home.env, DISPLAY: display, OVELIN_E2E_PROGRAM: program, OVELIN_E2E_RUN: runDir };
  const driverProcess = start('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env });
  await waitUntil(() => driverReady(port), 15000, 100, 'WebKitWebDriver to answer');

  const startedAt = Date.now();
  const capabilities = {
    browserName: 'ovelin-school-launcher',
    'webkitgtk:browserOptions': { binary: join(here, 'launch-recorded'), args: ['--automation', ...args] },
  };
  let driver;
  try {
    driver = await withTimeout(
      new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build(),
      30000,
      'the WebDriver session to start',
    );
    boundCalls(driver);
    await driver.manage().setTimeouts({ script: 20000, pageLoad: 20000, implicit: 0 });
    retryUnparsedResults(driver);
  } catch (error) {
    await end(driverProcess.pid);
    await endProgram(runDir);
    throw new Error(`${error.message}\n--- driver output ---\n${driverProcess.output()}`);
  }

  displays.set(driver, display);
  const app = {
    driver,
    home,
    display,
    runDir,
    startedAt,
    programPid: () => readPid(runDir),
    // The program's exit code once it has ended, else null.
    exitCode: () => (existsSync(join(runDir, 'app.exit')) ? Number(readFileSync(join(runDir, 'app.exit'), 'utf8')) : null),
    driverOutput: () => driverProcess.output(),
    endDriver: () => end(driverProcess.pid),
    async stop() {
      await withTimeout(driver.quit(), 10000, 'the WebDriver session to end').catch(() => {});
      await end(driverProcess.pid);
      await endProgram(runDir);
    },
  };
  appsStarted.push(app);
  return app;
}

function readPid(runDir) {
  const file = join(runDir, 'app.pid');
  return existsSync(file) ? Number(readFileSync(file, 'utf8')) : null;
}

async function endProgram(runDir) {
  const pid = readPid(runDir);
  if (pid && alive(pid)) await end(pid);
}

// Runs an async function in the page and gives back { ok, value } or { ok: false, error },
// where error is exactly what the page's promise rejected with (type included).
export async function inPage(driver, body, ...args) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const args = Array.prototype.slice.call(arguments, 0, -1);
     (async (...args) => { ${body} })(...args).then(
       (value) => done({ ok: true, value: value === undefined ? null : value }),
       (error) => done({ ok: false, error, type: typeof error }));`,
    ...args,
  );
}

// Calls one of the commands the way the front-end does.
export function invoke(driver, command, args) {
  return inPage(driver, 'return window.__OVELIN__.core.invoke(args[0], args[1]);', command, args);
}

// Runs an async body in the page (as inPage) with `core`, the page's own command module
// (src/native/core.js, found through the build manifest): the commands as the front-end
// calls them, a listing's bytes decoded from its reply address.
export function withPageCore(driver, body, ...args) {
  return inPage(driver, `
    const manifest = await (await fetch('/asset-manifest.json')).json();
    const core = await import('/' + manifest['src/native/core.js'].file);
    ${body}`, ...args);
}

export async function openFixture(driver, page) {
  await driver.get(FIXTURES + page);
  await waitUntil(
    async () => (await driver.executeScript('return document.readyState')) === 'complete',
    10000,
    100,
    `${page} to load`,
  );
}
