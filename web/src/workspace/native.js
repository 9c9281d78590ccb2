// @ts-check
// The page's side of the desktop bridge: the native commands and the
// shell's folder picker, reached through the shell's page-side modules.
// Every caller runs only inside the desktop app (isDesktopApp). A rejected
// command gives a plain string, the native side's message; the pupil reads
// it as native/failure.js's failureOf gives it.
import { folderDisplayName } from './paths.js';

// The module loader keeps both modules after the first load.
/**
 * @returns {Promise<{ invoke: (command: string, args?: object) => Promise<any>, open: (options?: object) => Promise<any> }>}
 */
export async function loadNativeApi() {
  const [core, dialog] = await Promise.all([import('../native/core.js'), import('../native/dialog.js')]);
  return { invoke: core.invoke, open: dialog.open };
}

/**
 * @param {string} command
 * @param {object} [args]
 * @returns {Promise<any>} the command's JSON result; rejects with the message string
 */
export async function invokeNative(command, args) {
  const { invoke } = await loadNativeApi();
  return invoke(command, args);
}

// The chosen folder as {path, name}, or null when the pupil cancelled.
/**
 * @param {string} title
 * @returns {Promise<{ path: string, name: string } | null>}
 */
export async function pickNativeFolder(title) {
  const { open } = await loadNativeApi();
  let chosen = await open({ directory: true, multiple: false, title });
  if (Array.isArray(chosen)) chosen = chosen[0];
  if (!chosen) return null;
  const path = String(chosen);
  return { path, name: folderDisplayName(path) };
}
