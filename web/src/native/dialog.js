// @ts-check
// The desktop program's dialog service. Only `open` (the native file and folder picker)
// is granted to the window; `save`, `message`, `ask` and `confirm` are refused by the
// program, and the page uses the browser's own alert and confirm instead.
// Every rejection is a plain string.
import { messageOf } from './failure.js';

function desktopDialog() {
  const api = globalThis.__OVELIN__;
  return api && api.dialog ? api.dialog : null;
}

/**
 * @param {string} name
 * @param {object} options
 * @returns {Promise<any>}
 */
function call(name, options) {
  const dialog = desktopDialog();
  if (!dialog || typeof dialog[name] !== 'function') {
    return Promise.reject('데스크톱 앱에서만 사용할 수 있는 기능입니다.');
  }
  return Promise.resolve()
    .then(() => dialog[name](options))
    .catch((error) => {
      throw messageOf(error);
    });
}

// Resolves with the chosen path (an array with { multiple: true }), or null on cancel.
/**
 * @param {{ directory?: boolean, multiple?: boolean, title?: string }} [options]
 * @returns {Promise<string | string[] | null>}
 */
export function open(options = {}) {
  return call('open', options);
}

/**
 * @param {object} [options]
 * @returns {Promise<unknown>} the window refuses it
 */
export function save(options = {}) {
  return call('save', options);
}

/**
 * @param {string} text
 * @param {object} [options]
 * @returns {Promise<unknown>} the window refuses it
 */
export function message(text, options = {}) {
  return call('message', { ...options, message: text });
}

/**
 * @param {string} text
 * @param {object} [options]
 * @returns {Promise<unknown>} the window refuses it
 */
export function ask(text, options = {}) {
  return call('ask', { ...options, message: text });
}

/**
 * @param {string} text
 * @param {object} [options]
 * @returns {Promise<unknown>} the window refuses it
 */
export function confirm(text, options = {}) {
  return call('confirm', { ...options, message: text });
}
