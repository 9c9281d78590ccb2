// @ts-check
// Text rules of the preview, free of the page: how a reference in a project
// file names another project file, how stylesheet url()s are rewritten, where
// the bridge scripts go into a page, and how the preview size snaps.

const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

// The project path a reference names, seen from the file `base`; empty when
// it names no project file (a fragment, another scheme, a network path, or a
// path that would leave the project).
/**
 * @param {unknown} reference
 * @param {string} [base]
 * @returns {string}
 */
export function resolveProjectPath(reference, base = 'index.html') {
  let text = String(reference ?? '').trim();
  if (text === '' || text.startsWith('#') || text.startsWith('//') || SCHEME.test(text)) return '';
  text = text.split('#')[0].split('?')[0];
  const kept = text.startsWith('/') ? [] : String(base).split('/').slice(0, -1);
  for (const segment of text.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      if (kept.length === 0) return '';
      kept.pop();
    } else {
      kept.push(segment);
    }
  }
  return kept.join('/');
}

// url(...) with optional blanks and one kind of quotation mark on both sides;
// the address itself holds no quotation mark and no closing parenthesis.
const CSS_URL = /url\(\s*(['"]?)([^'")]*?)\1\s*\)/gi;

// Replaces every url() that names a file of `media` (path -> data URL), seen
// from `base`, by that data URL; others stay as written.
/**
 * @param {string} css
 * @param {string} base
 * @param {Map<string, string>} media
 * @returns {string}
 */
export function rewriteCssUrls(css, base, media) {
  return String(css).replace(CSS_URL, (whole, _quote, address) => {
    const path = resolveProjectPath(address, base);
    return path && media.has(path) ? `url("${media.get(path)}")` : whole;
  });
}

// Whether an edited stylesheet may be pushed into the running page as it is.
// The pushed text becomes a style element of the page, so its relative
// url()s and @imports then resolve against index.html: only a sheet in the
// project's root folder, or one without relative references, means the same
// there. Any other sheet takes a full render.
/**
 * @param {string} path
 * @param {string} css
 * @returns {boolean}
 */
export function canPushStylesheet(path, css) {
  if (!String(path).includes('/')) return true;
  return !/url\(|@import/i.test(String(css));
}

const LEADING_DOCTYPE = /^(\uFEFF?\s*(?:<!--[\s\S]*?-->\s*)*<!doctype[^>]*>)/i;
const HEAD_TAG = /<head(?:\s[^>]*)?>/i;
const HTML_TAG = /<html(?:\s[^>]*)?>/i;

// Where the bridge text goes into a page: right after its first <head> tag,
// else after its first <html> tag (either may carry attributes), else after
// a leading doctype, else in front. Text before the doctype would switch the
// page to quirks mode. The bridges hold no line break, so the page keeps the
// line numbers of the project file; on the line they go into, the columns
// after them are counted past them (loop-guard/ran.js counts them back).
/**
 * @param {string} html
 * @returns {number}
 */
export function previewBridgesOffset(html) {
  const text = String(html);
  for (const tag of [HEAD_TAG, HTML_TAG]) {
    const match = tag.exec(text);
    if (match) return match.index + match[0].length;
  }
  const doctype = LEADING_DOCTYPE.exec(text);
  return doctype ? doctype[1].length : 0;
}

// Puts the bridge text into a page, where previewBridgesOffset says.
/**
 * @param {string} html
 * @param {string} bridges
 * @returns {string}
 */
export function injectPreviewBridges(html, bridges) {
  const text = String(html);
  const at = previewBridgesOffset(text);
  return text.slice(0, at) + bridges + text.slice(at);
}

export const PREVIEW_SIZE_STEP = 20;

// The nearest multiple of 20 (halves up), kept within [min, max].
/**
 * @param {number | string} value
 * @param {number} min
 * @param {number} max
 * @returns {number}
 */
export function snapPreviewSize(value, min, max) {
  const snapped = Math.floor(Number(value) / PREVIEW_SIZE_STEP + 0.5) * PREVIEW_SIZE_STEP;
  return Math.min(max, Math.max(min, snapped));
}

export const PREVIEW_SIZE_PRESETS = Object.freeze({
  mobile: Object.freeze({ width: 360, height: 640 }),
  tablet: Object.freeze({ width: 640, height: 720 }),
  web: Object.freeze({ width: 1200, height: 720 }),
});

// A script's text inside an inline script element: "</script" in any letter
// case would end the element early.
/**
 * @param {string} text
 * @returns {string}
 */
export function inlineScriptText(text) {
  return String(text).replace(/<\/script/gi, '<\\/script');
}

// JSON as script text: "<" escaped, so no "</script" or "<!--" inside a
// pupil's page can end the script early.
/**
 * @param {unknown} value
 * @returns {string}
 */
export function scriptJson(value) {
  return JSON.stringify(value).replace(/</g, '\\u003c').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
}

// A srcset's candidates: an address each (which may hold commas of its
// own, as a data: URL does), then its descriptors up to the next comma.
/**
 * @param {string} srcset
 * @param {(address: string) => string} map
 * @returns {string}
 */
export function mapSrcset(srcset, map) {
  const text = String(srcset);
  let out = '';
  let at = 0;
  while (at < text.length) {
    const gap = /^[\s,]*/.exec(text.slice(at))?.[0] ?? '';
    out += gap;
    at += gap.length;
    if (at >= text.length) break;
    let address = /^\S+/.exec(text.slice(at))?.[0] ?? '';
    at += address.length;
    const tail = /,+$/.exec(address)?.[0] ?? '';
    if (tail) address = address.slice(0, -tail.length);
    out += map(address) + tail;
    if (tail) continue;
    let depth = 0;
    const start = at;
    while (at < text.length) {
      const c = text[at];
      if (c === '(') depth += 1;
      else if (c === ')') depth -= 1;
      else if (c === ',' && depth <= 0) break;
      at += 1;
    }
    out += text.slice(start, at);
  }
  return out;
}

// @import "x.css" [media]; and @import url(x.css) [media];
const CSS_IMPORT = /@import\s+(?:url\(\s*(['"]?)([^'")]*?)\1\s*\)|(['"])([^'"]*)\3)\s*([^;]*);/gi;

// The stylesheet `css` of the file `base` with each @import of a project
// stylesheet replaced by that sheet's text (its own url()s rewritten from
// its own folder, its media query kept as an @media block), as the cascade
// takes an imported sheet at the place of its rule. A built page's
// stylesheets have no address of their own for an @import to resolve
// against. An import of anything else, one with a layer or a supports
// condition, and one that would import a sheet again on the way stay as
// written.
/**
 * @param {string} css
 * @param {string} base
 * @param {(path: string) => string | null} readText
 * @param {Map<string, string>} media
 * @param {Set<string>} [within]
 * @returns {string}
 */
export function inlineCssImports(css, base, readText, media, within = new Set([base])) {
  return String(css).replace(CSS_IMPORT, (whole, _quote, urlAddress, _mark, stringAddress, condition) => {
    const path = resolveProjectPath(urlAddress ?? stringAddress, base);
    const query = String(condition).trim();
    if (!path || within.has(path) || /\blayer\b|supports\s*\(/i.test(query)) return whole;
    const text = readText(path);
    if (text === null) return whole;
    const inner = new Set(within).add(path);
    const sheet = rewriteCssUrls(inlineCssImports(text, path, readText, media, inner), path, media);
    return query ? `@media ${query} {\n${sheet}\n}` : sheet;
  });
}
