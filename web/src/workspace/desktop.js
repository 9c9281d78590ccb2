// @ts-check
// Whether the page runs inside the desktop app: the shell injects its
// internal transport and its public interface object before the page's own
// scripts run. Every native operation is reached only when this is true.
/**
 * @returns {boolean}
 */
export function isDesktopApp() {
  return Boolean(globalThis.__OVELIN_INTERNALS__ || globalThis.__OVELIN__);
}
