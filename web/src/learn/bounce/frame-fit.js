// @ts-check
// The game's frame on the lesson page. The game page is laid out at the width
// it was drawn for, where its move buttons stay clear of the ball's start and
// the goal's label fits beside the pole, and the frame's picture is scaled
// down to the room the panel has. Scaling the picture instead of narrowing
// the page keeps the game's own stylesheet as pupils read it.

// The game page's width as drawn: its content is at most 760 px wide.
export const GAME_LAYOUT_WIDTH = 760;
// The game page's height at that width (header, guide, the card with the 2:1
// world, the actions row), with a few pixels to spare for other fonts.
export const GAME_LAYOUT_HEIGHT = 580;

/**
 * @param {number} boxWidth the room inside the frame's box
 * @param {number} [layoutWidth]
 * @returns {number} the scale, at most 1
 */
export function bounceFrameScale(boxWidth, layoutWidth = GAME_LAYOUT_WIDTH) {
  return boxWidth > 0 ? Math.min(1, boxWidth / layoutWidth) : 1;
}

// Follows the box's width (window, layout, the disclosure opening) and puts
// the scale where the stylesheet sizes the frame and the box from it.
/**
 * @param {HTMLElement} box
 * @returns {void}
 */
export function watchBounceFrame(box) {
  box.style.setProperty('--bounce-game-width', `${GAME_LAYOUT_WIDTH}px`);
  box.style.setProperty('--bounce-game-height', `${GAME_LAYOUT_HEIGHT}px`);
  const fit = () => box.style.setProperty('--bounce-scale', String(bounceFrameScale(box.clientWidth)));
  if (typeof ResizeObserver === 'function') new ResizeObserver(fit).observe(box);
  else window.addEventListener('resize', fit);
  fit();
}
