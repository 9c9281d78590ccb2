// @ts-check
// The live preview beside the editor: what the frame shows, and when.
//
// The preview always shows the page's memory (state.projectFiles, unsaved
// edits included) and never reads the disk. How it reaches the frame:
// - in a browser, every kind of project is built in memory
//   (buildBrowserPreview) and set as the frame's srcdoc: the frame is
//   sandboxed with scripts only, so it has an opaque origin that no service
//   worker will ever control, and a virtual-server address would go past the
//   worker to the network;
// - in the desktop window the frame shows the project at the shell's preview
//   origin, which the shell answers itself (src/shell/virtual_server.cc)
//   through the page's GET_VIRTUAL_FILE listener (virtual-files.js), file by
//   file. That origin is the pupils' own, not the workspace's, so the frame
//   may have it (sandboxed with scripts and the same-origin grant): a pupil's
//   errors then name their file and line, while the workspace's document,
//   storage and interface stay out of reach.
// Renders overlap through their awaits; state.previewGeneration decides that
// only the newest one changes the frame, the address text and the built page.
import { isDesktopApp } from './desktop.js';
import { showInFrame } from './frame-document.js';
import { PREVIEW_BRIDGES } from './preview-bridges.js';
import { buildBrowserPreview, indexLinksStylesheet } from './preview-build.js';
import { canPushStylesheet, injectPreviewBridges, rewriteCssUrls } from './preview-paths.js';
import { state } from './state.js';
import { projectStorage } from './storage.js';

// Edits reach the preview once typing pauses for this long.
export const PREVIEW_UPDATE_DELAY_MS = 300;
// How long the first render waits for a new service worker to take the page.
export const VIRTUAL_SERVER_WAIT_MS = 4000;

// The desktop window's preview origin (kPreviewOrigin of src/shell/origin.h).
export const DESKTOP_PREVIEW_ORIGIN = 'ovelin://preview';
// The frame's sandbox for a pupil's page on that origin, and for every other
// document it shows: a srcdoc page takes the workspace's own origin, so it
// never gets the same-origin grant.
const PREVIEW_ORIGIN_SANDBOX = 'allow-scripts allow-same-origin';
const SCRIPTS_ONLY_SANDBOX = 'allow-scripts';

const OFF_PAGE =
  '<!doctype html><html lang="ko"><head><meta charset="utf-8"></head>' +
  '<body style="font-family: sans-serif; text-align: center; background: #f8fafc; color: #64748b; padding-top: 50px;">' +
  '<h2 style="color: #ef4444;">로컬 서버 꺼짐</h2>' +
  '<p>미리보기 도구의 ‘미리보기 켜기’ 스위치를 켜면 프로젝트의 index.html을 다시 실행합니다.</p></body></html>';

const BUILD_FAILED_PAGE =
  '<!doctype html><html lang="ko"><head><meta charset="utf-8"></head>' +
  '<body style="font-family: sans-serif; padding: 24px;"><h1>미리보기를 만들지 못했습니다.</h1>' +
  '<p>이미지 파일이 손상되지 않았는지 확인해 주세요.</p></body></html>';

// The page's path up to and including the last "/".
/** @returns {string} */
export function pageDirectory() {
  const path = location.pathname;
  return path.slice(0, path.lastIndexOf('/') + 1) || '/';
}

// Whether the frame shows pupils' pages at the preview origin: in the desktop
// window, whose shell serves that origin beside the page's own scheme.
// Anywhere else the page's own folder serves them, and the frame never gets
// the same-origin grant there.
/** @returns {boolean} */
function onPreviewOrigin() {
  return isDesktopApp() && location.protocol === new URL(DESKTOP_PREVIEW_ORIGIN).protocol;
}

// Where "virtual-server/" is: at the preview origin in the desktop window,
// else in the page's own folder, where the service worker answers it.
/** @returns {string} */
export function virtualServerHome() {
  return onPreviewOrigin() ? `${DESKTOP_PREVIEW_ORIGIN}/` : pageDirectory();
}

// A page with the bridge scripts put in.
/**
 * @param {string} html
 * @returns {string}
 */
export function injectBridges(html) {
  return injectPreviewBridges(html, PREVIEW_BRIDGES);
}

/** @returns {HTMLIFrameElement | null} */
function previewFrame() {
  return /** @type {HTMLIFrameElement | null} */ (document.getElementById('preview-frame'));
}

/**
 * @param {string} text
 * @returns {void}
 */
function setAddress(text) {
  const address = /** @type {HTMLInputElement | null} */ (document.getElementById('preview-address'));
  if (address) address.value = text;
}

// Whether a service worker controls the page; registers it at most once.
// The desktop window has none: WebKit runs no worker on the app's scheme, and
// the shell answers virtual-server requests itself.
/**
 * @param {number} [waitMs]
 * @returns {Promise<boolean>}
 */
export function ensureVirtualServer(waitMs = VIRTUAL_SERVER_WAIT_MS) {
  if (isDesktopApp() || !('serviceWorker' in navigator)) return Promise.resolve(false);
  if (!state.virtualServerReady) {
    state.virtualServerReady = (async () => {
      try {
        const scope = pageDirectory();
        await navigator.serviceWorker.register(`${scope}sw.js`, { scope });
        console.log('가상 로컬 서버(Service Worker)가 등록되었습니다. scope:', scope);
        if (!navigator.serviceWorker.controller) {
          await new Promise((resolve) => {
            const timer = setTimeout(resolve, waitMs);
            navigator.serviceWorker.addEventListener(
              'controllerchange',
              () => {
                clearTimeout(timer);
                resolve(undefined);
              },
              { once: true },
            );
          });
        }
        return Boolean(navigator.serviceWorker.controller);
      } catch (error) {
        console.error('Service Worker 등록 실패:', error);
        return false;
      }
    })();
  }
  return state.virtualServerReady;
}

