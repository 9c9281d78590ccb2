// The file list of the sidebar: one button per project file, the open one
// marked; an empty project offers the starter files.
import { openFile } from './editor.js';
import { escapeHtml } from './escape.js';
import { createStarterFiles, saveOpenFile } from './files.js';
import { extensionLabel, fileKindLabel } from './kinds.js';
import { isCompactLayout, showMobilePanel } from './layout.js';
import { askStarterFiles } from './modals.js';
import { sortFileNames } from './names.js';
import { state } from './state.js';

async function chooseFile(path) {
  if (path === state.openFilePath) return;
  if (state.hasUnsavedChanges) {
    const save = window.confirm(
      `"${state.openFilePath}" 파일에 저장되지 않은 변경 사항이 있습니다. 저장하고 다른 파일을 열까요?`,
    );
    if (!save || !(await saveOpenFile())) return;
  }
  await openFile(path);
  if (isCompactLayout()) showMobilePanel('code', { skipHistory: true });
}

async function createStarterFromEmptyList() {
  const files = await askStarterFiles();
  if (files) await createStarterFiles(files);
}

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
        open ? '<span class="file-open-mark">현재 열림</span>' : ''
      }</span>
    </span>`;
  item.addEventListener('click', () => chooseFile(path));
  return item;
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
    button.id = 'btn-empty-create-starter';
    button.className = 'btn btn-primary btn-sm';
    button.textContent = '시작 파일 만들기';
    button.addEventListener('click', createStarterFromEmptyList);
    empty.append(text, button);
    list.replaceChildren(empty);
    return;
  }
  list.replaceChildren(...paths.map(fileItem));
}
