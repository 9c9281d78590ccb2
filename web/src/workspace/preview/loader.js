// @ts-check
// The first document of a frame that shows a built page: a small loader that
// is handed the page and its pictures by the window that holds the frame.
//
// A built page used to be the frame's srcdoc with every picture in it as a
// data URL, and the frame spent seconds reading megabytes of text for a few
// pictures. Now the page comes with short stand-ins in place of its
// pictures' addresses, and the pictures as Blobs, by postMessage. Blob URLs
// of the workspace do not load in the frame (it is sandboxed with scripts
// only, so it has an opaque origin of its own), so the loader makes the
// pictures' blob: URLs in the frame's own origin, puts them in place of the
// stand-ins and writes the page into its own document. The written page is
// parsed as a served page would be: its doctype decides the mode, its
// scripts run in order and its load events fire; the loader's listener goes
// with the document it replaces, and it leaves no globals behind. The
// pictures' URLs end with the frame's document, at the next render.
//
// The loader comes to the frame as a data: address, not as its srcdoc: a
// srcdoc document is never in quirks mode, so a page without a doctype,
// written into one, was drawn in standards mode (its first heading 13 px
// lower than served). The built page brings a base address, the
// workspace's, as a srcdoc document had (preview/build.js).
//
// The loader tells the holder it is ready, with the nonce of its render;
// the holder answers only its own frame's window, and the loader takes a page
// only from its parent and only with that nonce. It then tells the holder the
// pictures' addresses, so that a stylesheet pushed later names the same ones.

export const LOADER_READY = 'OVELIN_PREVIEW_LOADER_READY';
export const LOADER_PAGE = 'OVELIN_PREVIEW_LOADER_PAGE';
export const LOADER_MEDIA_URLS = 'OVELIN_PREVIEW_LOADER_MEDIA_URLS';

/**
 * A page for the loader: its text with stand-ins, the stand-in's prefix
 * (followed by the picture's number) and the pictures in that order.
 * @typedef {{ html: string, prefix: string, media: Blob[] }} LoaderPage
 */

// Runs in the frame, as one function expression called at once with the
// message types and the nonce. Its source becomes one line; comments inside
// it are block comments.
function previewLoader(types, nonce) {
  /* Strict, so the written page's scripts cannot ask who called them (a
     function put in place of document.close would read the message and its
     nonce from the loader's arguments). */
  'use strict';
  var take = function (event) {
    var data = event.data;
    if (event.source !== window.parent || !data || data.type !== types.page || data.nonce !== nonce) return;
    window.removeEventListener('message', take);
    var media = Array.isArray(data.media) ? data.media : [];
    var urls = media.map(function (blob) {
      return blob instanceof Blob ? URL.createObjectURL(blob) : '';
    });
    var html = String(data.html);
    /* The prefix is a plain word: anything else would make a pattern of its own. */
    if (/^[a-z0-9-]+$/i.test(data.prefix) && urls.length > 0) {
      html = html.replace(new RegExp(data.prefix + '(\\d+)', 'g'), function (whole, index) {
        return urls[Number(index)] || whole;
      });
    }
    window.parent.postMessage({ type: types.urls, nonce: nonce, urls: urls }, '*');
    document.open();
    document.write(html);
    document.close();
  };
  window.addEventListener('message', take);
  /* Ready once the loader's own document is parsed: while its parser may
     still take input, document.open() does nothing in Chromium, and the
     page went into the loader's document behind it, its doctype lost. */
  var ready = function () {
    window.parent.postMessage({ type: types.ready, nonce: nonce }, '*');
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', ready);
  else ready();
}

const LOADER_TYPES = JSON.stringify({ ready: LOADER_READY, page: LOADER_PAGE, urls: LOADER_MEDIA_URLS });

// A fresh random word for one render: stand-ins and nonces.
/** @returns {string} */
export function randomWord() {
  return [...crypto.getRandomValues(new Uint32Array(2))].map((n) => n.toString(36)).join('');
}

// The loader document of one render. A doctype, so the loader itself is in
// standards mode too; the page written over it brings its own.
/**
 * @param {string} nonce
 * @returns {string}
 */
export function loaderDocument(nonce) {
  const source = previewLoader.toString().replace(/\s*\n\s*/g, ' ');
  return `<!doctype html><meta charset="utf-8"><script>(${source})(${LOADER_TYPES}, ${JSON.stringify(nonce)});</script>`;
}

// The address a frame loads the loader of one render from.
/**
 * @param {string} nonce
 * @returns {string}
 */
export function loaderAddress(nonce) {
  return `data:text/html;charset=utf-8,${encodeURIComponent(loaderDocument(nonce))}`;
}

// The message that hands `page` to the loader of `nonce`.
/**
 * @param {string} nonce
 * @param {LoaderPage} page
 * @returns {{ type: string, nonce: string, html: string, prefix: string, media: Blob[] }}
 */
export function loaderPageMessage(nonce, page) {
  return { type: LOADER_PAGE, nonce, html: page.html, prefix: page.prefix, media: page.media };
}
