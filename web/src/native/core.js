// @ts-check
// The page's way to the desktop program's commands. Loaded by dynamic import, only in
// the desktop app (where the program injects window.__OVELIN__ into the top frame).
// Every rejection is a plain string: the command's own message, never an Error.

function messageOf(error) {
  if (typeof error === 'string') return error;
  if (error !== null && typeof error === 'object' && 'message' in error) return String(error.message);
  return String(error);
}

function desktopCore() {
  const api = globalThis.__OVELIN__;
  if (api && api.core && typeof api.core.invoke === 'function') return api.core;
  const internals = globalThis.__OVELIN_INTERNALS__;
  if (internals && typeof internals.invoke === 'function') return internals;
  return null;
}

// Calls a command with its arguments object and resolves with the decoded JSON result.
export async function invoke(command, args = {}) {
  const core = desktopCore();
  if (!core) throw '데스크톱 앱에서만 사용할 수 있는 기능입니다.';
  try {
    return await core.invoke(command, args);
  } catch (error) {
    throw messageOf(error);
  }
}

export { messageOf };
