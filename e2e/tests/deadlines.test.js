// The harness's deadlines hold when the awaited call never answers: a file made to hang
// (fixtures/deadlines/hangs.test.js) fails within its limit with what it waited for, its
// processes end, and the next file of the run still runs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { alive } from '../harness/processes.js';

const FIXTURES = join(dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'deadlines');
// What a loaded machine may add to a limit before the hang is reported: starting node
// and loading selenium, not the hang itself.
const MARGIN_MS = 30000;

// One node --test run of the hanging file and the file after it.
function runHanging(hang, { fileMinutes = 10, testTimeoutMs = 600000 } = {}) {
  // Without the runner's own mark, which would make the inner run report to this one.
  const env = { ...process.env, HANG: hang, HANG_FILE_MINUTES: String(fileMinutes) };
  delete env.NODE_TEST_CONTEXT;
  const startedAt = Date.now();
  const run = spawnSync(
    process.execPath,
    ['--test', '--test-concurrency=1', `--test-timeout=${testTimeoutMs}`, '--test-reporter=tap', join(FIXTURES, 'hangs.test.js'), join(FIXTURES, 'next.test.js')],
    { env, encoding: 'utf8', timeout: testTimeoutMs + 2 * MARGIN_MS },
  );
  return { out: run.stdout + run.stderr, status: run.status, ms: Date.now() - startedAt };
}

test('a probe that never answers fails its wait at the wait\'s own deadline, saying what it waited for', () => {
  // The probe's wait is 500 ms, stretched by the harness's slack (4 unless set).
  const { out, status, ms } = runHanging('probe');
  assert.notEqual(status, 0);
  assert.match(out, /not ok \d+ - a probe that never answers/);
  assert.match(out, /waiting for a probe that never answers: its probe had not answered/);
  assert.match(out, /ok \d+ - the next file runs/);
  assert.ok(ms < 2000 + MARGIN_MS, `the run took ${ms} ms`);
});

test('a WebDriver call that never answers fails at the file\'s limit, and the file\'s later tests fail at once', () => {
  const fileMinutes = 0.1;
  const { out, status, ms } = runHanging('call', { fileMinutes });
  assert.notEqual(status, 0);
  assert.match(out, /not ok \d+ - a WebDriver call that never answers/);
  assert.match(out, /limit of 0\.1 min ran out; was waiting for the WebDriver call executeScript: return document\.title/);
  assert.match(out, /not ok \d+ - the test after it in the file/);
  assert.match(out, /not waiting for a condition that holds/);
  assert.match(out, /ok \d+ - the next file runs/);
  assert.ok(ms < fileMinutes * 60000 + MARGIN_MS, `the run took ${ms} ms`);
});

test('a file stuck outside every wait is ended by node --test\'s limit, with the processes it started', () => {
  const testTimeoutMs = 3000;
  const { out, status, ms } = runHanging('outside', { testTimeoutMs });
  assert.notEqual(status, 0);
  assert.match(out, /test timed out after 3000ms/);
  assert.match(out, /ok \d+ - the next file runs/);
  const pid = Number(/started (\d+)/.exec(out)?.[1]);
  assert.ok(pid > 0, out);
  assert.equal(alive(pid), false, 'the file\'s process outlived it');
  assert.ok(ms < testTimeoutMs + MARGIN_MS, `the run took ${ms} ms`);
});
