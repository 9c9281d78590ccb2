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

export function renderFileList() {
  const list = document.getElementById('file-list');
  if (!list) return;
  const paths = sortFileNames(Object.keys(state.projectFiles));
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
  const items = list.querySelectorAll(':scope > .file-item');
  if (items.length === paths.length && paths.every((path, i) => /** @type {HTMLElement} */ (items[i]).dataset.path === path)) {
    for (const item of items) markOpen(item, /** @type {HTMLElement} */ (item).dataset.path === state.openFilePath);
    return;
  }
  list.replaceChildren(...paths.map(fileItem));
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
