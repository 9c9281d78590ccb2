// @ts-check
// The preview's size: the two sliders, the three presets and the drag handle
// at the frame's corner. The size lives in the sliders; the frame takes it
// from two CSS variables of .preview-viewport-section, and a third one
// (--preview-scale) shrinks its picture to the room the panel has.
//
// The panel around the frame is the layout's (layout/layout.js, a part
// above this one): each function that changes the size takes the layout's
// fit of the panel as `fitPanel`, handed in by the page's start-up, and runs
// it before the scale is measured, as the scale follows the panel's width.
import { PREVIEW_SIZE_PRESETS, snapPreviewSize } from './paths.js';
import { previewScale, previewScaleText } from './scale.js';

/**
 * @param {string} id
 * @returns {HTMLInputElement | null}
 */
function slider(id) {
  return /** @type {HTMLInputElement | null} */ (document.getElementById(id));
}

/**
 * @param {string} id
 * @param {number} fallback
 * @returns {number}
 */
function sliderValue(id, fallback) {
  const value = Number(slider(id)?.value);
  return Number.isFinite(value) ? value : fallback;
}

// Each preset button is marked exactly when its pair is the current size.
/**
 * @param {number} width
 * @param {number} height
 * @returns {void}
 */
export function markPreviewPreset(width, height) {
  for (const [name, size] of Object.entries(PREVIEW_SIZE_PRESETS)) {
    const button = document.getElementById(`preview-preset-${name}`);
    if (!button) continue;
    const active = size.width === width && size.height === height;
    button.classList.toggle('active', active);
    button.setAttribute('aria-pressed', String(active));
  }
}

const viewportSection = () => /** @type {HTMLElement | null} */ (document.querySelector('.preview-viewport-section'));

// Scales the frame down to the section's width of the moment and says the
// scale beside the size. The frame itself keeps the chosen size.
/** @returns {void} */
export function fitPreviewScale() {
  const section = viewportSection();
  if (!section) return;
  const scale = previewScale({ availableWidth: section.clientWidth, previewWidth: sliderValue('preview-width-range', 360) });
  section.style.setProperty('--preview-scale', String(scale));
  const text = document.getElementById('preview-scale-label');
  if (text) text.textContent = previewScaleText(scale);
}

// The section's width changes with the window, the panel's width and its
// animations, the sidebar and the layout; following the section itself
// catches all of them.
/** @returns {void} */
export function watchPreviewScale() {
  const section = viewportSection();
  if (!section) return;
  if (typeof ResizeObserver === 'function') new ResizeObserver(() => fitPreviewScale()).observe(section);
  else window.addEventListener('resize', fitPreviewScale);
  fitPreviewScale();
}

/**
 * @param {() => void} fitPanel
 * @returns {void}
 */
export function applyPreviewSize(fitPanel) {
  const width = sliderValue('preview-width-range', 360);
  const height = sliderValue('preview-height-range', 520);
  const section = viewportSection();
  section?.style.setProperty('--preview-width', `${width}px`);
  section?.style.setProperty('--preview-height', `${height}px`);
  fitPanel();
  fitPreviewScale();
  const label = document.getElementById('preview-size-label');
  if (label) label.textContent = `${width} x ${height}`;
  markPreviewPreset(width, height);
}

/**
 * @param {number} width
 * @param {number} height
 * @param {() => void} fitPanel
 * @returns {void}
 */
export function setPreviewSize(width, height, fitPanel) {
  const widthRange = slider('preview-width-range');
  const heightRange = slider('preview-height-range');
  if (!widthRange || !heightRange) return;
  widthRange.value = String(snapPreviewSize(width, Number(widthRange.min), Number(widthRange.max)));
  heightRange.value = String(snapPreviewSize(height, Number(heightRange.min), Number(heightRange.max)));
  applyPreviewSize(fitPanel);
}

/**
 * @param {string} name one of PREVIEW_SIZE_PRESETS
 * @param {() => void} fitPanel
 * @returns {void}
 */
export function applyPreviewPreset(name, fitPanel) {
  const size = PREVIEW_SIZE_PRESETS[name];
  if (size) setPreviewSize(size.width, size.height, fitPanel);
}

// Pointer down on the handle: the size follows the pointer, one CSS pixel per
// pixel, until it is let go; moves are followed on the window, so the drag
// goes on outside the handle (and over the frame, whose own events the page
// never sees, thanks to the pointer capture below).
/**
 * @param {PointerEvent} event
 * @param {() => void} fitPanel
 * @returns {void}
 */
export function startPreviewResize(event, fitPanel) {
  event.preventDefault();
  const startX = event.clientX;
  const startY = event.clientY;
  const startWidth = sliderValue('preview-width-range', 360);
  const startHeight = sliderValue('preview-height-range', 520);
  const handle = /** @type {HTMLElement} */ (event.currentTarget);
  try {
    handle?.setPointerCapture?.(event.pointerId);
  } catch {
    // A synthetic event has no pointer to capture; window moves still work.
  }
  const move = (/** @type {PointerEvent} */ moveEvent) => setPreviewSize(startWidth + moveEvent.clientX - startX, startHeight + moveEvent.clientY - startY, fitPanel);
  const stop = () => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', stop);
    window.removeEventListener('pointercancel', stop);
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', stop);
  window.addEventListener('pointercancel', stop);
}
