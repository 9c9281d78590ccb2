// @ts-check
// The in-memory build of a project's preview: index.html with its own
// stylesheets and scripts inlined (each script keeping when it runs and the
// lines of its file, preview/scripts.js), the bridge scripts put in, and url()s and
// media sources that name project pictures given stand-ins, beside the
// pictures themselves as Blobs. The preview frame's loader (preview/loader.js)
// puts addresses of its own in place of the stand-ins, so no service worker
// needs to serve the page; every reference that does not name a project file
// is left as written.
//
// A served page asks its server for each file its markup names, and the
// server says which it does not have; a built page has no server to ask. So
// the build lists the project files the page's scripts, stylesheet links,
// pictures and sounds name and its module imports need that the project
// lacks, for the pupil's console (`missing`), with the place of an import's
// specifier in the pupil's text. Such a reference stays as written, and
// fails in the frame as it did.
import { contentTypeFor } from '../content-types.js';
import { isMediaFile } from '../kinds.js';
import { loaderAddress, randomWord } from './loader.js';
import { inlineCssImports, injectPreviewBridges, mapSrcset, resolveProjectPath, rewriteCssUrls, scriptJson } from './paths.js';
import { builtModuleText, builtPageScripts, fileScriptElement, moduleScriptElement } from './scripts.js';
import { BuiltModules } from './modules.js';
import { scriptElementKind } from '../loop-guard/pages.js';

/** @typedef {import('../storage/decode.js').ProjectFiles} ProjectFiles */

const MISSING_INDEX_PAGE =
  '<!doctype html><html lang="ko"><head><meta charset="utf-8"></head>' +
  '<body style="font-family: sans-serif; padding: 24px;"><h1>index.html이 필요합니다.</h1>' +
  '<p>파일 메뉴에서 내용이 없는 index.html을 추가한 뒤 코드를 작성해 주세요.</p></body></html>';

// The picture of one media file's value, as the type its path gives it: a
// Blob made from another only refers to its bytes, it copies none.
/**
 * @param {string | Blob} value
 * @param {string} type
 * @returns {Blob}
 */
function mediaBlob(value, type) {
  if (typeof value !== 'string' && value.type === type) return value;
  return new Blob([value], { type });
}

// A stylesheet or script text as the page holds it; a byte-order mark kept
// at its start by an earlier decoder would otherwise eat the first CSS rule.
/**
 * @param {ProjectFiles} files
 * @param {string} path
 * @returns {string | null}
 */
function projectText(files, path) {
  const value = files[path];
  return typeof value === 'string' ? value.replace(/^\uFEFF/, '') : null;
}

// The stylesheet links of a parsed page, each with the project path its
// address names ('' for none), seen from the page at `base`.
/**
 * @param {Document} doc
 * @param {string} [base]
 * @returns {{ link: HTMLLinkElement, path: string }[]}
 */
export function stylesheetLinks(doc, base = 'index.html') {
  return [...doc.querySelectorAll('link')]
    .filter((link) => link.hasAttribute('href') && link.relList.contains('stylesheet'))
    .map((link) => ({ link, path: resolveProjectPath(link.getAttribute('href'), base) }));
}

// Whether the project's index.html links the stylesheet at `path`.
/**
 * @param {ProjectFiles} files
 * @param {string} path
 * @returns {boolean}
 */
export function indexLinksStylesheet(files, path) {
  const entry = projectText(files, 'index.html');
  if (entry === null) return false;
  const doc = new DOMParser().parseFromString(entry, 'text/html');
  return stylesheetLinks(doc).some((link) => link.path === path);
}

// The page's own doctype, as it decides the mode the page is drawn in
// (none, or an old one, is quirks mode), followed by a line break; nothing
// for a page without one.
/**
 * @param {Document} doc
 * @returns {string}
 */
function doctypeText(doc) {
  const type = doc.doctype;
  if (!type) return '';
  const quoted = (/** @type {string} */ id) => (id.includes('"') ? `'${id}'` : `"${id}"`);
  let text = `<!DOCTYPE ${type.name}`;
  if (type.publicId) text += ` PUBLIC ${quoted(type.publicId)}`;
  if (type.systemId) text += `${type.publicId ? '' : ' SYSTEM'} ${quoted(type.systemId)}`;
  return `${text}>\n`;
}

