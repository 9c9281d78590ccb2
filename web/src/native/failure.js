// @ts-check
// Whatever a call rejects with, as the one thing the page acts on: its kind,
// which callers branch on, and the text the pupil reads. A desktop command
// rejects with a plain string (core.js), the program's message; a browser
// storage with a DOMException by name, or an Error of our own, sometimes
// around the browser's. No caller compares wording: the words are read here
// once, against the program's own texts (failure-texts.js), and nothing
// reaches the pupil as "Error: …" or in the English of our transport.
import { FILE_CHANGED_ON_DISK, FOLDER_NOT_FOUND, NAME_TAKEN, OS_ERROR_CODE_AFTER, OS_ERROR_CODE_BEFORE } from './failure-texts.js';

/**
 * @typedef {'fileChanged' | 'nameTaken' | 'folderNotFound' | 'osError' | 'quota' | 'notFound' | 'notAllowed'
 *   | 'readOnly' | 'typeMismatch' | 'dialogOpen' | 'bridge' | 'other'} FailureKind
 * @typedef {{ kind: FailureKind, text: string, osError?: number }} Failure
 *   osError: the system's code (a Linux errno value), for the kind 'osError'
 */

/** @type {Record<string, FailureKind>} */
const CORE_TEXTS = {
  [FILE_CHANGED_ON_DISK]: 'fileChanged',
  [NAME_TAKEN]: 'nameTaken',
  [FOLDER_NOT_FOUND]: 'folderNotFound',
};

// The browser's messages are English and name no file of the pupil's, so
// each error name the page meets has a sentence of its own.
const NOT_ALLOWED = '브라우저가 이 폴더나 저장 공간을 쓰도록 허락하지 않았습니다.';
/** @type {Record<string, Failure>} */
const BROWSER_ERRORS = {
  QuotaExceededError: { kind: 'quota', text: '저장 공간이 가득 찼습니다.' },
  NotFoundError: { kind: 'notFound', text: '파일이나 폴더를 찾을 수 없습니다. 다른 프로그램이 옮기거나 지웠을 수 있습니다.' },
  NotAllowedError: { kind: 'notAllowed', text: NOT_ALLOWED },
  SecurityError: { kind: 'notAllowed', text: NOT_ALLOWED },
  NoModificationAllowedError: { kind: 'readOnly', text: '읽기 전용이라 바꿀 수 없습니다.' },
  TypeMismatchError: {
    kind: 'typeMismatch',
    text: '파일이 있어야 할 자리에 폴더가 있거나, 폴더가 있어야 할 자리에 파일이 있습니다.',
  },
};

// The shell's refusal of a second picker while one is open
// (src/shell/folder_dialog.cc), which the window tests read as it stands.
const DIALOG_ALREADY_OPEN = 'a dialog is already open';
const DIALOG_OPEN_TEXT = '이미 열려 있는 선택 창이 있습니다. 그 창을 먼저 닫아 주세요.';
// Every other rejection in English is our transport's own (a reply gone or
// damaged on its way, a call the shell refused): nothing the pupil did, and
// nothing a pupil could read.
const BRIDGE_TEXT = '프로그램과 주고받던 내용이 중간에 끊겼습니다. 다시 해 보고, 그래도 안 되면 프로그램을 다시 시작해 주세요.';
const HANGUL = /[\u1100-\u11ff\u3130-\u318f\uac00-\ud7af]/;

// The rejection's own text: a string as it is, an error's message without
// the "Error: " that String() would put before it.
/**
 * @param {unknown} error
 * @returns {string}
 */
export function messageOf(error) {
  if (typeof error === 'string') return error;
  if (error !== null && typeof error === 'object' && 'message' in error) return String(error.message);
  return String(error);
}

/**
 * @param {unknown} error any rejection
 * @returns {Failure}
 */
export function failureOf(error) {
  if (error !== null && typeof error === 'object' && 'name' in error) {
    const known = BROWSER_ERRORS[String(error.name)];
    if (known) return { ...known };
  }
  const text = messageOf(error);
  const found = failureOfText(text, typeof error === 'string');
  if (found) return found;
  // A storage's own error around the browser's: the kind is the cause's,
  // the text our own.
  if (error !== null && typeof error === 'object' && 'cause' in error && error.cause !== error && error.cause !== undefined) {
    const cause = failureOf(error.cause);
    if (cause.kind !== 'other') return { ...cause, text };
  }
  return { kind: 'other', text };
}

/**
 * @param {string} text
 * @param {boolean} fromBridge a plain string, as only the bridge rejects with
 * @returns {Failure | null}
 */
function failureOfText(text, fromBridge) {
  const core = Object.hasOwn(CORE_TEXTS, text) ? CORE_TEXTS[text] : undefined;
  if (core) return { kind: core, text };
  const code = osErrorCode(text);
  if (code !== null) return { kind: 'osError', text, osError: code };
  if (text === DIALOG_ALREADY_OPEN) return { kind: 'dialogOpen', text: DIALOG_OPEN_TEXT };
  if (fromBridge && !HANGUL.test(text)) return { kind: 'bridge', text: BRIDGE_TEXT };
  return null;
}

// The system's code at the very end of the program's message, or null.
/** @param {string} message */
function osErrorCode(message) {
  const start = message.lastIndexOf(OS_ERROR_CODE_BEFORE);
  if (start < 0 || !message.endsWith(OS_ERROR_CODE_AFTER)) return null;
  const digits = message.slice(start + OS_ERROR_CODE_BEFORE.length, message.length - OS_ERROR_CODE_AFTER.length);
  return /^\d+$/.test(digits) ? Number(digits) : null;
}
