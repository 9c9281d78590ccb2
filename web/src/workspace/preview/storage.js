// @ts-check
// localStorage and sessionStorage of the browser preview's pages. A frame
// sandboxed with scripts only has an opaque origin, whose storage throws
// SecurityError at the first touch: a page that keeps its list there
// stopped. The page's runtime (preview/runtime.js) gives it two Storage
// objects of the project's own instead (preview/storage-runtime.js). The
// frame is built anew at every edit, so each render is given the areas'
// contents in its text and has them at once; the page's writes come back
// to the workspace by message.
// The workspace keeps the open project's areas: sessionStorage for the tab
// (in the site's own sessionStorage, so a reload keeps it), localStorage
// also between visits (preview/storage-store.js). Every page of the project
// shares them, as the pages of one server would.
import { PREVIEW_STORAGE_LIMIT } from './storage-runtime.js';
import { readStoredArea, writeStoredArea } from './storage-store.js';
import { state } from '../state.js';
import { hasOpenProject, projectStorage } from '../storage/storage.js';

// How long writes gather before the areas are stored: a page that writes
// in a loop is stored once, not once a write.
export const PREVIEW_STORAGE_SAVE_DELAY_MS = 200;

// The site's sessionStorage key of one project's sessionStorage.
const SESSION_PREFIX = 'ovelin-preview-session:';

const AREAS = ['local', 'session'];

/**
 * The open project's areas (state.previewStorage): `local` is null while it
 * is still read from the database.
 * @typedef {object} PreviewAreas
 * @property {string} key the project's key ('' for none: kept in memory only)
 * @property {Record<string, string> | null} local
 * @property {Record<string, string>} session
 * @property {{ local: number, session: number }} used code units held by each area
 * @property {(() => void) | null} whenRead the render waiting for `local`
 * @property {Set<'local' | 'session'>} unsaved areas written since they were last stored
 * @property {ReturnType<typeof setTimeout> | null} saveTimer
 */

// The key of the open project's storage: its kind and the key its backups
// are kept under, so a browser project and a folder of the same name differ.
// A storage chosen for a project that is not open yet (or no longer) has no
// key to give: a folder's handle is set only once it has been read.
/** @returns {string} */
function openProjectKey() {
  return hasOpenProject() ? `${projectStorage().mode}:${projectStorage().backupKey()}` : '';
}

/**
 * @param {Record<string, string>} items
 * @returns {number}
 */
function unitsOf(items) {
  let units = 0;
  for (const [key, value] of Object.entries(items)) units += key.length + value.length;
  return units;
}

/**
 * @param {unknown} value
 * @returns {Record<string, string>}
 */
function itemsOf(value) {
  // Without a prototype, a key such as "__proto__" is an item like any other.
  /** @type {Record<string, string>} */
  const items = Object.create(null);
  if (value && typeof value === 'object') {
    for (const [key, item] of Object.entries(value)) if (typeof item === 'string') items[key] = item;
  }
  return items;
}

/**
 * @param {string} key
 * @returns {Record<string, string>}
 */
function readSession(key) {
  if (!key) return {};
  try {
    return itemsOf(JSON.parse(sessionStorage.getItem(SESSION_PREFIX + key) ?? '{}'));
  } catch {
    return {};
  }
}

/**
 * @param {PreviewAreas} areas
 * @returns {void}
 */
function saveNow(areas) {
  clearTimeout(areas.saveTimer ?? undefined);
  areas.saveTimer = null;
  removeEventListener('pagehide', savePreviewStorageNow);
  if (!areas.key) return;
  if (areas.unsaved.has('session')) {
    try {
      sessionStorage.setItem(SESSION_PREFIX + areas.key, JSON.stringify(areas.session));
    } catch (error) {
      console.warn('미리보기 페이지의 sessionStorage를 저장하지 못했습니다.', error);
    }
  }
  if (areas.unsaved.has('local') && areas.local) void writeStoredArea(areas.key, areas.local);
  areas.unsaved.clear();
}

/**
 * @param {PreviewAreas} areas
 * @param {number} delayMs
 * @returns {void}
 */
function scheduleSave(areas, delayMs) {
  if (areas.saveTimer !== null) return;
  areas.saveTimer = setTimeout(() => saveNow(areas), delayMs);
  // A reload within the delay keeps the writes too.
  addEventListener('pagehide', savePreviewStorageNow);
}

// The open project's areas, taken over from another project's (whose
// unsaved writes are stored first).
/** @returns {PreviewAreas} */
function openAreas() {
  const key = openProjectKey();
  const held = state.previewStorage;
  if (held && held.key === key) return held;
  if (held) saveNow(held);
  const session = readSession(key);
  /** @type {PreviewAreas} */
  const areas = { key, local: key ? null : itemsOf(null), session, used: { local: 0, session: unitsOf(session) }, whenRead: null, unsaved: new Set(), saveTimer: null };
  state.previewStorage = areas;
  if (key) {
    void readStoredArea(key).then((stored) => {
      const items = itemsOf(stored);
      areas.local = items;
      areas.used.local = unitsOf(items);
      const render = areas.whenRead;
      areas.whenRead = null;
      if (render && state.previewStorage === areas) render();
    });
  }
  return areas;
}

// The contents a render gives its page, or null while the open project's
// localStorage is still read; `whenRead` then runs once it has been (only
// the latest one asked for).
/**
 * @param {() => void} whenRead
 * @returns {{ local: Record<string, string>, session: Record<string, string> } | null}
 */
export function previewStorageContents(whenRead) {
  const areas = openAreas();
  if (!areas.local) {
    areas.whenRead = whenRead;
    return null;
  }
  return { local: areas.local, session: areas.session };
}

// Takes one write of the page into the open project's areas. The page
// checked it against the limit; one that would pass it all the same (a
// page posting writes of its own making) is dropped.
/**
 * @param {{ area?: unknown, op?: unknown, key?: unknown, value?: unknown }} data
 * @param {number} [limit]
 * @param {number} [delayMs]
 * @returns {void}
 */
export function takePreviewStorageWrite(data, limit = PREVIEW_STORAGE_LIMIT, delayMs = PREVIEW_STORAGE_SAVE_DELAY_MS) {
  const areas = state.previewStorage;
  const area = /** @type {'local' | 'session'} */ (data.area);
  if (!areas || !AREAS.includes(area)) return;
  const items = areas[area];
  if (!items) return;
  if (data.op === 'clear') {
    for (const key of Object.keys(items)) delete items[key];
    areas.used[area] = 0;
  } else if (data.op === 'remove' && typeof data.key === 'string') {
    if (!Object.hasOwn(items, data.key)) return;
    areas.used[area] -= data.key.length + items[data.key].length;
    delete items[data.key];
  } else if (data.op === 'set' && typeof data.key === 'string' && typeof data.value === 'string') {
    const before = Object.hasOwn(items, data.key) ? data.key.length + items[data.key].length : 0;
    const used = areas.used[area] - before + data.key.length + data.value.length;
    if (used > limit) return;
    items[data.key] = data.value;
    areas.used[area] = used;
  } else {
    return;
  }
  areas.unsaved.add(area);
  scheduleSave(areas, delayMs);
}

// Stores what is unsaved at once.
/** @returns {void} */
function savePreviewStorageNow() {
  if (state.previewStorage) saveNow(state.previewStorage);
}
