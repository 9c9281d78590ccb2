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
