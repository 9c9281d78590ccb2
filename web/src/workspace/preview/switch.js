// @ts-check
// The preview switch (state.previewEnabled and its check box, "server-toggle"):
// on at the page's start and at every project's open, off when the pupil
// turns it off and for the project that opens again after a hang. Written
// only here, so that the flag and the box never disagree.
import { state } from '../state.js';

/** @param {boolean} on */
export function setPreviewSwitch(on) {
  state.previewEnabled = on;
  const toggle = /** @type {HTMLInputElement | null} */ (document.getElementById('server-toggle'));
  if (toggle) toggle.checked = on;
}
