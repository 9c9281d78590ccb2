// A program without its web process extension beside it (a build that lacks it, or one
// copied away on its own) still opens large projects: the listing's bytes then go by a
// one-time address of the application origin, answered once, and the program says once
// why.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { PROGRAM, inPage, withPageCore } from '../harness/app.js';
import { waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { NO_REPLIES, heldReplies } from '../harness/reply-files.js';
import { useApp } from '../harness/run.js';

// The program alone in a folder of its own, with no web-extensions folder beside it.
const ctx = useApp({
  program: (home) => {
    const alone = join(home.root, 'alone');
    mkdirSync(alone, { recursive: true });
    copyFileSync(PROGRAM, join(alone, 'ovelin-school-launcher-automation'));
    return join(alone, 'ovelin-school-launcher-automation');
  },
});

test('without the extension a listing goes by a one-time reply address, and the page gets the same files', async () => {
  const { driver } = ctx;
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  const folder = join(ctx.home.root, 'project');
  mkdirSync(folder, { recursive: true });
  const photo = Buffer.alloc(3 << 20);
  for (let i = 0; i < photo.length; i++) photo[i] = (i * 131) >> 7;
  writeFileSync(join(folder, 'photo.png'), photo);
  writeFileSync(join(folder, 'index.html'), '<p>안녕</p>');

  const raw = await inPage(driver, `
    const reply = await window.__OVELIN__.core.invoke('list_project_files', { folderPath: args[0] });
    const first = await fetch(reply.binaryReply);
    const bytes = new Uint8Array(await first.arrayBuffer());
    const second = await fetch(reply.binaryReply);
    return { reply, take: typeof window.__OVELIN_TAKE_REPLY__, first: [first.status, String.fromCharCode(...bytes.subarray(0, 4))], second: second.status };`, folder);
  assert.equal(raw.ok, true, JSON.stringify(raw));
  assert.deepEqual(Object.keys(raw.value.reply), ['binaryReply']);
  assert.match(raw.value.reply.binaryReply, /^ovelin:\/\/localhost\/reply\/[0-9a-f]{64}$/);
  assert.equal(raw.value.take, 'undefined');
  assert.deepEqual(raw.value.first, [200, 'OVLB']);
  assert.equal(raw.value.second, 404, 'an address is answered once');

  const listed = await withPageCore(driver, `
    const entries = await core.invoke('list_project_files', { folderPath: args[0] });
    return entries.map((e) => [e.path, e.bytes instanceof Uint8Array, e.bytes.length, Array.from(e.bytes.subarray(0, 300))]);`, folder);
  assert.equal(listed.ok, true, JSON.stringify(listed));
  assert.deepEqual(listed.value.map(([path, typed, size]) => [path, typed, size]),
    [['index.html', true, Buffer.byteLength('<p>안녕</p>')], ['photo.png', true, photo.length]]);
  assert.deepEqual(listed.value[1][3], Array.from(photo.subarray(0, 300)));
  // An answered reply's file and its mapping go once WebKit has read the answer.
  const pid = ctx.app.programPid();
  await waitUntil(() => JSON.stringify(heldReplies(pid)) === JSON.stringify(NO_REPLIES), 5000, 100, 'the answered replies to be let go')
    .catch((error) => assert.fail(`${error.message}: ${JSON.stringify(heldReplies(pid))}`));

  assert.match(ctx.app.driverOutput(), /large replies go by reply address: no ovelin-page-bytes\.so in /);
  assert.equal(ctx.app.driverOutput().match(/large replies go by reply address/g).length, 1, 'said once');
});
