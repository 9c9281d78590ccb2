// @ts-check
// "미리보기 크게 보기": the built page in a tab of its own. The tab is a
// wrapper page whose only content is a frame sandboxed with scripts only:
// pupils' code never runs top-level on the workspace's origin, where it
// could read the stored projects and backups. The frame starts with the
// preview's loader (preview-loader.js), and the wrapper's own script hands
// it the page and its pictures, which it fetches from addresses the
// workspace made for it.
import { isDesktopApp } from './desktop.js';
import { escapeHtml } from '../site/escape.js';
import { renderPreview } from './preview.js';
import { LOADER_PAGE, LOADER_READY, loaderDocument, randomWord } from './preview-loader.js';
import { scriptJson } from './preview-paths.js';
import { state } from './state.js';

// How long the wrapper's object URLs stay valid: the new tab has long read them.
export const LARGE_PREVIEW_URL_LIFETIME_MS = 60000;

// Runs in the wrapper page, as one function expression called at once. It
// answers only its own frame's loader, and only once that has given the
// nonce. A picture that can no longer be fetched (the tab reloaded after its
// addresses were let go) leaves its stand-in in place; the page still shows.
function handToLoader(types, nonce, page) {
  // Fetched once: the addresses are let go a minute after the window opens,
  // and a pupil's page that reloads itself later asks for its pictures again.
  var media = null;
  window.addEventListener('message', function (event) {
    var frame = document.querySelector('iframe');
    var data = event.data;
    if (!frame || event.source !== frame.contentWindow || !data || data.type !== types.ready || data.nonce !== nonce) return;
    var target = frame.contentWindow;
    media =
      media ||
      Promise.all(
        page.addresses.map(function (address) {
          return fetch(address).then(function (answer) {
            return answer.blob();
          });
        }),
      ).catch(function () {
        return [];
      });
    media.then(function (blobs) {
      target.postMessage({ type: types.page, nonce: nonce, html: page.html, prefix: page.prefix, media: blobs }, '*');
    });
  });
}

// The wrapper page of a built page whose pictures are at `addresses`.
/**
 * @param {import('./preview-build.js').BuiltPreview} build
 * @param {string[]} addresses
 * @param {string} nonce
 * @returns {string}
 */
export function previewWindowHtml(build, addresses, nonce) {
  const source = handToLoader.toString();
  const types = scriptJson({ ready: LOADER_READY, page: LOADER_PAGE });
  const page = scriptJson({ html: build.html, prefix: build.prefix, addresses });
  return (
    '<!doctype html><html lang="ko"><head><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width, initial-scale=1.0">' +
    '<title>오벨린 스쿨 미리보기</title>' +
    '<style>html, body, iframe { width: 100%; height: 100%; margin: 0; border: 0; background: #fff; } iframe { display: block; }</style>' +
    `<script>(${source})(${types}, ${scriptJson(nonce)}, ${page});</script>` +
    `</head><body><iframe title="프로젝트 웹페이지 미리보기" sandbox="allow-scripts" srcdoc="${escapeHtml(loaderDocument(nonce))}"></iframe></body></html>`
  );
}

/** @returns {void} */
export function openPreviewLarge() {
  // The desktop window hides the button; no app address ever replaces the editor.
  if (isDesktopApp()) return;
  if (!state.previewEnabled) {
    alert('미리보기가 꺼져 있습니다. 미리보기 스위치를 켜 주세요.');
    return;
  }
  const build = state.previewPage?.build;
  if (!state.lastBrowserPreviewHtml || build?.html !== state.lastBrowserPreviewHtml) {
    renderPreview();
    alert('미리보기를 준비하고 있습니다. 잠시 후 다시 눌러 주세요.');
    return;
  }
  const addresses = build.media.map((blob) => URL.createObjectURL(blob));
  const url = URL.createObjectURL(new Blob([previewWindowHtml(build, addresses, randomWord())], { type: 'text/html' }));
  window.open(url, '_blank', 'noopener,noreferrer');
  setTimeout(() => {
    for (const address of [url, ...addresses]) URL.revokeObjectURL(address);
  }, LARGE_PREVIEW_URL_LIFETIME_MS);
}
