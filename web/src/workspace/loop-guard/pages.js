// @ts-check
// Loop guards for the project files the in-app preview runs: the inline
// scripts of a page (.html, .htm) and script files (.js as either kind,
// .mjs as a module). Every other file, and every value held as a Blob, is
// handed back as it is.
//
// A page is read by a real HTML parser, which finds its scripts as the
// browser will (not inside comments, <textarea>, <noscript> and the like),
// with where each one's text begins and ends in the file. Only that text is
// changed, so the rest of the page stays byte for byte as written, and the
// checks name the page's own lines.
import { parse } from 'parse5';
import { fileExtension } from '../kinds.js';
import { guardScript } from './loop-guard.js';

/** @typedef {import('./loop-guard.js').ScriptKind} ScriptKind */
/** @typedef {{ limitMs?: number, advice?: string, maxTurns?: number }} GuardLimits */

const HTML_NAMESPACE = 'http://www.w3.org/1999/xhtml';

// The types a browser runs as a classic script.
const CLASSIC_TYPES = new Set([
  'application/ecmascript',
  'application/javascript',
  'application/x-ecmascript',
  'application/x-javascript',
  'text/ecmascript',
  'text/javascript',
  'text/javascript1.0',
  'text/javascript1.1',
  'text/javascript1.2',
  'text/javascript1.3',
  'text/javascript1.4',
  'text/javascript1.5',
  'text/jscript',
  'text/livescript',
  'text/x-ecmascript',
  'text/x-javascript',
]);

/**
 * How a script element runs, read from its attributes as the browser reads
 * them; null for one that does not run as JavaScript (a template, JSON, an
 * import map, a type the page's own code reads).
 * @param {(name: string) => string | null} attribute
 * @returns {'script' | 'module' | null}
 */
export function scriptElementKind(attribute) {
  const type = attribute('type');
  const language = attribute('language');
  let essence;
  if (type === null) essence = language === null || language === '' ? '' : `text/${language}`;
  else essence = type;
  essence = essence.trim().toLowerCase();
  if (essence === '' || CLASSIC_TYPES.has(essence)) return 'script';
  return essence === 'module' ? 'module' : null;
}

/**
 * @typedef {{ start: number, end: number, kind: 'script' | 'module' }} InlineScript
 */

// The inline scripts of a parsed page that will run, in the page's order;
// the contents of templates count, as a page may put them in. A script
// whose end tag never comes does not run, nor does the text of one with a
// source address.
/**
 * @param {any} node
 * @param {InlineScript[]} found
 * @returns {InlineScript[]}
 */
function inlineScripts(node, found = []) {
  if (node.nodeName === 'script' && node.namespaceURI === HTML_NAMESPACE) {
    const attributes = new Map(node.attrs.map((/** @type {{ name: string, value: string }} */ a) => [a.name, a.value]));
    const kind = scriptElementKind((name) => attributes.get(name) ?? null);
    const place = node.sourceCodeLocation;
    if (kind && !attributes.has('src') && place?.startTag && place.endTag) {
      found.push({ start: place.startTag.endOffset, end: place.endTag.startOffset, kind });
    }
    return found;
  }
  for (const child of node.childNodes ?? []) inlineScripts(child, found);
  if (node.content) inlineScripts(node.content, found);
  return found;
}

/**
 * The 1-based line and column of `offset` in `text`, lines counted at "\n".
 * @param {string} text
 * @param {number} offset
 * @returns {{ line: number, column: number }}
 */
export function placeIn(text, offset) {
  let line = 1;
  let lineStart = 0;
  for (let at = text.indexOf('\n'); at !== -1 && at < offset; at = text.indexOf('\n', at + 1)) {
    line++;
    lineStart = at + 1;
  }
  return { line, column: offset - lineStart + 1 };
}

/**
 * What an inline script becomes: its new text, from its text, its kind and
 * where that text starts in the page (1-based).
 * @callback ScriptChange
 * @param {string} source
 * @param {{ kind: 'script' | 'module', line: number, column: number }} place
 * @returns {string}
 */

/**
 * The page with each inline script's text replaced by what `change` makes
 * of it; everything else stays as written.
 * @param {string} html
 * @param {ScriptChange} change
 * @returns {string}
 */
export function changeInlineScripts(html, change) {
  const text = String(html);
  if (!/<script/i.test(text)) return text;
  let changed = '';
  let from = 0;
  for (const script of inlineScripts(parse(text, { sourceCodeLocationInfo: true }))) {
    const source = text.slice(script.start, script.end);
    const result = change(source, { kind: script.kind, ...placeIn(text, script.start) });
    if (result === source) continue;
    changed += text.slice(from, script.start) + result;
    from = script.end;
  }
  return changed + text.slice(from);
}

/**
 * The page with loop guards in its inline scripts, which name `file`.
 * @param {string} html
 * @param {string} file
 * @param {GuardLimits} [limits]
 * @returns {string}
 */
export function guardPageScripts(html, file, limits = {}) {
  return changeInlineScripts(html, (source, place) => guardScript(source, { file, ...place, ...limits }));
}

/**
 * The value of the project file at `path` as the preview is to run it.
 * @param {string} path
 * @param {string | Blob} value
 * @param {GuardLimits} [limits]
 * @returns {string | Blob}
 */
export function guardPreviewFile(path, value, limits = {}) {
  if (typeof value !== 'string') return value;
  switch (fileExtension(path)) {
    case 'html':
    case 'htm':
      return guardPageScripts(value, path, limits);
    case 'js':
      return guardScript(value, { file: path, kind: 'either', ...limits });
    case 'mjs':
      return guardScript(value, { file: path, kind: 'module', ...limits });
    default:
      return value;
  }
}
