// @ts-check
// The sync badge of the workspace header: whether the open file's changes
// have reached the project's storage.
import { state } from './state.js';
import { uiText } from './texts.js';

/** @type {Record<string, [colour: string, textKey: string]>} */
const BROWSER_PROJECT = {
  saving: ['blue', 'sync_browser_saving'],
  unsaved: ['orange', 'sync_browser_unsaved'],
  error: ['red', 'sync_error'],
  quota: ['red', 'sync_error_quota'],
  readonly: ['orange', 'sync_browser_readonly'],
  saved: ['green', 'sync_browser_saved'],
  none: ['green', 'sync_browser_saved'],
};
/** @type {Record<string, [colour: string, textKey: string]>} */
const FOLDER = {
  saved: ['green', 'sync_saved'],
  unsaved: ['orange', 'sync_unsaved'],
  saving: ['blue', 'sync_saving'],
  error: ['red', 'sync_error'],
  none: ['green', 'sync_ready'],
};
const BROWSER_PROJECT_TITLE =
  '이 프로젝트는 현재 브라우저 안에 저장됩니다. 브라우저 데이터를 지우거나 기기를 바꾸기 전 ZIP으로 보관하세요.';
const NO_PROJECT_TITLE =
  '이 브라우저에서는 파일을 컴퓨터 폴더에 바로 저장할 수 없습니다. ZIP 압축으로 파일을 내려받아 보관해 주세요.';

// The colour, text key and tooltip of a state in the current mode. An error
// may name its cause's text key (storage/save-failure.js) in place of the default.
/**
 * @param {string} mode the storage mode
 * @param {string} syncState
 * @param {string} [errorKey]
 * @returns {[colour: string, textKey: string, tooltip: string]}
 */
export function syncBadgeLook(mode, syncState, errorKey) {
  const key = BROWSER_PROJECT[syncState] ? syncState : 'none';
  /** @type {[string, string]} */
  let look;
  if (mode === 'browserProject') look = BROWSER_PROJECT[key];
  else if (mode === 'folder' || mode === 'nativeFolder') look = FOLDER[FOLDER[syncState] ? syncState : 'none'];
  else return ['orange', 'sync_browser', NO_PROJECT_TITLE];
  const [colour, textKey] = look;
  return [colour, key === 'error' && errorKey ? errorKey : textKey, mode === 'browserProject' ? BROWSER_PROJECT_TITLE : ''];
}

// state: 'saving', 'saved', 'unsaved', 'error', or none for the mode's idle
// look; a browser project also has 'quota' (the storage is full) and
// 'readonly' (another tab holds the project).
/**
 * @param {'saving' | 'saved' | 'unsaved' | 'error' | 'quota' | 'readonly' | 'none'} [syncState]
 * @param {string} [errorKey] the text key of an error's cause
 */
export function setSyncBadge(syncState = 'none', errorKey) {
  const badge = document.getElementById('sync-status');
  if (!badge) return;
  const [colour, textKey, title] = syncBadgeLook(state.storageMode, syncState, errorKey);
  badge.className = `status-badge ${colour}`;
  badge.dataset.state = syncState || 'none';
  badge.title = title;
  const dot = document.createElement('span');
  dot.className = `status-dot ${colour}`;
  const text = document.createElement('span');
  text.className = 'status-text';
  text.textContent = uiText(textKey);
  badge.replaceChildren(dot, text);
}
