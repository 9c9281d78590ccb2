// @ts-check
// "브라우저로 열기" in the desktop app: the project folder is served on
// localhost by the native side, which opens the system browser itself.
import { isDesktopApp } from '../desktop.js';
import { isNameTaken } from '../storage/file-changes.js';
import { askStarterFiles } from '../modals.js';
import { failureOf } from '../../native/failure.js';
import { invokeNative, pickNativeFolder } from '../native.js';
import { folderDisplayName } from '../paths.js';
import { renderPreview } from '../preview/preview.js';
import { reloadProjectFiles } from './project.js';
import { state } from '../state.js';
import { projectTitle } from '../title.js';

// Makes sure the folder has an index.html before it is served. Returns
// false when the pupil declined to create one. Only the names are needed, so
// the files are not read.
export async function ensureIndexForServer(folderPath) {
  const entries = await invokeNative('list_project_versions', { folderPath });
  const listed = new Set(entries.map((entry) => entry.path));
  if (listed.has('index.html')) return true;
  const files = await askStarterFiles(
    '선택한 폴더에 index.html이 없습니다. localhost로 열 수 있도록 index.html 파일을 만들까요?',
  );
  if (!files) return false;
  for (const name of Object.keys(files)) {
    if (listed.has(name)) continue;
    try {
      await invokeNative('write_project_file', { folderPath, filePath: name, content: '', createOnly: true });
    } catch (error) {
      // Made by another program since the listing: that file is served as it is.
      if (!isNameTaken(error)) throw error;
    }
  }
  await reloadProjectFiles();
  return true;
}

function setAddress(text) {
  const address = /** @type {HTMLInputElement | null} */ (document.getElementById('preview-address'));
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
    setAddress(`브라우저 열기 실패: ${failureOf(error).text}`);
  }
  return true;
}
