// @ts-check
// The keyboard focus while a modal of the page shows (the project flows'
// overlays and the help modal): it opens on its first control, Tab and
// Shift+Tab go round its controls and never reach the page behind, and when
// it closes the focus goes back to the control that had it before (the one
// that opened it). Modals may stand over one another: the newest holds the
// focus. What each modal does with Escape stays its own.
import { state } from './state.js';

const CONTROLS = 'a[href], button, input, select, textarea, [tabindex]';

/**
 * The controls of the modal that Tab reaches, in order: enabled, shown, and
 * not taken out of the order.
 * @param {HTMLElement} modal
 * @returns {HTMLElement[]}
 */
function controlsOf(modal) {
  return [.../** @type {NodeListOf<HTMLElement>} */ (modal.querySelectorAll(CONTROLS))].filter(
    (control) => control.tabIndex >= 0 && !(/** @type {any} */ (control).disabled) && control.getClientRects().length > 0,
  );
}

function newest() {
  return state.openModals.at(-1)?.modal ?? null;
}

/**
 * @param {KeyboardEvent} event
 */
function onKeydown(event) {
  const modal = newest();
  if (!modal || event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault();
  const controls = controlsOf(modal);
  if (controls.length === 0) return;
  const at = controls.indexOf(/** @type {HTMLElement} */ (document.activeElement));
  const last = controls.length - 1;
  const next = event.shiftKey ? (at <= 0 ? last : at - 1) : at === -1 || at === last ? 0 : at + 1;
  controls[next].focus();
}

// Focus that lands behind the modal (a script of the page, a click on the
// page's edge) is brought back in.
/**
 * @param {FocusEvent} event
 */
function onFocusin(event) {
  const modal = newest();
  if (modal && event.target instanceof Node && !modal.contains(event.target)) controlsOf(modal)[0]?.focus();
}

/**
 * Holds the focus in the modal, which has just been shown, and puts it on
 * `first` or else on the modal's first control.
 * @param {HTMLElement} modal
 * @param {HTMLElement | null} [first]
 */
export function holdFocus(modal, first = null) {
  if (state.openModals.some((open) => open.modal === modal)) return;
  const active = document.activeElement;
  const opener = active instanceof HTMLElement && active !== document.body ? active : null;
  state.openModals.push({ modal, opener });
  if (state.openModals.length === 1) {
    document.addEventListener('keydown', onKeydown, true);
    document.addEventListener('focusin', onFocusin, true);
  }
  (first ?? controlsOf(modal)[0])?.focus();
}

/**
 * Lets the focus go from the modal, which is closing, back to its opener.
 * @param {HTMLElement} modal
 */
export function releaseFocus(modal) {
  const at = state.openModals.findIndex((open) => open.modal === modal);
  if (at === -1) return;
  const [{ opener }] = state.openModals.splice(at, 1);
  if (state.openModals.length === 0) {
    document.removeEventListener('keydown', onKeydown, true);
    document.removeEventListener('focusin', onFocusin, true);
  }
  // Back only from the newest; one under it gave the focus to the newer one.
  if (at === state.openModals.length && opener?.isConnected) opener.focus();
}
