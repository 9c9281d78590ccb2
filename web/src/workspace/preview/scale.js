// @ts-check
// How much the preview frame is shrunk to fit its panel. The frame is always
// laid out at the chosen size, so the pupil's page sees the width and height
// the size label says; only its picture is scaled down when the panel is
// narrower. Pure, so that the rule can be checked without a page.

// What the frame's shell adds around the frame: its 1 px border on each side.
export const PREVIEW_SHELL_BORDER = 2;

/**
 * @param {{ availableWidth: number, previewWidth: number }} widths
 *   availableWidth: the room for the shell in its section; previewWidth: the
 *   frame's chosen width
 * @returns {number} the scale, at most 1 (a frame is never blown up)
 */
export function previewScale({ availableWidth, previewWidth }) {
  const room = availableWidth - PREVIEW_SHELL_BORDER;
  if (!(previewWidth > 0) || !(room > 0)) return 1;
  return Math.min(1, room / previewWidth);
}

// The text beside the size: nothing at full size; otherwise the percentage,
// rounded down, so a frame shrunk by a little never claims "100%".
/**
 * @param {number} scale
 * @returns {string}
 */
export function previewScaleText(scale) {
  return scale >= 1 ? '' : `· ${Math.floor(scale * 100)}%`;
}
