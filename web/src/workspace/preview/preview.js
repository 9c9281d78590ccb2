// @ts-check
// The preview part (preview/): building a project's pages in memory, showing
// them in the frame or in a large tab, answering the built page's links,
// requests and storage, the desktop's preview origin and virtual files, and
// the preview's size. It may use the loop guard, the storage and the shared
// helpers; never the layout (which fits the panel round it, handed in to
// size.js), the editor, the console, the screens or the flows.
//
// The live preview beside the editor: what the frame shows, and when.
//
// The preview always shows the page's memory (state.projectFiles, unsaved
// edits included) and never reads the disk. How it reaches the frame:
// - in a browser, every kind of project is built in memory
//   (buildBrowserPreview) and handed to a loader that the frame loads from
//   a data: address (preview/loader.js): the frame is sandboxed with scripts
//   and dialogs only, so it has an opaque origin that no service worker will
//   ever control, and a virtual-server address would go past the worker to
//   the network;
// - in the desktop window the frame shows the project at its own preview
//   origin (preview/origin.js), which the shell answers itself (src/shell/virtual_server.cc)
//   through the page's GET_VIRTUAL_FILE listener (preview/virtual-files.js), file by
//   file. That origin is the pupils' own, not the workspace's, so the frame
//   may have it (sandboxed with scripts and the same-origin grant): a pupil's
//   errors then name their file and line, while the workspace's document,
//   storage and interface stay out of reach.
// A render changes the frame at once; the nonce of state.previewPage decides
// that only the newest render's loader is handed a page.
import { heldForQuestion } from '../asking.js';
import { beginRenderLoopLimits } from '../loop-guard/limits.js';
import { isDesktopApp } from '../desktop.js';
import { isMediaFile } from '../kinds.js';
import { showInFrame } from './frame-document.js';
import { PREVIEW_BRIDGES } from './bridges.js';
import { indexLinksStylesheet } from './build.js';
import { PREVIEW_SCHEME, openProjectPreviewOrigin } from './origin.js';
import { LOADER_MEDIA_URLS, LOADER_READY, loaderAddress, loaderPageMessage } from './loader.js';
import { canPushStylesheet, injectPreviewBridges, rewriteCssUrls } from './paths.js';
import { answerRuntimeMessage } from './answers.js';
import { HOME_PAGE, buildShownPage, missingPage } from './pages.js';
import { previewStorageContents } from './storage.js';
import { state } from '../state.js';
import { projectStorage } from '../storage/storage.js';

// Edits reach the preview once typing pauses for this long.
export const PREVIEW_UPDATE_DELAY_MS = 300;
// How long the first render waits for a new service worker to take the page.
export const VIRTUAL_SERVER_WAIT_MS = 4000;

// How long a built page's loader may take to say it is ready before its
// frame is taken for lost. Chromium keeps the sandboxed frames of one site in
// one renderer process; after a pupil's page that never stops running, that
// process is ended once its frame is taken out, and a frame put in meanwhile
// may go into it and end with it, never to show anything. A lost frame is
// rendered again as a new one; each try waits twice as long as the one
// before, up to the last wait, so a slow machine's frame still gets its time.
export const LOADER_ANSWER_MS = 1000;
export const LOADER_ANSWER_LAST_MS = 16000;

// The frame's sandbox for a pupil's page on a preview origin, and for every other
// document it shows: a srcdoc page takes the workspace's own origin, so it
// never gets the same-origin grant. Pupils' pages ask with alert, confirm and
// prompt all the time; without the modals grant each call returns at once
// (undefined, false, null) and the page goes on as if the pupil had answered.
// Nothing else: no top navigation, no popups.
// A pupil's page sends forms too (a quiz without preventDefault): a served
// page then loads its action, most often itself again. The built page's
// runtime shows the project's page it is sent to (preview/links.js); the
// desktop's preview origin serves it.
const PREVIEW_ORIGIN_SANDBOX = 'allow-scripts allow-same-origin allow-modals allow-forms';
const SCRIPTS_ONLY_SANDBOX = 'allow-scripts allow-modals';
const BUILT_PAGE_SANDBOX = 'allow-scripts allow-modals allow-forms';

const OFF_PAGE =
  '<!doctype html><html lang="ko"><head><meta charset="utf-8"></head>' +
  '<body style="font-family: sans-serif; text-align: center; background: #f8fafc; color: #64748b; padding-top: 50px;">' +
  '<h2 style="color: #ef4444;">미리보기 꺼짐</h2>' +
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

