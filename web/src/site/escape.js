// @ts-check
// Text that goes into markup passes through here: pupil and file-system text (project
// names, folder names, file paths) on the workspace page, and the data texts of the
// lessons (popover, check quiz), so that a name such as <b>&"'.html shows as typed and
// never becomes markup. One pass over the text, so no reference is escaped twice.
const REFERENCES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#039;' };

/**
 * @param {unknown} text
 * @returns {string}
 */
export function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (ch) => REFERENCES[ch]);
}
