// @ts-check
// The mark of the history entry that the full-screen preview pushes, so that
// the device's back gesture closes the preview instead of leaving the page.
// Pure: these read and build history states; layout/layout.js pushes and replaces.
export const MOBILE_PREVIEW_MARK = 'ovelinMobilePreview';

/**
 * @param {unknown} value
 * @returns {value is Record<string, unknown>}
 */
function isObject(value) {
  return typeof value === 'object' && value !== null;
}

/**
 * @param {unknown} historyState a history entry's state, whatever it holds
 * @returns {boolean}
 */
export function hasMobilePreviewMark(historyState) {
  return isObject(historyState) && historyState[MOBILE_PREVIEW_MARK] === true;
}

// The state of the pushed entry: what the current entry holds (another part
// of the page may keep its own keys there), plus the mark.
/**
 * @param {unknown} historyState
 * @returns {Record<string, unknown>}
 */
export function withMobilePreviewMark(historyState) {
  return { ...(isObject(historyState) ? historyState : {}), [MOBILE_PREVIEW_MARK]: true };
}

// The same state without the mark, for an entry that the back gesture
// reached after the preview was closed: it stays, as a plain entry.
/**
 * @param {unknown} historyState
 * @returns {unknown} the state as it was, but without the mark
 */
export function withoutMobilePreviewMark(historyState) {
  if (!isObject(historyState)) return historyState;
  const { [MOBILE_PREVIEW_MARK]: _mark, ...rest } = historyState;
  return rest;
}