// Whether the frame shows pupils' pages at the open project's preview origin
// (preview/origin.js): in the desktop window, whose shell serves those
// origins beside the page's own scheme. Anywhere else the page's own folder
// serves them, and the frame never gets the same-origin grant there.
/** @returns {boolean} */
function onPreviewOrigin() {
  return isDesktopApp() && location.protocol === PREVIEW_SCHEME;
}

// Where "virtual-server/" is: at the open project's preview origin in the
// desktop window, else in the page's own folder, where the service worker
// answers it.
/** @returns {string} */
export function virtualServerHome() {
  return onPreviewOrigin() ? `${openProjectPreviewOrigin()}/` : pageDirectory();
}

// The origin whose questions the page answers: the open project's preview
// origin in the desktop window; '' where the service worker asks, whose
// questions name no origin.
/** @returns {string} */
export function answeredPreviewOrigin() {
  return onPreviewOrigin() ? openProjectPreviewOrigin() : '';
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

/** @returns {void} */
function stopLoaderWatch() {
  clearTimeout(state.previewLoaderTimer ?? undefined);
  state.previewLoaderTimer = null;
}

// Renders again, into a new frame, when the loader of `nonce` has not said
// it is ready within `answerMs`.
/**
 * @param {string} nonce
 * @param {number} answerMs
 * @param {{ path: string, hash: string }} shown
 * @returns {void}
 */
function watchLoader(nonce, answerMs, shown) {
  stopLoaderWatch();
  state.previewLoaderTimer = setTimeout(() => {
    state.previewLoaderTimer = null;
    if (state.previewPage?.nonce !== nonce) return;
    console.warn('미리보기 화면이 응답하지 않아 다시 띄웁니다.');
    renderPreview(Math.min(answerMs * 2, LOADER_ANSWER_LAST_MS), shown);
  }, answerMs);
}

/**
 * @param {HTMLIFrameElement} frame
 * @param {number} answerMs
 * @param {{ path: string, hash: string }} shown the project page and its fragment
 * @returns {void}
 */
function renderBuilt(frame, answerMs, shown) {
  showIn(frame, BUILT_PAGE_SANDBOX);
  state.lastBrowserPreviewHtml = '';
  // The page starts with its storage's contents: it reads them before any
  // message could bring them.
  const storage = previewStorageContents(() => renderPreview(answerMs, shown));
  if (!storage) return;
  beginRenderLoopLimits();
  try {
    const entry = shown.path;
    setAddress(`브라우저 미리보기: ${entry}`);
    const made = buildShownPage(state.projectFiles, shown, storage);
    if (!made) {
      state.previewPage = null;
      showInFrame(frame, { srcdoc: missingPage(entry) });
      return;
    }
    const { nonce, build } = made;
    state.lastBrowserPreviewHtml = build.html;
    state.previewPage = { nonce, build, urls: null, entry, shown, handed: false };
    showInFrame(frame, { src: loaderAddress(nonce) });
    watchLoader(nonce, answerMs, shown);
  } catch (error) {
    console.error('브라우저 프로젝트 미리보기 생성 실패:', error);
    state.previewPage = null;
    showInFrame(frame, { srcdoc: BUILD_FAILED_PAGE });
    setAddress('브라우저 미리보기 오류');
  }
}

// The window's message listener for the preview frame's loader and the
// built page's runtime (preview/runtime.js): its frame's window of the
// moment, with the nonce of the newest render, is handed that render's
// page, tells the pictures' addresses it made, and asks for another page of
// the project, a project file, or a write to its storage; `onMissingFile`
// is told of each project file the page asked for that the project lacks:
// those its build found each time the page is handed over, as a served page
// asks for them as it loads, and those its runtime asks for later.
/**
 * @param {() => Window | null} [frameWindow]
 * @param {(path: string, place?: import('./build.js').MissingFile) => void} [onMissingFile]
 * @returns {(event: MessageEvent) => void}
 */
export function previewLoaderListener(frameWindow = () => previewFrame()?.contentWindow ?? null, onMissingFile = () => {}) {
  return (event) => {
    const page = state.previewPage;
    const frame = frameWindow();
    const data = event.data;
    if (!page || !frame || event.source !== frame || !data || typeof data !== 'object' || data.nonce !== page.nonce) return;
    if (data.type === LOADER_READY) {
      stopLoaderWatch();
      // A loader that asks again is the page's own reload (location.reload(),
      // history.go(0)): it reads its storage as it is now, as a served page
      // would, and the files as they are now.
      if (page.handed) rebuildForReload(page);
      page.handed = true;
      frame.postMessage(loaderPageMessage(page.nonce, page.build), '*');
      for (const file of page.build.missing) onMissingFile(file.path, file);
    } else if (data.type === LOADER_MEDIA_URLS && Array.isArray(data.urls)) {
      /** @type {Map<string, string>} */
      const urls = new Map();
      /** @type {Map<string, string>} */
      const scripts = new Map();
      page.build.paths.forEach((path, index) => {
        const url = String(data.urls[index] ?? '');
        if (!url.startsWith('blob:')) return;
        if (isMediaFile(path)) urls.set(path, url);
        else scripts.set(url, path);
      });
      page.urls = urls;
      page.scripts = scripts;
    } else {
      answerRuntimeMessage(data, event.ports?.[0], {
        files: state.projectFiles,
        openPage: (asked) => renderPreview(LOADER_ANSWER_MS, asked),
        keepsStorage: true,
        onMissingFile,
        storage: () => {
          const areas = state.previewStorage;
          return areas?.local ? { local: areas.local, session: areas.session } : null;
        },
      });
    }
  };
}

// Builds the shown page again for the same frame and render.
/**
 * @param {NonNullable<typeof state.previewPage>} page
 * @returns {void}
 */
function rebuildForReload(page) {
  const areas = state.previewStorage;
  if (!areas?.local || !page.shown) return;
  const made = buildShownPage(state.projectFiles, page.shown, { local: areas.local, session: areas.session }, page.nonce);
  if (!made) return;
  page.build = made.build;
  page.urls = null;
  state.lastBrowserPreviewHtml = made.build.html;
}

// The project file whose module the frame of the newest render loads from
// `address` (preview/modules.js), or ''. The engine names a module that does
// not parse by that address alone.
/**
 * @param {unknown} address
 * @returns {string}
 */
export function builtModuleFile(address) {
  return state.previewPage?.scripts?.get(String(address ?? '')) ?? '';
}

/**
 * @param {HTMLIFrameElement} frame
 * @returns {void}
 */
function renderVirtual(frame) {
  beginRenderLoopLimits();
  state.lastBrowserPreviewHtml = '';
  const home = virtualServerHome();
  showIn(frame, onPreviewOrigin() ? PREVIEW_ORIGIN_SANDBOX : SCRIPTS_ONLY_SANDBOX);
  // The page's own address, as served: a query here would be the page's
  // `location.search`. Each render is a fresh load all the same, since the frame
  // is put back into the document (frame-document.js) and the virtual server
  // answers every file with no-store.
  showInFrame(frame, { src: `${new URL(home, location.href).href}virtual-server/index.html` });
  setAddress('미리보기: index.html');
}

// Renders the preview for the current files; see the module comment.
/**
 * @param {number} [answerMs] how long a built page's loader may take to answer
 * @param {{ path: string, hash: string }} [shown] the project page a built preview shows
 * @returns {Promise<void>}
 */
export async function renderPreview(answerMs = LOADER_ANSWER_MS, shown = HOME_PAGE) {
  if (heldForQuestion(() => renderPreview(answerMs, shown))) return;
  const frame = previewFrame();
  if (!frame) return;
  stopLoaderWatch();
  if (!state.previewEnabled) {
    state.lastBrowserPreviewHtml = '';
    state.previewPage = null;
    showIn(frame, SCRIPTS_ONLY_SANDBOX);
    showInFrame(frame, { srcdoc: OFF_PAGE, src: frame.getAttribute('src') });
    setAddress('미리보기 꺼짐');
    return;
  }
  if (previewKeepsFileLines()) renderVirtual(frame);
  else renderBuilt(frame, answerMs, shown);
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
  // Another page of the project shown by a link links sheets of its own;
  // a render shows index.html again.
  if (!isDesktopApp() && state.previewPage?.entry !== HOME_PAGE.path) return false;
  const frame = previewFrame();
  if (!frame?.contentWindow) return false;
  let text = css;
  if (!isDesktopApp()) {
    // A built page has no address of its own: its pictures have the frame's
    // own addresses, known once the frame has made them.
    const urls = state.previewPage?.urls;
    if (!urls) return false;
    text = rewriteCssUrls(css, path, urls);
  }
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

// A re-read found files that another program changed (the file switch, the
// window's return): one render, also for several re-reads close together,
// and in place of an edit's pending update, which it shows as well. Not the
// stylesheet push of an edit: what changed on disk may be any file.
/** @returns {void} */
export function schedulePreviewRender() {
  if (!state.previewEnabled) return;
  if (!isDesktopApp()) state.lastBrowserPreviewHtml = '';
  cancelPreviewUpdate();
  state.previewUpdateTimer = setTimeout(() => {
    state.previewUpdateTimer = null;
    renderPreview();
  }, 0);
}

// The full-screen preview's refresh renders at once, past a pending update.
/** @returns {Promise<void>} */
export function renderPreviewNow() {
  cancelPreviewUpdate();
  return renderPreview();
}