// A stand-in for each media file's address while the page is put together:
// the loader puts the picture's own address in its place. The random part
// keeps a pupil's own text from ever naming one; the number after it is the
// picture's place in the build's media.
/**
 * @param {string[]} paths
 * @returns {{ names: Map<string, string>, prefix: string }}
 */
function mediaStandIns(paths) {
  const prefix = `ovelin-media-${randomWord()}-`;
  return { names: new Map(paths.map((path, index) => [path, `${prefix}${index}`])), prefix };
}

/**
 * A project file the built page asks for that the project lacks; for one a
 * module imports, the file, line and column of the specifier that names it.
 * @typedef {{ path: string, file?: string, line?: number, column?: number }} MissingFile
 */

/**
 * The built page: its text with stand-ins (see mediaStandIns), their prefix,
 * the pictures in the stand-ins' order and the project path of each, and
 * the files it asks for that the project lacks, each once.
 * @typedef {{ html: string, prefix: string, media: Blob[], paths: string[], missing: MissingFile[] }} BuiltPreview
 */

// The elements whose `src` a page loads as soon as it is drawn; a picture
// source in a picture element is one choice among others, and a frame's
// page is asked for by the frame's own loader.
const LOADED_SOURCES = 'img[src], audio[src], video[src], audio > source[src], video > source[src], embed[src], input[type="image" i][src]';

/** @typedef {{ nonce: string, path: string, hash: string }} BuiltFrame */

// The complete page at `page` (a page of the project in `files`), with
// `bridges` put in: a text, or one made from each media file's stand-in and
// the frames given loaders.
/**
 * @param {ProjectFiles} files
 * @param {string | ((standIns: Map<string, string>, frames: BuiltFrame[]) => string)} bridges
 * @param {string} [page]
 * @param {string} [base] the address the page's references resolve against
 * @returns {BuiltPreview}
 */
