// @ts-check
// "미리보기 크게 보기": the built page in a tab of its own. The tab is a
// wrapper page whose only content is a frame sandboxed with scripts and the
// page's own dialogs only, as the workspace's frame is: pupils' code never
// runs top-level on the workspace's origin, where it could read the stored
// projects and backups. The frame starts with the
// preview's loader (preview/loader.js), and the wrapper's own script hands
// it the page and its pictures, which it fetches from addresses the
// workspace made for it. The page's links, requests and storage are
// answered by the workspace, as in its own frame (preview/large-tab.js).
import { isDesktopApp } from '../desktop.js';
import { escapeHtml } from '../../site/escape.js';
import { renderPreview } from './preview.js';
import { loaderAddress, randomWord } from './loader.js';
import { LARGE_PREVIEW_TYPES, answerLargePreviewTab } from './large-tab.js';
import { scriptJson } from './paths.js';
import { state } from '../state.js';

// How long the wrapper's object URLs stay valid: the new tab has long read them.
export const LARGE_PREVIEW_URL_LIFETIME_MS = 60000;

// Runs in the wrapper page, as one function expression called at once. It
// answers only its own frame's window: its loader once that has given the
// loader's nonce, and its page's runtime with the nonce of the page's
// render, whose messages it passes on to the workspace that opened the tab
// (by the tab's own channel: the tab has no opener) and whose answers it
// passes back. A picture that can no longer be fetched (the tab reloaded
// after its addresses were let go) leaves its stand-in in place; the page
// still shows.
function largePreviewWrapper(types, nonce, channelName, first) {
  var shown = { nonce: first.nonce, html: first.html, prefix: first.prefix, addresses: first.addresses, media: null };
  var channel = new BroadcastChannel(channelName);
  var waiting = new Map();
  var asked = 0;
  window.addEventListener('message', function (event) {
    var frame = document.querySelector('iframe');
    var data = event.data;
    if (!frame || event.source !== frame.contentWindow || !data || typeof data !== 'object') return;
    var target = frame.contentWindow;
    var page = shown;
    if (data.type === types.ready && data.nonce === nonce) {
      /* Fetched once: the addresses are let go a minute after the window
         opens, and a pupil's page that reloads itself later asks for its
         pictures again. */
      page.media =
        page.media ||
        Promise.all(
          page.addresses.map(function (address) {
            return fetch(address).then(function (answer) {
              return answer.blob();
            });
          }),
        ).catch(function () {
          return [];
        });
      page.media.then(function (blobs) {
        target.postMessage({ type: types.page, nonce: nonce, html: page.html, prefix: page.prefix, media: blobs }, '*');
      });
      return;
    }
    if (!page.nonce || data.nonce !== page.nonce) return;
    var port = event.ports && event.ports[0];
    if (data.type === types.request || data.type === types.framePage) {
      if (!port) return;
      asked += 1;
      waiting.set(asked, port);
      channel.postMessage({ type: data.type, nonce: data.nonce, path: data.path, method: data.method, hash: data.hash, frame: data.frame, ancestors: data.ancestors, id: asked });
    } else if (data.type === types.frameMessage) {
      /* A frame's own request brings its port; its other messages none. */
      if (port) {
        asked += 1;
        waiting.set(asked, port);
      }
      channel.postMessage({ type: data.type, nonce: data.nonce, message: data.message, id: port ? asked : null });
    } else if (data.type === types.open || data.type === types.storage) {
      channel.postMessage(data);
    }
  });
  channel.onmessage = function (event) {
    var data = event.data;
    if (!data || typeof data !== 'object') return;
    if (data.type === types.answer && waiting.has(data.id)) {
      var port = waiting.get(data.id);
      waiting.delete(data.id);
      port.postMessage(data.answer);
      port.close();
    } else if (data.type === types.shown) {
      shown = { nonce: data.nonce, html: data.html, prefix: data.prefix, addresses: [], media: Promise.resolve(data.media) };
      /* Taken out and put back, the frame starts its loader again in a
         fresh browsing context, which adds no entry to the tab's history. */
      var frame = document.querySelector('iframe');
      if (!frame) return;
      var parent = frame.parentNode;
      frame.remove();
      parent.appendChild(frame);
    }
  };
}

// The wrapper page of a built page whose pictures are at `addresses`, the
// nonce of its loader, and the name of the channel on which the workspace
// answers its page (preview/large-tab.js). The wrapper's base is the
// workspace's address, as the built page's own is: against a blob: address
// nothing relative resolves at all (new Request('./data.json') threw).
/**
 * @param {import('./build.js').BuiltPreview} build
 * @param {string[]} addresses
 * @param {string} nonce
 * @param {{ channel: string, pageNonce: string, base: string }} tab
 * @returns {string}
 */
export function previewWindowHtml(build, addresses, nonce, tab) {
  const source = largePreviewWrapper.toString();
  const types = scriptJson(LARGE_PREVIEW_TYPES);
  const page = scriptJson({ nonce: tab.pageNonce, html: build.html, prefix: build.prefix, addresses });
  return (
    '<!doctype html><html lang="ko"><head><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width, initial-scale=1.0">' +
    `<base href="${escapeHtml(tab.base)}">` +
    '<title>오벨린 스쿨 미리보기</title>' +
    '<style>html, body, iframe { width: 100%; height: 100%; margin: 0; border: 0; background: #fff; } iframe { display: block; }</style>' +
    `<script>(${source})(${types}, ${scriptJson(nonce)}, ${scriptJson(tab.channel)}, ${page});</script>` +
    `</head><body><iframe title="프로젝트 웹페이지 미리보기" sandbox="allow-scripts allow-modals allow-forms" src="${escapeHtml(loaderAddress(nonce))}"></iframe></body></html>`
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
  const tab = answerLargePreviewTab(state.previewPage.nonce);
  const html = previewWindowHtml(build, addresses, randomWord(), { channel: tab, pageNonce: state.previewPage.nonce, base: location.href });
  const url = URL.createObjectURL(new Blob([html], { type: 'text/html' }));
  window.open(url, '_blank', 'noopener,noreferrer');
  setTimeout(() => {
    for (const address of [url, ...addresses]) URL.revokeObjectURL(address);
  }, LARGE_PREVIEW_URL_LIFETIME_MS);
}
