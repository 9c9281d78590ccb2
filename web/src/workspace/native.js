// The page's side of the desktop app: the eight native commands and the
// shell's folder picker, reached through the shell's page-side modules.
// Every caller runs only inside the desktop app (isDesktopApp). A rejected
// command gives a plain string, the native side's message; String() turns
// any rejection into text without assuming more.
import { filesFromListing } from './decode.js';
import { isDesktopApp } from './desktop.js';
import { askStarterFiles } from './modals.js';
import { folderDisplayName } from './paths.js';
import { renderPreview } from './preview.js';
import { reloadProjectFiles } from './project.js';
import { state } from './state.js';
import { projectTitle } from './storage.js';

// The module loader keeps both modules after the first load.
export async function loadNativeApi() {
  const [core, dialog] = await Promise.all([import('../native/core.js'), import('../native/dialog.js')]);
  return { invoke: core.invoke, open: dialog.open };
}

export async function invokeNative(command, args) {
  const { invoke } = await loadNativeApi();
  return invoke(command, args);
}

export function errorText(error) {
  return String(error);
}

// The chosen folder as {path, name}, or null when the pupil cancelled.
export async function pickNativeFolder(title) {
  const { open } = await loadNativeApi();
  let chosen = await open({ directory: true, multiple: false, title });
  if (Array.isArray(chosen)) chosen = chosen[0];
  if (!chosen) return null;
  const path = String(chosen);
  return { path, name: folderDisplayName(path) };
}

// Replaces the files map only when the listing succeeded.
export async function loadNativeProjectFiles() {
  const entries = await invokeNative('list_project_files', { folderPath: state.nativeFolderPath });
  state.projectFiles = filesFromListing(entries);
}

// Makes sure the folder has an index.html before it is served. Returns
// false when the pupil declined to create one.
export async function ensureIndexForServer(folderPath) {
  const entries = await invokeNative('list_project_files', { folderPath });
  const listed = new Set(entries.map((entry) => entry.path));
  if (listed.has('index.html')) return true;
  const files = await askStarterFiles(
    '선택한 폴더에 index.html이 없습니다. localhost로 열 수 있도록 index.html 파일을 만들까요?',
  );
  if (!files) return false;
  for (const name of Object.keys(files)) {
    if (!listed.has(name)) await invokeNative('write_project_file', { folderPath, filePath: name, content: '' });
  }
  await reloadProjectFiles();
  return true;
}

function setAddress(text) {
  const address = document.getElementById('preview-address');
  if (address) address.value = text;
}

// "브라우저로 열기": serves the project folder on localhost; the native side
// opens the system browser itself. What is saved on disk is what it shows.
export async function openInBrowser() {
  if (!isDesktopApp()) return false;
  const displayName =
    (state.nativeFolderPath && folderDisplayName(state.nativeFolderPath)) ||
    state.projectDirHandle?.name ||
    projectTitle() ||
    '현재 프로젝트';
  setAddress('localhost 서버 준비 중...');
  try {
    if (!state.nativeFolderPath) {
      const folder = await pickNativeFolder(`"${displayName}" 폴더를 선택하면 실제 localhost로 브라우저에서 엽니다`);
      if (!folder) {
        await renderPreview();
        return true;
      }
      state.nativeFolderPath = folder.path;
    }
    if (!(await ensureIndexForServer(state.nativeFolderPath))) {
      await renderPreview();
      return true;
    }
    const server = await invokeNative('start_project_server', { folderPath: state.nativeFolderPath });
    setAddress(server.url);
  } catch (error) {
    setAddress(`브라우저 열기 실패: ${errorText(error)}`);
  }
  return true;
}
