// @ts-check
// "미리보기 크게 보기": the built page in a tab of its own. The tab is a
// wrapper page whose only content is a frame sandboxed with scripts only:
// pupils' code never runs top-level on the workspace's origin, where it
// could read the stored projects and backups.
import { isDesktopApp } from './desktop.js';
import { escapeHtml } from '../site/escape.js';
import { renderPreview } from './preview.js';
import { state } from './state.js';

// How long the wrapper's object URL stays valid: the new tab has long read it.
export const LARGE_PREVIEW_URL_LIFETIME_MS = 60000;

// The wrapper page of a built page.
/**
 * @param {string} page
 * @returns {string}
 */
export function previewWindowHtml(page) {
  return (
    '<!doctype html><html lang="ko"><head><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width, initial-scale=1.0">' +
    '<title>오벨린 스쿨 미리보기</title>' +
    '<style>html, body, iframe { width: 100%; height: 100%; margin: 0; border: 0; background: #fff; } iframe { display: block; }</style>' +
    `</head><body><iframe title="프로젝트 웹페이지 미리보기" sandbox="allow-scripts" srcdoc="${escapeHtml(page)}"></iframe></body></html>`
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
  if (!state.lastBrowserPreviewHtml) {
    renderPreview();
    alert('미리보기를 준비하고 있습니다. 잠시 후 다시 눌러 주세요.');
    return;
  }
  const url = URL.createObjectURL(new Blob([previewWindowHtml(state.lastBrowserPreviewHtml)], { type: 'text/html' }));
  window.open(url, '_blank', 'noopener,noreferrer');
  setTimeout(() => URL.revokeObjectURL(url), LARGE_PREVIEW_URL_LIFETIME_MS);
}
