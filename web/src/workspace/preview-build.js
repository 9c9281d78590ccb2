// @ts-check
// The in-memory build of a project's preview: index.html with its own
// stylesheets and scripts inlined, url()s and media sources as data URLs, the
// bridge scripts put in. A browser can show it as a sandboxed frame's srcdoc,
// which no service worker needs to serve; every reference that does not
// name a project file is left as written.
import { contentTypeFor } from './content-types.js';
import { isMediaFile } from './kinds.js';
import { inlineScriptText, injectPreviewBridges, resolveProjectPath, rewriteCssUrls } from './preview-paths.js';

/** @typedef {import('./decode.js').ProjectFiles} ProjectFiles */

const MISSING_INDEX_PAGE =
  '<!doctype html><html lang="ko"><head><meta charset="utf-8"></head>' +
  '<body style="font-family: sans-serif; padding: 24px;"><h1>index.html이 필요합니다.</h1>' +
  '<p>파일 메뉴에서 내용이 없는 index.html을 추가한 뒤 코드를 작성해 주세요.</p></body></html>';

// Attributes that only make sense for a script fetched from its address.
const FETCH_ONLY_ATTRIBUTES = new Set(['src', 'integrity', 'crossorigin', 'referrerpolicy']);

/**
 * @param {Blob} blob
 * @returns {Promise<string>}
 */
export function readBlobAsDataUrl(blob) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error || new Error('파일을 미리보기용으로 읽지 못했습니다.'));
    reader.readAsDataURL(blob);
  });
}

// The data URL each media Blob was last read into, with the media type it
// was read as. A Blob's bytes never change, so a render after an edit reads
// no picture again; a file replaced on disk or in storage comes back as a new
// Blob and is read afresh. Weak, so a closed project's pictures are let go.
/** @type {WeakMap<Blob, { type: string, url: string }>} */
const readMedia = new WeakMap();

// The data URL of one media file's value, as the type its path gives it.
/**
 * @param {string | Blob} value
 * @param {string} type
 * @returns {Promise<string>}
 */
async function mediaDataUrl(value, type) {
  if (typeof value === 'string') return readBlobAsDataUrl(new Blob([value], { type }));
  const known = readMedia.get(value);
  if (known?.type === type) return known.url;
  const url = await readBlobAsDataUrl(new Blob([value], { type }));
  readMedia.set(value, { type, url });
  return url;
}

// path -> data URL of every media file, those not read before read at once.
/**
 * @param {ProjectFiles} files
 * @returns {Promise<Map<string, string>>}
 */
export async function collectMediaDataUrls(files) {
  const entries = Object.entries(files).filter(([path]) => isMediaFile(path));
  const urls = await Promise.all(entries.map(([path, value]) => mediaDataUrl(value, contentTypeFor(path))));
  return new Map(entries.map(([path], index) => [path, urls[index]]));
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
// address names ('' for none).
/**
 * @param {Document} doc
 * @returns {{ link: HTMLLinkElement, path: string }[]}
 */
export function stylesheetLinks(doc) {
  return [...doc.querySelectorAll('link')]
    .filter((link) => link.hasAttribute('href') && link.relList.contains('stylesheet'))
    .map((link) => ({ link, path: resolveProjectPath(link.getAttribute('href')) }));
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

// A stand-in for each media file's data URL while the page is put together
// and written out: the DOM and its serializer then carry a short name, not
// megabytes of text, and the data URLs go into the finished text once. The
// random part keeps a pupil's own text from ever naming one.
/**
 * @param {string[]} paths
 * @returns {{ names: Map<string, string>, pattern: RegExp }}
 */
function mediaStandIns(paths) {
  const nonce = [...crypto.getRandomValues(new Uint32Array(2))].map((n) => n.toString(36)).join('');
  const prefix = `ovelin-media-${nonce}-`;
  return {
    names: new Map(paths.map((path, index) => [path, `${prefix}${index}`])),
    pattern: new RegExp(`${prefix}(\\d+)`),
  };
}

// The complete page of the project in `files`, with `bridges` put in, and the
// media map it was built with: { html, media }.
/**
 * @param {ProjectFiles} files
 * @param {string} bridges
 * @returns {Promise<{ html: string, media: Map<string, string> }>}
 */
export async function buildBrowserPreview(files, bridges) {
  const entry = projectText(files, 'index.html');
  if (entry === null) return { html: MISSING_INDEX_PAGE, media: new Map() };
  const media = await collectMediaDataUrls(files);
  const paths = [...media.keys()];
  const { names, pattern } = mediaStandIns(paths);
  const doc = new DOMParser().parseFromString(entry, 'text/html');

  for (const { link, path } of stylesheetLinks(doc)) {
    const css = path ? projectText(files, path) : null;
    if (css === null) continue;
    const style = doc.createElement('style');
    style.textContent = css;
    style.dataset.ovelinSource = path;
    link.replaceWith(style);
  }
  for (const style of doc.querySelectorAll('style')) {
    style.textContent = rewriteCssUrls(style.textContent, style.dataset.ovelinSource || 'index.html', names);
  }
  for (const element of doc.querySelectorAll('[style]')) {
    element.setAttribute('style', rewriteCssUrls(element.getAttribute('style'), 'index.html', names));
  }
  for (const script of [...doc.querySelectorAll('script[src]')]) {
    const path = resolveProjectPath(script.getAttribute('src'));
    const text = path ? projectText(files, path) : null;
    if (text === null) continue;
    const inline = doc.createElement('script');
    for (const attribute of script.attributes) {
      if (!FETCH_ONLY_ATTRIBUTES.has(attribute.name.toLowerCase())) inline.setAttribute(attribute.name, attribute.value);
    }
    inline.dataset.ovelinSource = path;
    // Script text is written out raw: "</script" inside it would end the
    // element early.
    inline.textContent = inlineScriptText(text);
    script.replaceWith(inline);
  }
  for (const element of doc.querySelectorAll('[src]:not(script)')) {
    const path = resolveProjectPath(element.getAttribute('src'));
    const name = path ? names.get(path) : undefined;
    if (name) element.setAttribute('src', name);
  }
  const page = injectPreviewBridges(`<!doctype html>\n${doc.documentElement.outerHTML}`, bridges);
  // A data URL holds no character that the serializer would have escaped.
  // Joined with "+", the data URLs are not copied here: the text is made flat
  // once, when it becomes the frame's srcdoc. The split keeps each stand-in's
  // number at the odd places.
  const pieces = page.split(pattern);
  let html = pieces[0];
  for (let at = 1; at < pieces.length; at += 2) html = html + media.get(paths[Number(pieces[at])]) + pieces[at + 1];
  return { html, media };
}
