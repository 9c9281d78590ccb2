// The recent-projects list of the home view: every remembered project, newest
// first, reopened with one press. Removing a card forgets the record only; a
// folder on disk and the project's backups stay.
import { openFile, openPreferredFile } from './editor.js';
import { forgetRecentProject, listRecentProjects, rememberFolderProject } from './database.js';
import { renderPreview } from './preview.js';
import { reloadProjectFiles, resetEditingState, useBrowserProject, useFolder } from './project.js';
import { recentCardHtml } from './recent-card.js';
import { showView } from './screens.js';
import { setProjectFiles, state } from './state.js';
import { setProjectTitle } from './storage.js';
import { setSyncBadge } from './sync-badge.js';

const EMPTY_TEXT =
  '최근에 연 프로젝트가 아직 없어요. 위에서 새 프로젝트를 만들거나 기존 프로젝트 폴더를 열어 보세요.';

function removeQuestion(record) {
  if (record.kind === 'browser') {
    return `"${record.name}" 프로젝트를 이 브라우저에서 삭제할까요?\n\n실제 폴더에 연결된 프로젝트가 아니므로 브라우저 저장 내용이 삭제됩니다. 필요한 경우 먼저 ZIP으로 내려받아 주세요.`;
  }
  return `"${record.name}" 프로젝트를 최근 프로젝트 목록에서 제거할까요? (실제 컴퓨터 폴더는 삭제되지 않습니다)`;
}

// Redraws can overlap (start-up and the home view both draw); only the
// latest one fills the list.
let drawGeneration = 0;

export async function renderRecentProjects() {
  const list = document.getElementById('recent-list');
  if (!list) return;
  const generation = ++drawGeneration;
  list.replaceChildren();
  const records = await listRecentProjects();
  if (generation !== drawGeneration) return;
  if (records.length === 0) {
    const empty = document.createElement('p');
    empty.className = 'recent-empty';
    empty.textContent = EMPTY_TEXT;
    list.replaceChildren(empty);
    return;
  }
  list.replaceChildren(
    ...records.map((record) => {
      const card = document.createElement('article');
      card.className = 'recent-card';
      card.dataset.kind = record.kind;
      card.innerHTML = recentCardHtml(record);
      card.querySelector('.recent-open').addEventListener('click', () => openRecentProject(record));
      card.querySelector('.recent-remove').addEventListener('click', (event) => {
        event.stopPropagation();
        if (!window.confirm(removeQuestion(record))) return;
        forgetRecentProject(record.id);
        renderRecentProjects();
      });
      return card;
    }),
  );
}

async function openBrowserRecord(record) {
  useBrowserProject(record.id);
  setProjectFiles(record.files);
  resetEditingState();
  setProjectTitle(record.name);
  showView('workspace');
  await openPreferredFile('index.html');
  await renderPreview();
  setSyncBadge('saved');
}

async function folderPermissionGranted(handle) {
  const descriptor = { mode: 'readwrite' };
  if ((await handle.queryPermission(descriptor)) === 'granted') return true;
  return (await handle.requestPermission(descriptor)) === 'granted';
}

async function openFolderRecord(record) {
  try {
    if (!(await folderPermissionGranted(record.handle))) {
      window.alert('컴퓨터의 프로젝트 파일을 읽고 저장하려면 폴더 접근 권한을 허용해야 합니다.');
      return;
    }
    useFolder(record.handle);
    resetEditingState();
    setProjectTitle(record.name);
    showView('workspace');
    await reloadProjectFiles();
    const paths = Object.keys(state.projectFiles);
    const first = 'index.html' in state.projectFiles ? 'index.html' : paths[0];
    if (first) await openFile(first);
    else await openPreferredFile('index.html');
    await renderPreview();
    rememberFolderProject(record.name, record.handle);
  } catch (error) {
    console.error('최근 폴더 복구 실패:', error);
    window.alert('이전 프로젝트 폴더를 열 수 없습니다. 컴퓨터에서 폴더가 이동되었거나 삭제되었는지 확인해 보세요.');
    forgetRecentProject(record.name);
    renderRecentProjects();
  }
}

export async function openRecentProject(record) {
  if (record.kind === 'browser') await openBrowserRecord(record);
  else await openFolderRecord(record);
}
