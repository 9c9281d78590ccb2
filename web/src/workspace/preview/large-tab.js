// @ts-check
// The workspace's side of a large preview tab (preview/large.js). The tab
// is opened without an opener, so its wrapper and the workspace speak on a
// BroadcastChannel whose name only the two of them know; the wrapper passes
// on what its page's runtime asks, once it has checked that the message
// comes from its frame with the nonce of the page it shows, and the
// workspace answers it as it answers its own frame (preview/answers.js).
//
// The tab goes on with the project as it was when it opened: its requests
// read those files and its links build those pages. Its storage is the
// project's one storage, shared with the workspace's preview, as long as
// that project is open here.
import { LOADER_PAGE, LOADER_READY, randomWord } from './loader.js';
import { answerRuntimeMessage } from './answers.js';
import { buildShownPage, missingPage } from './pages.js';
import { PREVIEW_FILE_REQUEST, PREVIEW_FRAME_MESSAGE, PREVIEW_FRAME_PAGE, PREVIEW_OPEN_PAGE, PREVIEW_STORAGE_WRITE } from './runtime.js';
import { state } from '../state.js';

// What the wrapper and its loader, its page's runtime and the workspace say.
export const LARGE_PREVIEW_TYPES = Object.freeze({
  ready: LOADER_READY,
  page: LOADER_PAGE,
  open: PREVIEW_OPEN_PAGE,
  request: PREVIEW_FILE_REQUEST,
  storage: PREVIEW_STORAGE_WRITE,
  framePage: PREVIEW_FRAME_PAGE,
  frameMessage: PREVIEW_FRAME_MESSAGE,
  answer: 'OVELIN_LARGE_PREVIEW_ANSWER',
  shown: 'OVELIN_LARGE_PREVIEW_SHOWN',
});

const CHANNEL_PREFIX = 'ovelin-large-preview:';

// Starts answering a new tab whose first page's render has `pageNonce`;
// returns the name of the tab's channel.
/**
 * @param {string} pageNonce
 * @returns {string}
 */
export function answerLargePreviewTab(pageNonce) {
  const name = CHANNEL_PREFIX + randomWord();
  const channel = new BroadcastChannel(name);
  /** @type {import('../storage/decode.js').ProjectFiles} */
  const files = Object.assign(Object.create(null), state.projectFiles);
  const areas = state.previewStorage;
  let nonce = pageNonce;

  /**
   * @param {{ path: string, hash: string }} shown
   * @returns {void}
   */
  const openPage = (shown) => {
    if (!areas?.local) return;
    let made = null;
    try {
      made = buildShownPage(files, shown, { local: areas.local, session: areas.session });
    } catch (error) {
      console.error('브라우저 프로젝트 미리보기 생성 실패:', error);
      return;
    }
    nonce = made ? made.nonce : '';
    const build = made ? made.build : { html: missingPage(shown.path), prefix: '', media: [] };
    channel.postMessage({ type: LARGE_PREVIEW_TYPES.shown, nonce, html: build.html, prefix: build.prefix, media: build.media });
  };

  channel.onmessage = (event) => {
    const data = event.data;
    if (!data || typeof data !== 'object' || !nonce || data.nonce !== nonce) return;
    const id = data.id;
    const asks = data.type === PREVIEW_FILE_REQUEST || data.type === PREVIEW_FRAME_PAGE || data.type === PREVIEW_FRAME_MESSAGE;
    const port =
      asks && typeof id === 'number'
        ? { postMessage: (/** @type {unknown} */ answer) => channel.postMessage({ type: LARGE_PREVIEW_TYPES.answer, id, answer }), close() {} }
        : undefined;
    answerRuntimeMessage(data, port, {
      files,
      openPage,
      keepsStorage: areas !== null && state.previewStorage === areas,
      storage: () => (areas?.local ? { local: areas.local, session: areas.session } : null),
    });
  };
  return name;
}
