// The page's command module with a large reply: the bytes the program's web process
// extension holds for the page are taken once by their token, a reply address is fetched
// once, and every other answer is the command's own value.
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { invoke } from '../../src/native/core.js';
import { encodeListingReply } from './listing-reply-form.js';

const FILES = [['index.html', [60, 112, 62]], ['img/가.png', [0, 255, 7]]];
const realFetch = globalThis.fetch;

// The program's side, faked: the bridge answers with `answer`; the extension holds one
// reply under 'token-1', given once.
function program(answer, { held = encodeListingReply(FILES), extension = true } = {}) {
  const taken = [];
  globalThis.__OVELIN_INTERNALS__ = { invoke: async () => answer };
  delete globalThis.__OVELIN_TAKE_REPLY__;
  if (extension) {
    globalThis.__OVELIN_TAKE_REPLY__ = (token) => {
      taken.push(token);
      if (token !== 'token-1' || held === null) return null;
      const buffer = held;
      held = null;
      return buffer;
    };
  }
  return taken;
}

afterEach(() => {
  delete globalThis.__OVELIN_INTERNALS__;
  delete globalThis.__OVELIN_TAKE_REPLY__;
  globalThis.fetch = realFetch;
});

const listed = (entries) => entries.map((e) => [e.path, e.bytes instanceof Uint8Array, [...e.bytes]]);
const WANT = FILES.map(([path, bytes]) => [path, true, bytes]);

test('bytes held in the page are taken once, by their token', async () => {
  const taken = program({ binaryReply: 'token-1', inPage: true });
  assert.deepEqual(listed(await invoke('list_project_files', { folderPath: '/p' })), WANT);
  assert.deepEqual(taken, ['token-1']);
  // The same token again: gone, and the page says so as a plain string.
  await assert.rejects(invoke('list_project_files', { folderPath: '/p' }), (error) => error === 'the reply is gone');
});

test('bytes said to be in the page but not there, or damaged, are a plain rejection', async () => {
  const cases = [
    ['no such token', { binaryReply: 'token-2', inPage: true }, {}, 'the reply is gone'],
    ['no extension in this page', { binaryReply: 'token-1', inPage: true }, { extension: false }, 'the reply is gone'],
    ['a damaged reply', { binaryReply: 'token-1', inPage: true }, { held: new ArrayBuffer(3) },
      'the listing reply is damaged: no mark'],
  ];
  for (const [what, answer, options, message] of cases) {
    program(answer, options);
    await assert.rejects(invoke('list_project_files', {}), (error) => error === message, what);
  }
});

test('a reply address is fetched, once, without credentials or the cache', async () => {
  program({ binaryReply: 'ovelin://localhost/reply/abc' }, { extension: false });
  const fetched = [];
  globalThis.fetch = async (address, options) => {
    fetched.push([address, options]);
    return fetched.length === 1 ? new Response(encodeListingReply(FILES)) : new Response('no such reply', { status: 404 });
  };
  assert.deepEqual(listed(await invoke('list_project_files', {})), WANT);
  assert.deepEqual(fetched, [['ovelin://localhost/reply/abc', { cache: 'no-store', credentials: 'omit' }]]);
  await assert.rejects(invoke('list_project_files', {}), (error) => error === 'the reply could not be fetched (404)');
});

test('any other answer is the command\'s own value, also one that looks a little like a reply', async () => {
  const answers = [
    null,
    [],
    { path: 'index.html' },
    ['binaryReply'],
    { binaryReply: 7 },
    { binaryReply: 'token-1', inPage: 'yes' },
    { binaryReply: 'token-1', inPage: false },
    { binaryReply: 'token-1', inPage: true, more: 1 },
  ];
  for (const answer of answers) {
    const taken = program(answer);
    assert.deepEqual(await invoke('list_project_files', {}), answer, JSON.stringify(answer));
    assert.deepEqual(taken, [], `${JSON.stringify(answer)}: nothing taken`);
  }
});
