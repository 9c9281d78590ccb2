// @ts-check
// What the workspace answers a built page's runtime (preview/runtime.js),
// wherever the page runs: in the preview's frame, or in the large preview's
// tab, whose wrapper passes its page's messages on. Whoever calls it has
// checked the sender and the render's nonce.
import { askedPage } from './links.js';
import { buildShownPage, missingPage } from './pages.js';
import { answerPreviewRequest } from './requests.js';
import { PREVIEW_FILE_REQUEST, PREVIEW_FRAME_MESSAGE, PREVIEW_FRAME_PAGE, PREVIEW_MISSING_FILE, PREVIEW_OPEN_PAGE, PREVIEW_STORAGE_WRITE } from './runtime.js';
import { takePreviewStorageWrite } from './storage.js';

/**
 * Where a page's messages are answered from: the files its requests read,
 * what shows another page of the project, and whether its storage writes
 * are the open project's.
 * @typedef {object} RuntimeAnswerer
 * @property {import('../storage/decode.js').ProjectFiles} files
 * @property {(shown: { path: string, hash: string }) => void} openPage
 * @property {boolean} keepsStorage
 * @property {(path: string, place?: import('./build.js').MissingFile) => void} [onMissingFile] told of each project file the page asked for that the project lacks, with the place that names it where one is known
 * @property {() => { local: Record<string, string>, session: Record<string, string> } | null} [storage] the storage areas a page in a frame of the page starts with, once read
 */

// Answers one message of the runtime; any other message is left alone.
/**
 * @param {{ type?: unknown, path?: unknown, method?: unknown, area?: unknown, op?: unknown, key?: unknown, value?: unknown }} data
 * @param {{ postMessage(answer: unknown): void, close(): void } | undefined} port where a request's one answer goes
 * @param {RuntimeAnswerer} answerer
 * @returns {void}
 */
export function answerRuntimeMessage(data, port, answerer) {
  const { files, openPage, keepsStorage, onMissingFile = () => {} } = answerer;
  if (data.type === PREVIEW_FRAME_PAGE) {
    answerFramePage(data, port, answerer);
  } else if (data.type === PREVIEW_FRAME_MESSAGE) {
    // What a page in a frame of the page asked, passed on by the page's
    // runtime: answered as the page's own, but for its links, which that
    // runtime follows in the frame.
    const message = /** @type {{ message?: unknown }} */ (data).message;
    if (message && typeof message === 'object' && /** @type {{ type?: unknown }} */ (message).type !== PREVIEW_FRAME_MESSAGE) {
      answerRuntimeMessage(/** @type {any} */ (message), port, { ...answerer, openPage: () => {} });
    }
  } else if (data.type === PREVIEW_OPEN_PAGE) {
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

// A page of the project for a frame of the page (preview/runtime-frames.js),
// built as a render builds one, with the frame's nonce; the server's "not
// found" page for one the project lacks. The files the page asks for that
// the project lacks are told as it is handed over, as for the preview's own.
/**
 * @param {{ path?: unknown, hash?: unknown, frame?: unknown, ancestors?: unknown }} data
 * @param {{ postMessage(answer: unknown): void, close(): void } | undefined} port
 * @param {RuntimeAnswerer} answerer
 * @returns {void}
 */
function answerFramePage(data, port, { files, storage, onMissingFile = () => {} }) {
  const shown = askedPage(data);
  const areas = storage?.();
  if (!port || !shown || !areas || typeof data.frame !== 'string' || !/^[a-z0-9]+$/.test(data.frame)) return;
  const ancestors = Array.isArray(data.ancestors) ? data.ancestors.filter((path) => typeof path === 'string') : [];
  let made = null;
  try {
    made = buildShownPage(files, shown, areas, data.frame, ancestors);
  } catch (error) {
    console.error('브라우저 프로젝트 미리보기 생성 실패:', error);
    return;
  }
  if (!made) onMissingFile(shown.path);
  const build = made ? made.build : { html: missingPage(shown.path), prefix: '', media: [] };
  port.postMessage({ html: build.html, prefix: build.prefix, media: build.media });
  port.close();
  for (const file of made?.build.missing ?? []) onMissingFile(file.path, file);
}
