// @ts-check
// The desktop window's preview origin of the open project. Each project has
// one of its own, so that a page of one project never reads what a page of
// another stored (localStorage, IndexedDB), and the same project has the same
// origin at the next start (though WebKitGTK 2.50 keeps a cross-origin frame's
// storage for one run only): the host is "preview-" and the first hex digits
// of a SHA-256 hash of what names the project. The shell answers
// every such host (src/shell/origin.h), and this page answers only for the
// open project's (preview/virtual-files.js).
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';
import { state } from '../state.js';

// kPreviewScheme, kPreviewHostPrefix and kPreviewHostDigits of the shell.
export const PREVIEW_SCHEME = 'ovelin:';
const HOST_PREFIX = 'preview-';
// 128 bits of the hash: no two projects of a machine meet by chance, and the
// host stays a short name.
const HOST_DIGITS = 32;

// The origin of the project named by `key`.
/**
 * @param {string} key
 * @returns {string}
 */
export function previewOriginFor(key) {
  return `${PREVIEW_SCHEME}//${HOST_PREFIX}${bytesToHex(sha256(utf8ToBytes(key))).slice(0, HOST_DIGITS)}`;
}

// What names the open project, as its storage says (its mode and its
// folder's path or record id). A page opened with no project has a key of
// its own.
/** @returns {string} */
export function openProjectKey() {
  return state.storage ? state.storage.previewKey() : state.storageMode;
}

/** @returns {string} */
export function openProjectPreviewOrigin() {
  return previewOriginFor(openProjectKey());
}
