// @ts-check
// The scripts of a page built in memory (preview/build.js): each keeps when
// it runs and where it is, as if the project's files were served one by one.
//
// Where: every script is named after its project file with a sourceURL
// comment, which Chromium reports as the error's file name and in stack
// frames, with lines counted from the script's own start. A script from a
// file already starts on its file's first line; an inline script of a page
// is put on its own line and column with line breaks and blanks in front,
// so both count as the file does and the console can open the place.
//
// When: an inline script ignores `defer` and `async`, so a classic script
// from a file that has either gets its text as a data: address instead,
// keeping the attribute. The browser then runs it as it runs a served one:
// deferred ones after the document is parsed, in document order together
// with module scripts; async ones as soon as they are loaded, which for a
// data: address is soon, in Chromium once the page is parsed. A data: address keeps what an inline wrapper would
// lose: the top-level declarations stay globals, `document.currentScript` is
// the element, and a syntax error names its own line; its errors are not
// muted, as a data: script is the frame's own. A module needs nothing of
// this: an inline module is deferred by nature (and honours `async`).
import { changeInlineScripts, scriptElementKind } from '../loop-guard/pages.js';
import { guardScript } from '../loop-guard/loop-guard.js';
import { inlineScriptText } from './paths.js';

// Attributes that only make sense for a script fetched from its address.
const FETCH_ONLY_ATTRIBUTES = new Set(['src', 'integrity', 'crossorigin', 'referrerpolicy']);

// The name a script of `path` is given, as an address: a name with blanks
// or letters outside ASCII still reads as one word, and "<" cannot end the
// element it stands in.
/**
 * @param {string} path
 * @returns {string}
 */
function scriptSourceName(path) {
  return encodeURI(String(path));
}

// The comment that names a script, on a line of its own after its last
// line, which may be a line comment.
/**
 * @param {string} path
 * @returns {string}
 */
function sourceUrlComment(path) {
  return `\n//# sourceURL=${scriptSourceName(path)}`;
}

// Whether the file an error reports is one the build named: a name of a
// project path, never an address with a scheme, as the frame's own
// document (about:srcdoc) and outside scripts have.
/**
 * @param {unknown} source
 * @returns {boolean}
 */
export function isBuiltScriptName(source) {
  const text = source == null ? '' : String(source);
  return text !== '' && !/^[a-z][a-z0-9+.-]*:/i.test(text);
}

/**
 * The page `html` with loop guards in its inline scripts, each put on its
 * place in the page and named `file`.
 * @param {string} html
 * @param {string} file
 * @returns {string}
 */
export function builtPageScripts(html, file) {
  return changeInlineScripts(html, (source, place) => {
    const padding = '\n'.repeat(place.line - 1) + ' '.repeat(place.column - 1);
    return padding + guardScript(source, { file, ...place }) + sourceUrlComment(file);
  });
}

/**
 * The element that stands in the built page for `script`, whose source
 * address names the project file `path` holding `text`.
 * @param {Document} doc
 * @param {Element} script
 * @param {string} path
 * @param {string} text
 * @returns {HTMLScriptElement}
 */
export function fileScriptElement(doc, script, path, text) {
  const element = doc.createElement('script');
  for (const attribute of script.attributes) {
    if (!FETCH_ONLY_ATTRIBUTES.has(attribute.name.toLowerCase())) element.setAttribute(attribute.name, attribute.value);
  }
  element.dataset.ovelinSource = path;
  const kind = scriptElementKind((name) => script.getAttribute(name));
  // A type the browser does not run is text the page's own code reads.
  if (!kind) {
    element.textContent = inlineScriptText(text);
    return element;
  }
  const named = guardScript(text, { file: path, kind }) + sourceUrlComment(path);
  if (kind === 'script' && (script.hasAttribute('defer') || script.hasAttribute('async'))) {
    element.setAttribute('src', `data:text/javascript;charset=utf-8,${encodeURIComponent(named)}`);
  } else {
    // Script text is written out raw: "</script" inside it would end the
    // element early.
    element.textContent = inlineScriptText(named);
  }
  return element;
}
