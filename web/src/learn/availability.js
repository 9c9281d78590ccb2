// @ts-check
// A demo button that the lesson script would disable is marked unavailable
// (aria-disabled) instead: a disabled button swallows every click, so in find
// mode the pupil could not choose it as a part of the page. Its handler reads
// the mark and ignores presses while it is set, as the script's disabled
// button would.

/**
 * @param {HTMLElement} button
 * @param {boolean} available
 */
export function setAvailable(button, available) {
  button.setAttribute('aria-disabled', String(!available));
}

/**
 * @param {HTMLElement} button
 */
export function isAvailable(button) {
  return button.getAttribute('aria-disabled') !== 'true';
}