export function buildBrowserPreview(files, bridges, page = 'index.html', base = globalThis.location?.href ?? '') {
  const paths = Object.keys(files).filter((path) => isMediaFile(path));
  const { names, prefix } = mediaStandIns(paths);
  const entry = projectText(files, page);
  if (entry === null) return { html: MISSING_INDEX_PAGE, prefix, media: [], paths: [], missing: [] };
  const media = paths.map((path) => mediaBlob(files[path], contentTypeFor(path)));
  const modules = new BuiltModules(files);
  /** @type {MissingFile[]} */
  const missing = [];
  // What a noscript element holds is parsed here as markup, but is only
  // text in the frame, where scripts run.
  const noteMissing = (/** @type {string} */ path, /** @type {Element} */ element) => {
    if (!path || Object.hasOwn(files, path) || element.closest('noscript')) return;
    if (!missing.some((file) => file.path === path)) missing.push({ path });
  };
  // Loop guards and the scripts' places go in before the page is taken
  // apart: they name the lines of the page's file, which the built page does not keep.
  const doc = new DOMParser().parseFromString(builtPageScripts(entry, page, modules), 'text/html');
  const readText = (/** @type {string} */ path) => projectText(files, path);
  const sheetText = (/** @type {string} */ css, /** @type {string} */ base) => rewriteCssUrls(inlineCssImports(css, base, readText, names), base, names);
  for (const { link, path } of stylesheetLinks(doc, page)) {
    const css = path ? projectText(files, path) : null;
    if (css === null) {
      // A sheet that is off is not loaded until a script turns it on.
      if (!link.hasAttribute('disabled')) noteMissing(path, link);
      continue;
    }
    // A sheet that is off until a script turns it on, or an alternate one,
    // stays a link: only a link keeps that meaning, with the sheet's text as
    // its own address.
    if (link.hasAttribute('disabled') || link.relList.contains('alternate')) {
      link.setAttribute('href', `data:text/css;charset=utf-8,${encodeURIComponent(sheetText(css, path))}`);
      continue;
    }
    const style = doc.createElement('style');
    style.textContent = css;
    style.dataset.ovelinSource = path;
    // What the link's media and title meant, the style element means too.
    for (const name of ['media', 'title']) {
      const value = link.getAttribute(name);
      if (value !== null) style.setAttribute(name, value);
    }
    link.replaceWith(style);
  }
  for (const style of doc.querySelectorAll('style')) {
    style.textContent = sheetText(style.textContent, style.dataset.ovelinSource || page);
  }
  for (const element of doc.querySelectorAll('[style]')) {
    element.setAttribute('style', rewriteCssUrls(element.getAttribute('style'), page, names));
  }
  // A module's stand-in follows the pictures': the project files the page's
  // modules import come first, in the order they are named, then the
  // page's own inline modules.
  const pictures = paths.length;
  const moduleStandIn = (/** @type {number} */ index) => `${prefix}${pictures + index}`;
  /** @type {Element[]} */
  const inlineModules = [];
  for (const script of [...doc.querySelectorAll('script')]) {
    const kind = scriptElementKind((name) => script.getAttribute(name));
    if (!script.hasAttribute('src')) {
      if (kind === 'module') inlineModules.push(script);
      // The file a script that does not parse is reported in.
      else if (kind) /** @type {HTMLElement} */ (script).dataset.ovelinSource = page;
      continue;
    }
    const path = resolveProjectPath(script.getAttribute('src'), page);
    const text = path ? projectText(files, path) : null;
    if (text === null) {
      // A type the browser does not run, or a classic script the browser
      // leaves to those without modules, is never loaded.
      if (kind === 'module' || (kind === 'script' && !script.hasAttribute('nomodule'))) noteMissing(path, script);
      continue;
    }
    if (kind === 'module') script.replaceWith(moduleScriptElement(doc, script, path, moduleStandIn(modules.add(path))));
    else script.replaceWith(fileScriptElement(doc, script, path, text, modules));
  }
  const imported = modules.importedFiles(builtModuleText);
  for (const file of imported) {
    media.push(file.blob);
    paths.push(file.path);
  }
  for (const script of inlineModules) {
    const address = moduleStandIn(media.length - pictures);
    media.push(new Blob([script.textContent ?? ''], { type: 'text/javascript' }));
    paths.push(page);
    script.replaceWith(moduleScriptElement(doc, script, page, address));
  }
  if (imported.length > 0 || modules.missing.length > 0) {
    const map = doc.createElement('script');
    map.type = 'importmap';
    map.textContent = scriptJson({ imports: modules.importMap(moduleStandIn) });
    doc.head.prepend(map);
  }
  for (const element of doc.querySelectorAll(LOADED_SOURCES)) noteMissing(resolveProjectPath(element.getAttribute('src'), page), element);
  for (const element of doc.querySelectorAll('video[poster]')) noteMissing(resolveProjectPath(element.getAttribute('poster'), page), element);
  // An import's place is its own; a file the markup names first is counted once, without one.
  for (const file of modules.missing) {
    if (!missing.some((known) => known.path === file.path)) missing.push(file);
  }
  const standIn = (/** @type {string} */ reference) => {
    const path = resolveProjectPath(reference, page);
    return (path && names.get(path)) || reference;
  };
  for (const element of doc.querySelectorAll('[src]:not(script)')) {
    const path = resolveProjectPath(element.getAttribute('src'), page);
    const name = path ? names.get(path) : undefined;
    if (name) element.setAttribute('src', name);
  }
  for (const element of doc.querySelectorAll('img[srcset], source[srcset]')) {
    element.setAttribute('srcset', mapSrcset(element.getAttribute('srcset') ?? '', standIn));
  }
  for (const element of doc.querySelectorAll('video[poster]')) {
    element.setAttribute('poster', standIn(element.getAttribute('poster') ?? ''));
  }
  // A frame that shows a page of the project gets a loader of its own, which
  // the page's runtime hands the page (preview/runtime-frames.js).
  /** @type {BuiltFrame[]} */
  const frames = [];
  for (const element of doc.querySelectorAll('iframe[src]')) {
    const reference = element.getAttribute('src') ?? '';
    const path = resolveProjectPath(reference, page);
    if (!path || !/\.html?$/i.test(path)) continue;
    const nonce = randomWord();
    const hash = /#.*$/.exec(reference.trim())?.[0] ?? '';
    frames.push({ nonce, path, hash });
    element.setAttribute('src', loaderAddress(nonce));
  }
  // A written page resolves against its document's address, the loader's
  // data: one, where nothing relative resolves; a srcdoc page, as the
  // preview's pages were, resolves against the workspace's, and so do the
  // preview's requests and links (preview/runtime.js).
  if (base && !doc.querySelector('base[href]')) {
    const element = doc.createElement('base');
    element.href = base;
    doc.head.prepend(element);
  }
  const bridgeText = typeof bridges === 'function' ? bridges(names, frames) : bridges;
  const html = injectPreviewBridges(`${doctypeText(doc)}${doc.documentElement.outerHTML}`, bridgeText);
  return { html, prefix, media, paths, missing };
}
