// The reason phrases of HTTP statuses are kept twice: in the core (C++), for
// the preview server's and the window's own answers, and in the browser
// preview's answers to a page's requests, which give what the window gives.
// Both tables must agree.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';
import { requestsRuntime } from '../../src/workspace/preview/requests.js';

const nativeHeader = readFileSync(new URL('../../../src/lib/http_reasons.h', import.meta.url), 'utf8');

test('the browser preview gives the reason phrases of the window, status by status', () => {
  const native = [...nativeHeader.matchAll(/\{(\d{3}), "([^"]+)"\}/g)].map((m) => [m[1], m[2]]);
  assert.ok(native.some(([status]) => status === '404'), 'the header lists its table as {status, "phrase"}');
  // The runtime runs in the page as its own source text, so its table is read
  // out of that text.
  const table = String(requestsRuntime).match(/var REASONS = (\{[^}]*\});/);
  assert.ok(table, 'the runtime keeps its table in REASONS');
  assert.deepEqual(Object.entries(vm.runInNewContext(`(${table[1]})`)), native);
});
