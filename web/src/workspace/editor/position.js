// @ts-check
// Where a go-to-position request lands. Pure functions, shared by the text
// area and the code editor and tested without a browser.

// Line and column numbers: anything that is not a number, 0 and values below 1
// count as 1; fractions are cut to whole numbers.
/**
 * @param {unknown} value
 * @returns {number}
 */
export function positionNumber(value) {
  const number = Number(value);
  return Number.isNaN(number) || number < 1 ? 1 : Math.floor(number);
}

// The caret offset for a line and column in the text: the line is clamped to
// the text's lines, the column to the end of that line.
/**
 * @param {string} text
 * @param {unknown} line
 * @param {unknown} [column]
 * @returns {{ line: number, column: number, offset: number }}
 */
export function textAreaPosition(text, line, column = 1) {
  const lines = text.split('\n');
  const targetLine = Math.max(1, Math.min(positionNumber(line), lines.length));
  const targetColumn = Math.min(positionNumber(column), lines[targetLine - 1].length + 1);
  let offset = targetColumn - 1;
  for (let index = 0; index < targetLine - 1; index += 1) offset += lines[index].length + 1;
  return { line: targetLine, column: targetColumn, offset };
}

// The text area scrolls so that its top edge sits two lines above the target.
/**
 * @param {number} line
 * @param {number} lineHeight
 * @returns {number}
 */
export function textAreaScrollTop(line, lineHeight) {
  return Math.max(0, (line - 3) * lineHeight);
}

// The same clamping for the code editor, given its model.
/**
 * @param {{ getLineCount(): number, getLineMaxColumn(line: number): number }} model
 * @param {unknown} line
 * @param {unknown} [column]
 * @returns {{ lineNumber: number, column: number }}
 */
export function modelPosition(model, line, column = 1) {
  const lineNumber = Math.min(positionNumber(line), model.getLineCount());
  return { lineNumber, column: Math.min(positionNumber(column), model.getLineMaxColumn(lineNumber)) };
}
