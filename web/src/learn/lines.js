// @ts-check
// Which lines of a code file a code view shows.
//
// `all` shows the whole file. `focus` shows the focus lines widened by
// `context` lines on each side, clipped to the file; when nothing is left and
// the file has lines, the first line alone, so a view is never blank.
/**
 * @param {number} lineCount
 * @param {number[]} focusLines
 * @param {string} scope 'all' or 'focus'
 * @param {number} [context]
 * @returns {number[]}
 */
export function visibleLineIndices(lineCount, focusLines, scope, context = 0) {
  if (scope === 'all') return Array.from({ length: lineCount }, (_, index) => index);
  const shown = new Set();
  for (const line of focusLines ?? []) {
    const first = Math.max(0, line - context);
    const last = Math.min(lineCount - 1, line + context);
    for (let index = first; index <= last; index += 1) shown.add(index);
  }
  if (shown.size === 0) return lineCount > 0 ? [0] : [];
  return [...shown].sort((a, b) => a - b);
}
