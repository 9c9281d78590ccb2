// @ts-check
// Where the popover stands beside the demo part it explains, on wide windows:
// to the right of the part when it fits, else to its left; level with the
// part's top, moved up when it would run off the bottom; always 14 px clear of
// the window's edges.
export const POPOVER_MARGIN = 14;
export const POPOVER_GAP = 12;

// anchor: the part's rectangle {left, right, top}; size: the popover's
// {width, height}; viewport: the window's {width, height}.
/**
 * @param {{ left: number, right: number, top: number }} anchor
 * @param {{ width: number, height: number }} size
 * @param {{ width: number, height: number }} viewport
 * @returns {{ left: number, top: number }}
 */
export function popoverPosition(anchor, size, viewport) {
  const rightSide = anchor.right + POPOVER_GAP;
  const left =
    rightSide + size.width <= viewport.width - POPOVER_MARGIN
      ? rightSide
      : Math.max(POPOVER_MARGIN, anchor.left - size.width - POPOVER_GAP);
  const top = Math.min(
    Math.max(POPOVER_MARGIN, anchor.top),
    Math.max(POPOVER_MARGIN, viewport.height - size.height - POPOVER_MARGIN),
  );
  return { left: Math.round(left), top: Math.round(top) };
}
