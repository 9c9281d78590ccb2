// Loads the code editor (monaco-editor's AMD build) from the front-end's own
// origin. The build copies the package's min/vs folder to monaco/vs beside the
// pages (plugins/monaco.js), so the editor needs no network and works offline.

// The folder min/vs of monaco-editor 0.45.0 as the build serves it, resolved
// against this page's address (no trailing slash).
export const MONACO_BASE_URL = new URL('./monaco/vs', document.baseURI).href;

// The longest wait for the editor before the workspace falls back to the plain
// text area. A loader that never answers must not leave the editor area empty.
export const MONACO_LOAD_TIMEOUT_MS = 10_000;

function errorText(error) {
  if (error instanceof Error) return error.message;
  if (error && typeof error.message === 'string') return error.message;
  return String(error);
}

// Resolves with the editor namespace (the global `monaco`). Rejects when the
// loader script fails, when the loader reports an error, or when the whole
// load takes longer than MONACO_LOAD_TIMEOUT_MS; a late answer is ignored.
export function loadMonaco() {
  if (globalThis.monaco) return Promise.resolve(globalThis.monaco);
  return new Promise((resolve, reject) => {
    let settled = false;
    let timer = 0;
    const settle = (done, value) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      done(value);
    };
    const fail = (message) => settle(reject, new Error(message));
    timer = setTimeout(
      () => fail(`Monaco Editor 로딩 실패: ${MONACO_LOAD_TIMEOUT_MS / 1000}초 안에 응답이 없습니다.`),
      MONACO_LOAD_TIMEOUT_MS,
    );

    const script = document.createElement('script');
    script.src = `${MONACO_BASE_URL}/loader.js`;
    script.onload = () => {
      if (settled) return;
      try {
        globalThis.require.config({ paths: { vs: MONACO_BASE_URL } });
        globalThis.require(
          ['vs/editor/editor.main'],
          () => settle(resolve, globalThis.monaco),
          (error) => fail(`Monaco Editor 로딩 실패: ${errorText(error)}`),
        );
      } catch (error) {
        fail(`Monaco Editor 로딩 실패: ${errorText(error)}`);
      }
    };
    script.onerror = () => fail('Monaco loader script 로드 실패');
    document.body.append(script);
  });
}
