// @ts-check
// The workspace's own questions to the pupil (confirm and prompt), asked so
// that the live preview cannot take them away.
//
// Chromium closes a page's open dialog, as if the pupil had cancelled it,
// when a new document commits in a frame of the page that runs in a process
// of its own. The preview frame is such a frame: its documents are sandboxed
// without the same-origin grant, and Chromium gives those a process apart.
// A question that showed while a render's document was still on its way
// would vanish as the preview refreshed, and the page would go on as if the
// pupil had said no. So a question first waits until the frame's document
// has loaded, and a render that comes due while a question waits or shows is
// held and run once the question is answered. (While a question shows, the
// page's scripts stand still, so nothing else can start a document then.)
//
// Not covered: a document that the pupil's own page starts in the frame (a
// link, a reload of its own), and the browser's leave-the-page question,
// which the page does not ask itself.
import { state } from './state.js';

// How long after the preview frame is given a document questions wait for
// it to load. On a busy machine the document's new process can take seconds
// to start (over 6 s with four browsers on two cores), and a question shown
// before the document commits is lost. A document that never loads (the
// next render's, after a pupil's endless loop has kept the frame's process
// busy) must not keep questions away: once this has passed the question
// shows, and later questions no longer wait for that document.
export const PREVIEW_LOAD_WAIT_MS = 10_000;

/** @returns {HTMLIFrameElement | null} */
function previewFrame() {
  return /** @type {HTMLIFrameElement | null} */ (document.getElementById('preview-frame'));
}

// Follows what the preview frame shows: each change of its srcdoc or src
// starts a document, and the frame's load event says it has arrived. The
// frame element stays the same for the page's life (preview/frame-document.js), so
// this is done once, before the first render.
/** @returns {void} */
export function watchPreviewFrame() {
  const frame = previewFrame();
  if (!frame || state.previewFrameWatch) return;
  state.previewFrameWatch = new MutationObserver(() => {
    state.previewDocumentGivenAt = Date.now();
  });
  state.previewFrameWatch.observe(frame, { attributes: true, attributeFilter: ['srcdoc', 'src'] });
  frame.addEventListener('load', () => {
    state.previewDocumentGivenAt = null;
  });
}

// When the preview frame was given the document that may still be on its
// way, or null. The records not yet handed to the observer count too: a
// render may have changed the frame in the very task that asks.
/** @returns {number | null} */
function previewDocumentPending() {
  if (state.previewFrameWatch?.takeRecords().length) state.previewDocumentGivenAt = Date.now();
  return state.previewDocumentGivenAt;
}

/**
 * @param {number} waitMs
 * @returns {Promise<void>}
 */
function nextPreviewLoad(waitMs) {
  return new Promise((resolve) => {
    const frame = previewFrame();
    const timer = setTimeout(done, waitMs);
    function done() {
      clearTimeout(timer);
      frame?.removeEventListener('load', done);
      resolve();
    }
    frame?.addEventListener('load', done);
  });
}

/**
 * @template T
 * @param {() => T} question shows the dialog and gives its answer
 * @param {number} waitMs
 * @returns {Promise<T>}
 */
async function asked(question, waitMs) {
  state.questionsOpen += 1;
  try {
    for (let givenAt = previewDocumentPending(); givenAt !== null; givenAt = previewDocumentPending()) {
      const left = givenAt + waitMs - Date.now();
      if (left <= 0) {
        state.previewDocumentGivenAt = null;
        break;
      }
      await nextPreviewLoad(left);
    }
    return question();
  } finally {
    state.questionsOpen -= 1;
    const held = state.questionsOpen === 0 ? state.heldPreviewRender : null;
    if (held) {
      state.heldPreviewRender = null;
      held();
    }
  }
}

// window.confirm, asked as the module comment says.
/**
 * @param {string} text
 * @param {number} [waitMs]
 * @returns {Promise<boolean>}
 */
export function askConfirm(text, waitMs = PREVIEW_LOAD_WAIT_MS) {
  return asked(() => window.confirm(text), waitMs);
}

// window.prompt, asked as the module comment says: the typed text, or null.
/**
 * @param {string} text
 * @param {string} [defaultValue]
 * @param {number} [waitMs]
 * @returns {Promise<string | null>}
 */
export function askPrompt(text, defaultValue = '', waitMs = PREVIEW_LOAD_WAIT_MS) {
  return asked(() => window.prompt(text, defaultValue), waitMs);
}

// Whether a question of the workspace waits or shows.
/** @returns {boolean} */
export function questionShowing() {
  return state.questionsOpen > 0;
}

// The preview's renders ask this first: while a question waits or shows, the
// render is held (the newest one; each renders the files of its moment) and
// true says so.
/**
 * @param {() => unknown} render
 * @returns {boolean}
 */
export function heldForQuestion(render) {
  if (!questionShowing()) return false;
  state.heldPreviewRender = render;
  return true;
}
