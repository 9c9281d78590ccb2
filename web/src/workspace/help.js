// @ts-check
// The help modal behind the round "?" button. It holds the keyboard's focus
// while it shows (modal-focus.js).
import { holdFocus, releaseFocus } from './modal-focus.js';

function modal() {
  return document.getElementById('help-structure-modal');
}

export function openHelp() {
  const element = modal();
  if (!element) return;
  element.classList.remove('hidden');
  holdFocus(element);
}

export function closeHelp() {
  const element = modal();
  if (!element) return;
  element.classList.add('hidden');
  releaseFocus(element);
}

/**
 * @returns {boolean}
 */
export function isHelpOpen() {
  const element = modal();
  return Boolean(element) && !element.classList.contains('hidden');
}
