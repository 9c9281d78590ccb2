// @ts-check
// Loads the code editor (monaco-editor's AMD build) from the front-end's own
// origin. The build copies the package's min/vs folder to monaco/vs beside the
// pages (plugins/monaco.js), so the editor needs no network and works offline.
import { failureOf } from '../../native/failure.js';

// The folder min/vs of monaco-editor 0.45.0 as the build serves it, resolved
// against this page's address (no trailing slash).
export const MONACO_BASE_URL = new URL('./monaco/vs', document.baseURI).href;

// The longest wait for the editor before the workspace falls back to the plain
// text area, so that a loader that never answers cannot leave the editor area
// empty. Only waiting counts: time in which the page's thread was busy (running
// the editor's 4 MB of script on a slow or loaded machine) is progress, not a
// hang, and is left out.
export const MONACO_LOAD_TIMEOUT_MS = 10_000;
const WATCH_TICK_MS = 250;

// Resolves with the editor namespace (the global `monaco`). Rejects when the
// loader script fails, when the loader reports an error, or when the load has
// waited MONACO_LOAD_TIMEOUT_MS; an answer after that is ignored.
export function loadMonaco() {
  if (globalThis.monaco) return Promise.resolve(globalThis.monaco);
  return new Promise((resolve, reject) => {
    let settled = false;
    let watch = 0;
    const settle = (done, value) => {
      if (settled) return;
      settled = true;
      clearInterval(watch);
      done(value);
    };
    const fail = (message) => settle(reject, new Error(message));

    // A tick that comes late found the thread busy: it counts one tick's worth
    // of waiting at most.
    let waited = 0;
    let lastTick = performance.now();
    watch = setInterval(() => {
      const now = performance.now();
      waited += Math.min(now - lastTick, 2 * WATCH_TICK_MS);
      lastTick = now;
      if (waited >= MONACO_LOAD_TIMEOUT_MS) {
        fail(`Monaco Editor 로딩 실패: ${MONACO_LOAD_TIMEOUT_MS / 1000}초 동안 응답이 없습니다.`);
      }
    }, WATCH_TICK_MS);

    const script = document.createElement('script');
    script.src = `${MONACO_BASE_URL}/loader.js`;
    script.onload = () => {
      if (settled) return;
      try {
        globalThis.require.config({ paths: { vs: MONACO_BASE_URL } });
        globalThis.require(
          ['vs/editor/editor.main'],
          () => settle(resolve, globalThis.monaco),
          (error) => fail(`Monaco Editor 로딩 실패: ${failureOf(error).text}`),
        );
      } catch (error) {
        fail(`Monaco Editor 로딩 실패: ${failureOf(error).text}`);
      }
    };
    script.onerror = () => fail('Monaco loader script 로드 실패');
    document.body.append(script);
  });
}