// Whether the frame shows the project's files one by one (the desktop
// window's virtual server), so that the line an error reports is a line of
// the file it names. A page built in memory has lines of its own.
/** @returns {boolean} */
export function previewKeepsFileLines() {
  return isDesktopApp();
}

/**
 * @param {number} generation
 * @returns {boolean}
 */
function isCurrent(generation) {
  return generation === state.previewGeneration;
}

// Sets the frame's sandbox for the document it is about to load; the flags
// in force are those of the moment a load starts.
/**
 * @param {HTMLIFrameElement} frame
 * @param {string} sandbox
 * @returns {void}
 */
function showIn(frame, sandbox) {
  if (frame.getAttribute('sandbox') !== sandbox) frame.setAttribute('sandbox', sandbox);
}

/**
 * @param {HTMLIFrameElement} frame
 * @param {number} generation
 * @returns {Promise<void>}
 */
async function renderBuilt(frame, generation) {
  showIn(frame, SCRIPTS_ONLY_SANDBOX);
  state.lastBrowserPreviewHtml = '';
  setAddress('브라우저 미리보기 준비 중...');
  const files = state.projectFiles;
  try {
    const { html, media } = await buildBrowserPreview(files, PREVIEW_BRIDGES);
    if (!isCurrent(generation)) return;
    state.lastBrowserPreviewHtml = html;
    state.lastPreviewMedia = media;
    showInFrame(frame, { srcdoc: html });
    setAddress('브라우저 미리보기: index.html');
  } catch (error) {
    console.error('브라우저 프로젝트 미리보기 생성 실패:', error);
    if (!isCurrent(generation)) return;
    showInFrame(frame, { srcdoc: BUILD_FAILED_PAGE });
    setAddress('브라우저 미리보기 오류');
  }
}

/**
 * @param {HTMLIFrameElement} frame
 * @returns {void}
 */
function renderVirtual(frame) {
  state.lastBrowserPreviewHtml = '';
  const home = virtualServerHome();
  showIn(frame, onPreviewOrigin() ? PREVIEW_ORIGIN_SANDBOX : SCRIPTS_ONLY_SANDBOX);
  showInFrame(frame, { src: `${new URL(home, location.href).href}virtual-server/index.html?t=${Date.now()}` });
  setAddress('미리보기: index.html');
}

// Renders the preview for the current files; see the module comment.
/** @returns {Promise<void>} */
export async function renderPreview() {
  const generation = ++state.previewGeneration;
  const frame = previewFrame();
  if (!frame) return;
  if (!state.previewEnabled) {
    state.lastBrowserPreviewHtml = '';
    showIn(frame, SCRIPTS_ONLY_SANDBOX);
    showInFrame(frame, { srcdoc: OFF_PAGE, src: frame.getAttribute('src') });
    setAddress('미리보기 꺼짐');
    return;
  }
  if (previewKeepsFileLines()) renderVirtual(frame);
  else await renderBuilt(frame, generation);
}

/** @returns {void} */
function cancelPreviewUpdate() {
  clearTimeout(state.previewUpdateTimer ?? undefined);
  state.previewUpdateTimer = null;
}

// Pushes the open stylesheet into the running page when it means the same
// there; returns false when only a full render will do.
/** @returns {boolean} */
function pushOpenStylesheet() {
  const path = state.openFilePath;
  const css = path ? state.projectFiles[path] : null;
  if (!path?.endsWith('.css') || typeof css !== 'string') return false;
  // A browser project's stylesheets are inlined into the built page: always
  // rebuilt in full.
  if (!projectStorage()?.onDisk) return false;
  if (!canPushStylesheet(path, css)) return false;
  // A sheet the page does not link would apply rules the page never had.
  if (!indexLinksStylesheet(state.projectFiles, path)) return false;
  const frame = previewFrame();
  if (!frame?.contentWindow) return false;
  // A built page has no address of its own: its media are data URLs.
  const text = isDesktopApp() ? css : rewriteCssUrls(css, path, state.lastPreviewMedia);
  frame.contentWindow.postMessage({ type: 'UPDATE_CSS', css: text }, '*');
  console.log('[Hot CSS Reload] 스타일이 리로드 없이 실시간 적용되었습니다.');
  return true;
}

// After each edit: one update once typing pauses.
/**
 * @param {number} [delayMs]
 * @returns {void}
 */
export function schedulePreviewUpdate(delayMs = PREVIEW_UPDATE_DELAY_MS) {
  if (!state.previewEnabled) return;
  // A built page no longer matches the files.
  if (!isDesktopApp()) state.lastBrowserPreviewHtml = '';
  cancelPreviewUpdate();
  state.previewUpdateTimer = setTimeout(() => {
    state.previewUpdateTimer = null;
    if (!pushOpenStylesheet()) renderPreview();
  }, delayMs);
}

// The full-screen preview's refresh renders at once, past a pending update.
/** @returns {Promise<void>} */
export function renderPreviewNow() {
  cancelPreviewUpdate();
  return renderPreview();
}
