// @ts-check
// What the workspace answers a built page's runtime (preview/runtime.js),
// wherever the page runs: in the preview's frame, or in the large preview's
// tab, whose wrapper passes its page's messages on. Whoever calls it has
// checked the sender and the render's nonce.
import { askedPage } from './links.js';
import { answerPreviewRequest } from './requests.js';
import { PREVIEW_FILE_REQUEST, PREVIEW_MISSING_FILE, PREVIEW_OPEN_PAGE, PREVIEW_STORAGE_WRITE } from './runtime.js';
import { takePreviewStorageWrite } from './storage.js';

/**
 * Where a page's messages are answered from: the files its requests read,
 * what shows another page of the project, and whether its storage writes
 * are the open project's.
 * @typedef {object} RuntimeAnswerer
 * @property {import('../storage/decode.js').ProjectFiles} files
 * @property {(shown: { path: string, hash: string }) => void} openPage
 * @property {boolean} keepsStorage
 * @property {(path: string) => void} [onMissingFile] told of each project file the page asked for that the project lacks
 */

// Answers one message of the runtime; any other message is left alone.
/**
 * @param {{ type?: unknown, path?: unknown, method?: unknown, area?: unknown, op?: unknown, key?: unknown, value?: unknown }} data
 * @param {{ postMessage(answer: unknown): void, close(): void } | undefined} port where a request's one answer goes
 * @param {RuntimeAnswerer} answerer
 * @returns {void}
 */
export function answerRuntimeMessage(data, port, { files, openPage, keepsStorage, onMissingFile = () => {} }) {
  if (data.type === PREVIEW_OPEN_PAGE) {
    const asked = askedPage(data);
    if (asked) openPage(asked);
  } else if (data.type === PREVIEW_FILE_REQUEST) {
    answerPreviewRequest(/** @type {MessagePort | undefined} */ (port), data, files);
    if (port && typeof data.path === 'string' && !Object.hasOwn(files, data.path)) onMissingFile(data.path);
  } else if (data.type === PREVIEW_STORAGE_WRITE && keepsStorage) {
    takePreviewStorageWrite(data);
  } else if (data.type === PREVIEW_MISSING_FILE && typeof data.path === 'string') {
    onMissingFile(data.path);
  }
}
