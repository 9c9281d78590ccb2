// @ts-check
// The program's copy of a desktop project's unsaved text (drafts): every
// change the pupil types is sent to the program, which keeps it in memory and
// in a file of its own, so that a reload, a crash or a close that the page
// cannot answer loses nothing. A saved file's draft is dropped. The changes
// of a burst of typing travel together, at most one call per interval.
import { invokeNative } from '../native.js';
import { state } from '../state.js';

// The shortest time between two calls of the mirror: typing changes the text
// many times a second, and each call rewrites the program's drafts file, so
// the changes of this long travel in one call. Also the most typed text a
// crash of the page's process can take with it.
export const DRAFT_MIRROR_INTERVAL_MS = 500;

/**
 * How the mirror sends: tests give a short interval and a recording invoke.
 * @typedef {{ intervalMs?: number, invoke?: (command: string, args: object) => Promise<any> }} MirrorOptions
 */

// A short fingerprint of a text (two 32-bit FNV-1a hashes over the UTF-16
// units, with the length): enough to tell whether a file changed on disk
// since a draft was typed over it, without keeping the whole saved text.
/** @param {string} text */
export function textFingerprint(text) {
  let a = 0x811c9dc5;
  let b = 0x01000193 ^ text.length;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    a = Math.imul(a ^ unit, 0x01000193);
    b = Math.imul(b ^ unit ^ (i & 0xff), 0x01000193) ^ (b >>> 15);
  }
  return `${text.length}:${(a >>> 0).toString(16)}${(b >>> 0).toString(16)}`;
}

/**
 * @param {string} folder
 * @returns {Map<string, { content: string, base: string } | null>}
 */
function pendingOf(folder) {
  let changes = state.draftChanges.get(folder);
  if (!changes) {
    changes = new Map();
    state.draftChanges.set(folder, changes);
  }
  return changes;
}

// The files' texts as read from disk: the bases of the drafts typed next.
/** @param {Record<string, string | Blob>} files */
export function noteSavedTexts(files) {
  state.savedFingerprints = new Map();
  for (const [path, value] of Object.entries(files)) {
    if (typeof value === 'string') state.savedFingerprints.set(path, textFingerprint(value));
  }
}

// The unsaved text of path in the open project, to be sent with the next call.
/**
 * @param {string} folder the project folder
 * @param {string} path
 * @param {string} text
 * @param {MirrorOptions} [options]
 */
export function keepDraft(folder, path, text, options = {}) {
  state.draftTexts.set(path, text);
  pendingOf(folder).set(path, { content: text, base: state.savedFingerprints.get(path) ?? '' });
  scheduleDraftSend(options);
}

// Path's text is on disk now (saved, restored from a backup) or given up: its
// draft goes. text is what the file holds, when known.
/**
 * @param {string} folder
 * @param {string} path
 * @param {string | null} text
 * @param {MirrorOptions} [options]
 */
export function dropDraft(folder, path, text, options = {}) {
  state.draftTexts.delete(path);
  if (text === null) state.savedFingerprints.delete(path);
  else state.savedFingerprints.set(path, textFingerprint(text));
  pendingOf(folder).set(path, null);
  scheduleDraftSend(options);
}

/** @param {MirrorOptions} options */
function scheduleDraftSend(options) {
  if (state.draftTimer !== null) return;
  const { intervalMs = DRAFT_MIRROR_INTERVAL_MS } = options;
  const wait = Math.max(0, state.draftLastSentAt + intervalMs - Date.now());
  state.draftTimer = setTimeout(() => {
    state.draftTimer = null;
    void sendDrafts(options);
  }, wait);
}

// Sends every pending change now, one call per project folder; resolves once
// the program has them. A call still on its way is waited for first, so the
// program receives the changes in the order they were made.
/**
 * @param {MirrorOptions} [options]
 * @returns {Promise<void>}
 */
export async function sendDrafts(options = {}) {
  const { invoke = invokeNative } = options;
  if (state.draftTimer !== null) {
    clearTimeout(state.draftTimer);
    state.draftTimer = null;
  }
  const before = state.draftSending;
  const sending = (async () => {
    if (before) await before;
    const batches = [...state.draftChanges];
    state.draftChanges = new Map();
    state.draftLastSentAt = Date.now();
    for (const [folder, changes] of batches) {
      if (changes.size === 0) continue;
      try {
        await invoke('keep_project_drafts', { folderPath: folder, changes: Object.fromEntries(changes) });
      } catch (error) {
        // The program keeps what it was sent in memory even when its drafts
        // file cannot be written; the page's own text is untouched either way.
        console.warn('저장하지 않은 내용 보관 실패:', error);
      }
    }
  })();
  state.draftSending = sending;
  await sending;
  if (state.draftSending === sending) state.draftSending = null;
  // Changes made while this call was on its way wait their interval.
  if (state.draftChanges.size > 0) scheduleDraftSend(options);
}

// The drafts the program keeps of folder's files: [{ filePath, content, base }].
/**
 * @param {string} folder
 * @param {MirrorOptions} [options]
 * @returns {Promise<Array<{ filePath: string, content: string, base: string }>>}
 */
export async function programDrafts(folder, options = {}) {
  const { invoke = invokeNative } = options;
  await sendDrafts(options);
  const drafts = await invoke('keep_project_drafts', { folderPath: folder, changes: {} });
  return Array.isArray(drafts) ? drafts : [];
}

// The pupil gave up these drafts: the files keep what is on disk.
/**
 * @param {string} folder
 * @param {string[]} paths
 * @param {MirrorOptions} [options]
 */
export function forgetDrafts(folder, paths, options = {}) {
  for (const path of paths) {
    state.draftTexts.delete(path);
    pendingOf(folder).set(path, null);
  }
  if (paths.length > 0) scheduleDraftSend(options);
}

// A project opens: the next read of its folder starts its drafts afresh, so
// that drafts restored in an earlier opening are offered again.
export function restartDrafts() {
  state.draftsFolder = '';
}

// The files map of a fresh read of folder, with the drafts of that folder
// still on top: a re-read after a create or a delete does not undo them.
/**
 * @param {string} folder
 * @param {Record<string, string | Blob>} files
 */
export function withDrafts(folder, files) {
  noteSavedTexts(files);
  if (state.draftsFolder !== folder) {
    state.draftTexts = new Map();
    state.draftsFolder = folder;
  }
  for (const [path, text] of state.draftTexts) files[path] = text;
  return files;
}
