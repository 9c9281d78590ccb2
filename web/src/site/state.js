// @ts-check
// Module-level state of the site script: one instance per page.
export const siteState = {
  /** The open desktop-app notice overlay, or null while none is open. @type {HTMLElement | null} */
  noticeOverlay: null,
  /** The link whose press opened the notice; it gets the focus back on close. @type {HTMLElement | null} */
  noticeLink: null,
};
