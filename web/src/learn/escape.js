// @ts-check
// Data texts that go into markup as HTML (popover, check quiz) pass through
// here. `&` goes first so that the other references are not escaped twice.
/**
 * @param {unknown} text
 * @returns {string}
 */
export function escapeHtml(text) {
  return String(text)
    .replaceAll('&', '&amp;')
    .replaceAll('<', '&lt;')
    .replaceAll('>', '&gt;')
    .replaceAll('"', '&quot;')
    .replaceAll("'", '&#039;');
}
