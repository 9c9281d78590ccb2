// @ts-check
// Where a project file's script stops parsing. WebKit reports a syntax
// error with its line but no column (the desktop window's console showed
// "bad.js · 3줄" and nothing more); the console asks here for the column of
// that line, from the file as the preview ran it. Only an answer on the
// very line the engine named is given, so the place never contradicts it.
import { parse } from 'acorn';
import { fileExtension } from '../kinds.js';
import { changeInlineScripts } from '../loop-guard/pages.js';

/**
 * The 1-based column where `source` stops parsing, if that is on `line` of
 * its file, whose text it starts at `startLine`, `startColumn`; else 0.
 * @param {string} source
 * @param {number} startLine
 * @param {number} startColumn
 * @param {number} line
 * @param {('script' | 'module')[]} kinds how it may run, tried in order
 * @returns {number}
 */
function stopColumn(source, startLine, startColumn, line, kinds) {
  for (const sourceType of kinds) {
    try {
      parse(source, { ecmaVersion: 'latest', sourceType, allowHashBang: true, locations: true });
      return 0;
    } catch (error) {
      const loc = /** @type {{ loc?: { line: number, column: number } }} */ (error).loc;
      if (!loc || startLine + loc.line - 1 !== line) continue;
      return (loc.line === 1 ? startColumn : 1) + loc.column;
    }
  }
  return 0;
}

/**
 * The column where the script of the project file `path` (its text `text`)
 * that holds `line` stops parsing on that line, or 0 when none does there.
 * @param {string} text
 * @param {string} path
 * @param {number} line
 * @returns {number}
 */
export function unparsedColumn(text, path, line) {
  switch (fileExtension(path)) {
    case 'js':
      return stopColumn(text, 1, 1, line, ['script', 'module']);
    case 'mjs':
      return stopColumn(text, 1, 1, line, ['module']);
    case 'html':
    case 'htm': {
      let column = 0;
      changeInlineScripts(text, (source, place) => {
        if (!column) column = stopColumn(source, place.line, place.column, line, [place.kind]);
        return source;
      });
      return column;
    }
    default:
      return 0;
  }
}

/**
 * The last line and the column after its end, when `line` lies past the
 * last line of `text`; else null.
 * @param {string} text
 * @param {number} line
 * @returns {{ line: number, column: number } | null}
 */
export function endOfText(text, line) {
  const lines = text.split('\n');
  if (!(line > lines.length)) return null;
  return { line: lines.length, column: lines[lines.length - 1].length + 1 };
}
