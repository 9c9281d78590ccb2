// @ts-check
// "브라우저로 열기" in the desktop app: the project folder is served on
// localhost by the native side, which opens the system browser itself.
import { isDesktopApp } from '../desktop.js';
import { isNameTaken } from '../storage/file-changes.js';
import { askStarterFiles } from '../modals.js';
import { failureOf } from '../../native/failure.js';
import { pickNativeFolder } from '../native.js';
import { renderPreview } from '../preview/preview.js';
import { reloadProjectFiles } from './project.js';
import { localhostServerOf } from '../storage/native.js';
import { projectStorage } from '../storage/storage.js';
import { projectTitle } from '../title.js';

// Makes sure the served folder has an index.html before it is served.
// Returns false when the pupil declined to create one.
/** @param {import('../storage/storage.js').LocalhostServer} server */
export async function ensureIndexForServer(server) {
  const listed = await server.fileNames();
  if (listed.has('index.html')) return true;
  const files = await askStarterFiles(
    '선택한 폴더에 index.html이 없습니다. localhost로 열 수 있도록 index.html 파일을 만들까요?',
  );
  if (!files) return false;
  for (const name of Object.keys(files)) {
    if (listed.has(name)) continue;
    try {
      await server.createEmptyFile(name);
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
  const storage = projectStorage();
  const displayName = storage?.displayName() || projectTitle() || '현재 프로젝트';
  setAddress('localhost 서버 준비 중...');
  try {
    // A project whose storage has no folder to serve (never one the window
    // opens) is served from a folder the pupil picks, as it is: that folder
    // does not become the project's.
    let server = storage?.localhostServer?.() ?? null;
    if (!server) {
      const folder = await pickNativeFolder(`"${displayName}" 폴더를 선택하면 실제 localhost로 브라우저에서 엽니다`);
      if (!folder) {
        await renderPreview();
        return true;
      }
      server = localhostServerOf(folder.path);
    }
    if (!(await ensureIndexForServer(server))) {
      await renderPreview();
      return true;
    }
    const served = await server.start();
    setAddress(served.url);
  } catch (error) {
    setAddress(`브라우저 열기 실패: ${failureOf(error).text}`);
  }
  return true;
}
