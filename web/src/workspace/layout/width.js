// @ts-check
// The preview panel's width beside the sidebar and the editor in the wide
// layout. Pure, so that the rule can be checked without a page.

// The narrowest preview panel: its tools still fit on their rows.
export const PREVIEW_PANEL_MIN_WIDTH = 380;
// What the panel adds around the preview frame: its padding, the frame
// shell's border and the resize handle that sticks out at the corner.
export const PREVIEW_PANEL_FRAME_MARGIN = 48;
// What the editor keeps beside the panel wherever the window allows it.
export const EDITOR_KEEP_WIDTH = 320;

// mainWidth: the main area's width; sidebarWidth: the sidebar's (0 while
// collapsed); previewWidth: the preview frame's width from its slider. The
// panel follows the frame, is never narrower than its minimum, and leaves
// the editor its share where it can.
/**
 * @param {{ mainWidth: number, sidebarWidth: number, previewWidth: number }} widths
 * @returns {number} the panel's width in pixels
 */
export function previewPanelWidth({ mainWidth, sidebarWidth, previewWidth }) {
  const followFrame = Math.max(PREVIEW_PANEL_MIN_WIDTH, previewWidth + PREVIEW_PANEL_FRAME_MARGIN);
  const leaveEditor = Math.max(PREVIEW_PANEL_MIN_WIDTH, mainWidth - sidebarWidth - EDITOR_KEEP_WIDTH);
  return Math.min(followFrame, leaveEditor);
}
