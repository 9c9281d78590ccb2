// @ts-check
// The archive library, loaded on the first import or export only: it is a
// chunk of its own that the pages do not need until then.
import { state } from './state.js';

// Resolves with the library's constructor. A failed load is forgotten, so
// the next call tries again; the failure reaches the caller.
/**
 * @param {() => Promise<any>} [load] the import of the library (tests pass their own)
 * @returns {Promise<any>}
 */
export function loadJsZip(load = () => import('jszip')) {
  if (!state.zipLibrary) {
    state.zipLibrary = load().then(
      (module) => module.default ?? module,
      (error) => {
        state.zipLibrary = null;
        throw error;
      },
    );
  }
  return state.zipLibrary;
}
