// @ts-check
// The plain text area that stands in for the code editor: on touch screens up
// to 1080 px wide, and whenever the code editor cannot be loaded. One element
// serves every file; showing another file replaces its text and its handler.
import { editorState } from './state.js';
import { textAreaPosition, textAreaScrollTop } from './position.js';

const WRAP_QUERY = '(pointer: coarse) and (max-width: 1080px)';
// Used when the computed line height cannot be read (e.g. "normal").
const FALLBACK_LINE_HEIGHT = 24;

// Returns the text area, creating it in the host (emptied first) on the first
// call. Input goes to the current change handler; Ctrl+S or Cmd+S saves
// instead of opening the browser's save dialog.
/**
 * @param {HTMLElement} host
 * @param {(() => void) | null} [save]
 * @returns {HTMLTextAreaElement}
 */
export function createBasicEditor(host, save = null) {
  if (editorState.textArea) return editorState.textArea;
  const area = document.createElement('textarea');
  area.className = 'basic-code-editor';
  area.setAttribute('aria-label', '코드 편집기');
  area.setAttribute('spellcheck', 'false');
  area.setAttribute('autocomplete', 'off');
  area.setAttribute('autocapitalize', 'off');
  if (window.matchMedia(WRAP_QUERY).matches) {
    area.setAttribute('wrap', 'soft');
    area.classList.add('basic-code-editor-wrap');
  } else {
    area.setAttribute('wrap', 'off');
  }
  area.addEventListener('input', () => editorState.textChangeHandler?.(area.value));
  area.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || String(event.key).toLowerCase() !== 's') return;
    event.preventDefault();
    save?.();
  });
  host.replaceChildren(area);
  editorState.textArea = area;
  return area;
}

// Setting the value programmatically fires no input event, so showing a file
// never counts as an edit.
/**
 * @param {HTMLTextAreaElement} area
 * @param {string} text
 * @param {((text: string) => void) | null} onChange
 */
export function showInTextArea(area, text, onChange) {
  editorState.textChangeHandler = onChange ?? null;
  if (area.value !== text) area.value = text;
  area.focus();
}

/**
 * @param {HTMLTextAreaElement} area
 * @param {'undo' | 'redo'} step
 * @returns {boolean}
 */
export function textAreaHistoryStep(area, step) {
  area.focus();
  return document.execCommand(step);
}

/**
 * @param {HTMLTextAreaElement} area
 * @param {unknown} line
 * @param {unknown} column
 */
export function goToTextAreaPosition(area, line, column) {
  const target = textAreaPosition(area.value, line, column);
  area.focus();
  area.setSelectionRange(target.offset, target.offset);
  const lineHeight = Number.parseFloat(window.getComputedStyle(area).lineHeight);
  area.scrollTop = textAreaScrollTop(target.line, Number.isFinite(lineHeight) ? lineHeight : FALLBACK_LINE_HEIGHT);
  return true;
}
