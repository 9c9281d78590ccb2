// @ts-check
// The archive part (archive/): a project coming in as a ZIP or as chosen
// files (import-read.js, under the rules and limits of import-rules.js, the
// entry count read first by end-record.js), going out as a ZIP (export.js),
// and the three backup slots kept in the page's database (backup.js). It
// may use the project's storage, editor, preview and project parts and the
// shared helpers at the workspace's top; the import flow itself (import.js)
// sits above it, with the other flows.
//
// The archive library, loaded on the first import or export only: it is a
// chunk of its own that the pages do not need until then.
import { state } from '../state.js';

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
