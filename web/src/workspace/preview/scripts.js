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
// muted, as a data: script is the frame's own. A module, inline or from a
// file, is loaded from an address of its own in the frame
// (preview/modules.js), which its imports need; it keeps `async`, and is
// deferred by nature.
//
// A script that does not parse is reported by the engine with the address
// of the document or of the script, not with its name: the console bridge
// takes the file from the element (data-ovelin-source, which every script
// of a project file or of the page carries) for a classic script, and the
// workspace from the module's address (preview/preview.js).
import { changeInlineScripts, scriptElementKind } from '../loop-guard/pages.js';
import { guardScript } from '../loop-guard/loop-guard.js';
import { inlineScriptText } from './paths.js';

/** @typedef {import('./modules.js').BuiltModules} BuiltModules */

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
 * place in the page and named `file`, and the project files it imports
 * named as `modules` names them.
 * @param {string} html
 * @param {string} file
 * @param {BuiltModules} [modules]
 * @returns {string}
 */
export function builtPageScripts(html, file, modules) {
  return changeInlineScripts(html, (source, place) => {
    const padding = '\n'.repeat(place.line - 1) + ' '.repeat(place.column - 1);
    const text = modules ? modules.rewrite(source, file, place.kind, place) : source;
    return padding + guardScript(text, { file, ...place }) + sourceUrlComment(file);
  });
}

/**
 * A module of the project file at `path`, as the frame is to load it.
 * @param {string} text its text, its specifiers already rewritten
 * @param {string} path
 * @returns {string}
 */
export function builtModuleText(text, path) {
  return guardScript(text, { file: path, kind: 'module' }) + sourceUrlComment(path);
}

/**
 * The element that stands in the built page for a module script `script`
 * whose text the frame loads from the stand-in address `address`.
 * @param {Document} doc
 * @param {Element} script
 * @param {string} path the project file it names
 * @param {string} address
 * @returns {HTMLScriptElement}
 */
export function moduleScriptElement(doc, script, path, address) {
  const element = doc.createElement('script');
  for (const attribute of script.attributes) {
    if (!FETCH_ONLY_ATTRIBUTES.has(attribute.name.toLowerCase())) element.setAttribute(attribute.name, attribute.value);
  }
  element.dataset.ovelinSource = path;
  element.setAttribute('src', address);
  return element;
}

/**
 * The element that stands in the built page for `script`, whose source
 * address names the project file `path` holding `text`.
 * @param {Document} doc
 * @param {Element} script
 * @param {string} path
 * @param {string} text
 * @param {BuiltModules} [modules]
 * @returns {HTMLScriptElement}
 */
export function fileScriptElement(doc, script, path, text, modules) {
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
  const source = modules ? modules.rewrite(text, path, kind) : text;
  const named = guardScript(source, { file: path, kind }) + sourceUrlComment(path);
  if (kind === 'script' && (script.hasAttribute('defer') || script.hasAttribute('async'))) {
    element.setAttribute('src', `data:text/javascript;charset=utf-8,${encodeURIComponent(named)}`);
  } else {
    // Script text is written out raw: "</script" inside it would end the
    // element early.
    element.textContent = inlineScriptText(named);
  }
  return element;
}
