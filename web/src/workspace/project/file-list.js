// @ts-check
// The file list of the sidebar: one button per project file, the open one
// marked; an empty project offers the starter files. Drawing only: the
// page script wires the list's clicks to the file operations
// (fileListClickTarget), so the list sits below them.
import { escapeHtml } from '../../site/escape.js';
import { extensionLabel, fileKindLabel } from '../kinds.js';
import { sortFileNames } from '../names.js';
import { state } from '../state.js';

export const EMPTY_LIST_BUTTON_ID = 'btn-empty-create-starter';

const OPEN_MARK = '<span class="file-open-mark">현재 열림</span>';

function fileItem(path) {
  const open = path === state.openFilePath;
  const item = document.createElement('button');
  item.type = 'button';
  item.className = open ? 'file-item active' : 'file-item';
  item.dataset.path = path;
  const name = escapeHtml(path);
  item.innerHTML = `
    <span class="file-kind">${escapeHtml(fileKindLabel(path))}</span>
    <span class="file-main">
      <span class="file-name" title="${name}">${name}</span>
      <span class="file-ext-row">확장자 <span class="file-ext-badge">${escapeHtml(extensionLabel(path))}</span>${
        open ? OPEN_MARK : ''
      }</span>
    </span>`;
  return item;
}

// Marks an item of the list as the open file, or as not open.
/**
 * @param {Element} item
 * @param {boolean} open
 */
function markOpen(item, open) {
  if (item.classList.contains('active') === open) return;
  item.classList.toggle('active', open);
  if (open) item.querySelector('.file-ext-row')?.insertAdjacentHTML('beforeend', OPEN_MARK);
  else item.querySelector('.file-open-mark')?.remove();
}

// What the list shows now: the project's paths in the files map's order, the
// same sorted, and the item of each. The list is drawn twice at every switch
// (after the re-read and as the file opens); a project of thousands of files
// keeps its paths, and sorting them by the Korean collation each time cost
// more than the rest of the list's work.
/** @type {{ list: Element, keys: string[], items: Map<string, Element> } | null} */
let drawn = null;

/**
 * @param {string[]} a
 * @param {string[]} b
 */
function samePaths(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// The items still on screen as last drawn, or null when the list was drawn
// for other paths, or emptied or refilled since.
/**
 * @param {Element} list
 * @param {string[]} keys
 */
function itemsShowing(list, keys) {
  if (!drawn || drawn.list !== list || !samePaths(drawn.keys, keys)) return null;
  if (list.childElementCount !== drawn.items.size) return null;
  for (const item of drawn.items.values()) if (item.parentElement !== list) return null;
  return drawn.items;
}

export function renderFileList() {
  const list = document.getElementById('file-list');
  if (!list) return;
  const keys = Object.keys(state.projectFiles);
  const showing = itemsShowing(list, keys);
  if (showing) {
    for (const [path, item] of showing) markOpen(item, path === state.openFilePath);
    return;
  }
  drawn = null;
  const paths = sortFileNames(keys);
  if (paths.length === 0) {
    const empty = document.createElement('div');
    empty.className = 'file-list-empty';
    const text = document.createElement('p');
    text.textContent = '아직 파일이 없습니다.';
    const button = document.createElement('button');
    button.type = 'button';
    button.id = EMPTY_LIST_BUTTON_ID;
    button.className = 'btn btn-primary btn-sm';
    button.textContent = '시작 파일 만들기';
    empty.append(text, button);
    list.replaceChildren(empty);
    return;
  }
  // The list is drawn after every re-read and every file opened: when it
  // shows these files already, only the open mark moves, so that a project
  // of thousands of files is not drawn anew at each switch.
  const shown = /** @type {HTMLElement[]} */ ([...list.querySelectorAll(':scope > .file-item')]);
  const same = shown.length === paths.length && paths.every((path, i) => shown[i].dataset.path === path);
  if (same) for (const item of shown) markOpen(item, item.dataset.path === state.openFilePath);
  const items = same ? shown : paths.map(fileItem);
  if (!same) list.replaceChildren(...items);
  drawn = { list, keys, items: new Map(paths.map((path, i) => [path, items[i]])) };
}

// What a click inside the list pressed: {path} for a file, {starter: true}
// for the empty list's starter button, or null.
/**
 * @param {Event} event
 * @returns {{ path: string } | { starter: true } | null}
 */
export function fileListClickTarget(event) {
  const target = event.target instanceof Element ? event.target : null;
  if (target?.closest(`#${EMPTY_LIST_BUTTON_ID}`)) return { starter: true };
  const item = /** @type {HTMLElement | null | undefined} */ (target?.closest('.file-item'));
  return item ? { path: item.dataset.path } : null;
}
