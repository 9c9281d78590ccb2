// @ts-check
// The game document that the lab's frame runs. A document given as text
// cannot load the files beside it, so what a set-up's index.html links or
// loads is put into it as data: URLs: the stylesheet and the script of a
// split set-up, and the character picture.
import { IMAGE_PATH } from './game.js';

// The frame's document while another example is shown: it ends a running game.
export const PAUSED_GAME_DOCUMENT = '<!doctype html><html lang="ko"><title>일시 정지</title></html>';

/**
 * @param {string} mediaType
 * @param {string} text
 * @returns {string}
 */
export function textDataUrl(mediaType, text) {
  return `data:${mediaType};charset=utf-8,${encodeURIComponent(text)}`;
}

// A function replacement, so that nothing in the URL reads as a $ pattern.
function replaceOnce(text, search, replacement) {
  return text.replace(search, () => replacement);
}

// The document of one set-up; imageUrl is the character picture's data URL.
/**
 * @param {import('./setups.js').BounceSetup} setup
 * @param {string} imageUrl
 * @returns {string}
 */
export function buildBounceDocument(setup, imageUrl) {
  let html = setup.files.html.code;
  if (setup.layout === 'split') {
    html = replaceOnce(html, 'href="style.css"', `href="${textDataUrl('text/css', setup.stylesheet)}"`);
    html = replaceOnce(html, 'src="script.js"', `src="${textDataUrl('text/javascript', setup.script)}"`);
  }
  if (setup.ballStyle === 'image') html = replaceOnce(html, `src="${IMAGE_PATH}"`, `src="${imageUrl}"`);
  return html;
}
