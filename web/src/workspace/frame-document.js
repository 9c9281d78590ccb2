// @ts-check
// Changes what the preview frame shows without adding a history entry.
//
// A frame that already shows a document adds an entry to the page's history
// for every later navigation of it (a new srcdoc, a new src), so after a few
// renders the browser's Back would step through earlier previews instead of
// leaving the workspace or closing the full-screen preview. A frame taken out
// of the document and put back gets a fresh browsing context, whose first
// document replaces nothing. The element itself stays the same, so listeners
// on it (its load event) and lookups by id keep working.
/**
 * @param {HTMLIFrameElement} frame
 * @param {{ srcdoc?: string | null, src?: string | null }} shown what the frame shows; a null one is removed
 * @returns {void}
 */
export function showInFrame(frame, { srcdoc = null, src = null }) {
  const parent = frame.parentNode;
  const next = frame.nextSibling;
  frame.remove();
  if (srcdoc === null) frame.removeAttribute('srcdoc');
  else frame.srcdoc = srcdoc;
  if (src === null) frame.removeAttribute('src');
  else frame.src = src;
  parent?.insertBefore(frame, next);
}

const FRAME_KEEPER_CLASS = 'frame-keeper';

// Keeps the renderer process of the frame's sandboxed documents alive from
// one document to the next. Chromium runs a page's sandboxed frames in a
// process of their own; taking the frame out above ends the last document in
// it, so every render waited for a new process to start (a second or more on
// a busy machine). An empty frame beside it, under the same kind of sandbox,
// keeps that process for the next document. It runs no script, is never
// shown and is made once.
/**
 * @param {HTMLIFrameElement} frame
 * @returns {void}
 */
export function keepFrameProcess(frame) {
  const parent = frame.parentNode;
  if (!parent || [...parent.children].some((child) => child.classList.contains(FRAME_KEEPER_CLASS))) return;
  const keeper = document.createElement('iframe');
  keeper.className = FRAME_KEEPER_CLASS;
  keeper.setAttribute('sandbox', '');
  keeper.setAttribute('aria-hidden', 'true');
  keeper.tabIndex = -1;
  keeper.hidden = true;
  keeper.srcdoc = '';
  parent.insertBefore(keeper, frame.nextSibling);
}
