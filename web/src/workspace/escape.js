// @ts-check
// Pupil and file-system text (project names, folder names, file paths) goes
// into markup only through this, so that a name such as <b>&"'.html shows as
// typed and never becomes markup.
const REFERENCES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#039;' };

/**
 * @param {unknown} text
 * @returns {string}
 */
export function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (ch) => REFERENCES[ch]);
}
