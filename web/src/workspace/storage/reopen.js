// @ts-check
// What the editor needs to open the desktop project again once the program has loaded
// the editor anew, its page having hung (a pupil's script that never yields) or its web
// process having ended. The program says which in the address it loads (`reopened=hang`
// or `reopened=crash`); the project folder is remembered here each time one opens, in
// localStorage, which outlives the page's process.

const OPEN_FOLDER_KEY = 'ovelin-open-native-folder';

/** @param {string} path the desktop project folder that opens */
export function rememberOpenFolder(path) {
  try {
    localStorage.setItem(OPEN_FOLDER_KEY, path);
  } catch {
    // Without storage the project is opened again by hand, as before.
  }
}

/**
 * Why the program loaded the editor again, read once: the address loses its mark, so
 * that a later reload of the pupil's own is an ordinary start.
 * @returns {'hang' | 'crash' | null}
 */
export function takeReopenCause() {
  const params = new URLSearchParams(location.search);
  const cause = params.get('reopened');
  if (cause === null) return null;
  params.delete('reopened');
  const search = params.toString();
  history.replaceState(history.state, '', `${location.pathname}${search ? `?${search}` : ''}${location.hash}`);
  return cause === 'hang' || cause === 'crash' ? cause : null;
}

/** @returns {string} the desktop project folder opened last, or '' */
export function lastOpenFolder() {
  try {
    return localStorage.getItem(OPEN_FOLDER_KEY) ?? '';
  } catch {
    return '';
  }
}
