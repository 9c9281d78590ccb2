// @ts-check
// One page of the project built for a render in the browser: index.html, or
// the page a link of the previewed page asked for, with the bridges and a
// runtime of its own render. The preview's frame and the large preview's
// tab build their pages alike, so a link shows the same page in both.
import { escapeHtml } from '../../site/escape.js';
import { PREVIEW_BRIDGES } from './bridges.js';
import { buildBrowserPreview } from './build.js';
import { randomWord } from './loader.js';
import { previewRuntimeScript } from './runtime.js';

// What a render shows unless a link of the previewed page asked for another
// page of the project (preview/links.js).
export const HOME_PAGE = Object.freeze({ path: 'index.html', hash: '' });

// A linked page that the project does not have: the virtual server's answer.
/**
 * @param {string} path
 * @returns {string}
 */
export function missingPage(path) {
  return `<!doctype html><html lang="ko"><head><meta charset="utf-8"></head><body><pre>파일을 찾을 수 없습니다: ${escapeHtml(path)}</pre></body></html>`;
}

// The page `shown` of `files` with a runtime whose render has a new nonce,
// or null for a page the project does not have. index.html is built even
// when it is missing: the build says so in its own way.
/**
 * @param {import('../storage/decode.js').ProjectFiles} files
 * @param {{ path: string, hash: string }} shown
 * @param {{ local: Record<string, string>, session: Record<string, string> }} storage
 * @param {string} [nonce] the render's, for a page built again for the same frame
 * @param {string[]} [ancestors] for a page in a frame of another: the pages that hold it, outermost first
 * @returns {{ nonce: string, build: import('./build.js').BuiltPreview } | null}
 */
export function buildShownPage(files, shown, storage, nonce = randomWord(), ancestors = []) {
  if (shown.path !== HOME_PAGE.path && !Object.hasOwn(files, shown.path)) return null;
  const runtime = (/** @type {Map<string, string>} */ standIns, /** @type {import('./build.js').BuiltFrame[]} */ frames) =>
    previewRuntimeScript({ nonce, page: shown.path, hash: shown.hash, storage, media: Object.fromEntries(standIns), files: Object.keys(files), frames, ancestors });
  return { nonce, build: buildBrowserPreview(files, (standIns, frames) => PREVIEW_BRIDGES + runtime(standIns, frames), shown.path) };
}
