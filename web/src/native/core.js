// @ts-check
// The page's way to the desktop program's commands. Loaded by dynamic import, only in
// the desktop app (where the program injects window.__OVELIN__ into the top frame).
// Every rejection is a plain string: the command's own message, never an Error.
import { decodeListingReply } from './binary-reply.js';
import { messageOf } from './failure.js';

function desktopCore() {
  const api = globalThis.__OVELIN__;
  if (api && api.core && typeof api.core.invoke === 'function') return api.core;
  const internals = globalThis.__OVELIN_INTERNALS__;
  if (internals && typeof internals.invoke === 'function') return internals;
  return null;
}

// A reply too large for JSON text (a listing with the files' bytes) comes as a one-time
// token. Either the program's web process extension holds its bytes for this page, to be
// taken once through the function it defines here ({ binaryReply: token, inPage: true }),
// or the token is a one-time address that the program answers once, to this page only
// ({ binaryReply: address }), when it runs without the extension.
const TAKE_REPLY = '__OVELIN_TAKE_REPLY__';

/** @returns {{ token: string, inPage: boolean } | null} */
function binaryReplyOf(value) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return null;
  const keys = Object.keys(value).sort().join(',');
  if (typeof value.binaryReply !== 'string') return null;
  if (keys === 'binaryReply') return { token: value.binaryReply, inPage: false };
  if (keys === 'binaryReply,inPage' && value.inPage === true) return { token: value.binaryReply, inPage: true };
  return null;
}

/** @param {string} token */
function takeReply(token) {
  const take = /** @type {any} */ (globalThis)[TAKE_REPLY];
  const buffer = typeof take === 'function' ? take(token) : null;
  if (!(buffer instanceof ArrayBuffer)) throw 'the reply is gone';
  return decodeListingReply(buffer);
}

/** @param {string} address */
async function fetchReply(address) {
  const response = await fetch(address, { cache: 'no-store', credentials: 'omit' });
  if (!response.ok) throw `the reply could not be fetched (${response.status})`;
  return decodeListingReply(await response.arrayBuffer());
}

// Calls a command with its arguments object and resolves with the decoded result: the
// JSON value, or for a listing its entries with each file's bytes as a Uint8Array.
export async function invoke(command, args = {}) {
  const core = desktopCore();
  if (!core) throw '데스크톱 앱에서만 사용할 수 있는 기능입니다.';
  try {
    const value = await core.invoke(command, args);
    const reply = binaryReplyOf(value);
    if (reply === null) return value;
    return reply.inPage ? takeReply(reply.token) : await fetchReply(reply.token);
  } catch (error) {
    throw messageOf(error);
  }
}
