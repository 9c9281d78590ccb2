// @ts-check
// The project flows of the home view: creating a new project, opening an
// existing one (in each of the three environments), and reopening one from
// the recent list. Each open chooses the project's storage (storage/storage.js).
import { askConfirm } from './asking.js';
import { forgetRecentProject, rememberFolderProject } from './storage/database.js';
import { isDesktopApp } from './desktop.js';
import { offerDrafts } from './project/drafts-offer.js';
import { forgetOpenFile, openFile, openPreferredFile } from './editor/editor.js';
import { renderFileList } from './project/file-list.js';
import { createStarterFiles } from './project/files.js';
import {
  askOpenExisting,
  askProjectName,
  askStarterFiles,
  chooseNewProjectLocation,
  confirmFolderContents,
  showBrowserImportNotice,
  showProjectCreated,
} from './modals.js';
import { invokeNative, pickNativeFolder } from './native.js';
import { failureOf } from '../native/failure.js';
import { requestPersistentStorage } from './home/persistence.js';
import { renderPreview } from './preview/preview.js';
import { setPreviewSwitch } from './preview/switch.js';
import { reloadProjectFiles, resetEditingState } from './project/project.js';
import { lastOpenFolder, takeReopenCause } from './storage/reopen.js';
import { showView } from './screens.js';
import { clearProjectFiles, setProjectFiles, state } from './state.js';
import { closeProject, projectStorage, useBrowserProject, useFolder, useNativeFolder } from './storage/storage.js';
import { openStoredBrowserProject, storeNewBrowserProject } from './storage/browser.js';
import { setSyncBadge } from './sync-badge.js';
import { setProjectTitle } from './title.js';
import { folderDisplayName } from './paths.js';

// A new folder of that name inside the parent; an existing folder or file of
// that name is never reused.
export async function createProjectFolder(parent, name) {
  try {
    await parent.getDirectoryHandle(name);
  } catch (error) {
    const { kind } = failureOf(error);
    if (kind === 'typeMismatch') {
      throw new Error(`"${name}" 이름의 파일이 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.`);
    }
    if (kind !== 'notFound') throw error;
    return parent.getDirectoryHandle(name, { create: true });
  }
  throw new Error(`"${name}" 폴더가 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.`);
}

// Opens `files` as a new browser project named `name` (a new project or an
// import; `originals` the bytes kept of its files, storage/file-bytes.js). Its
// record is written as it opens, before the editor has loaded: a second
// import or the home view may come before that, and must not change what
// is stored for this one.
/**
 * @param {string} name
 * @param {import('./storage/decode.js').ProjectFiles} files
 * @param {Record<string, import('./storage/file-bytes.js').OriginalBytes> | null} [originals]
 * @returns {Promise<void>}
 */
export async function openNewBrowserProject(name, files, originals = null) {
  useBrowserProject(`browser:${Date.now()}:${name}`, name);
  setProjectFiles(files, originals);
  forgetOpenFile();
  resetEditingState();
  setProjectTitle(name);
  const stored = storeNewBrowserProject();
  showView('workspace');
  renderFileList();
  await openPreferredFile('index.html');
  await renderPreview();
  await stored;
  requestPersistentStorage();
}

export async function createNewProject() {
  const name = await askProjectName();
  if (!name) return;
  const files = await askStarterFiles('처음 사용할 빈 파일을 골라 주세요.', '2 / 2');
  if (!files) return;
  const fileNames = Object.keys(files);
  try {
    clearProjectFiles();
    forgetOpenFile();
    let locationText;
    let projectFolder = null;
    if (!isDesktopApp() && !state.canPickFolders) {
      await openNewBrowserProject(name, files);
      await showProjectCreated(name, fileNames, '이 브라우저 안의 작업 공간', true);
      return;
    }
    if (isDesktopApp()) {
      const created = await invokeNative('create_desktop_project', { projectName: name });
      useNativeFolder(created.path);
      locationText = `바탕화면 > 오벨린 스쿨 프로젝트 > ${created.name}`;
    } else {
      const parent = await chooseNewProjectLocation(name);
      if (!parent) return;
      projectFolder = await createProjectFolder(parent, name);
      useFolder(projectFolder);
      locationText = `${parent.name} > ${name}`;
    }
    resetEditingState();
    setProjectTitle(name);
    showView('workspace');
    await reloadProjectFiles();
    if (!(await createStarterFiles(files))) return;
    if (projectFolder) rememberFolderProject(name, projectFolder);
    await showProjectCreated(name, fileNames, locationText);
  } catch (error) {
    console.error('새 프로젝트 생성 실패:', error);
    window.alert(`새 프로젝트를 만들지 못했습니다.\n\n${failureOf(error).text}`);
  }
}

export async function openExistingProject() {
  if (!isDesktopApp() && !state.canPickFolders) {
    await showBrowserImportNotice();
    return;
  }
  if (!(await askOpenExisting())) return;
  const desktop = isDesktopApp();
  try {
    let folderName;
    let handle = null;
    if (desktop) {
      const folder = await pickNativeFolder('프로젝트 폴더를 선택하세요');
      if (!folder) return;
      useNativeFolder(folder.path);
      folderName = folder.name;
    } else {
      handle = await /** @type {any} */ (window).showDirectoryPicker({ mode: 'readwrite', id: 'ovelin-existing-project' });
      useFolder(handle);
      folderName = handle.name;
    }
    resetEditingState();
    setProjectTitle(folderName);
    await reloadProjectFiles();
    const paths = Object.keys(state.projectFiles);
    if (!(await confirmFolderContents(folderName, paths))) {
      closeProject();
      clearProjectFiles();
      renderFileList();
      return;
    }
    showView('workspace');
    // Remembered as soon as the pupil accepts the folder: the first file may
    // wait for the editor to load, and the recent list should not.
    if (!desktop) rememberFolderProject(folderName, handle);
    const first = 'index.html' in state.projectFiles ? 'index.html' : paths[0];
    // An empty folder shows the editor's no-file state rather than whatever
    // the last project left in the editor's tab.
    await showFirstFileAndPreview(() => (first ? openFile(first) : openPreferredFile('index.html')));
    if (desktop) setSyncBadge();
    await offerDrafts();
  } catch (error) {
    console.warn('폴더 선택 취소 또는 오류:', error);
  }
}

// Reopening a project of the recent list.
// The record is read again as the project opens: the list's copy may be
// older than what another tab has written since.
// Opens the project's first file and renders its preview side by side: the
// first file waits for the code editor to load, which on a page's first
// project took most of the time before the preview showed anything, and the
// preview needs nothing of the editor.
/**
 * @param {() => Promise<void>} openFirst
 * @returns {Promise<void>}
 */
async function showFirstFileAndPreview(openFirst) {
  const opened = openFirst();
  await Promise.all([opened, renderPreview()]);
}

async function openBrowserRecord(record) {
  useBrowserProject(record.id, record.name);
  let stored;
  try {
    stored = await openStoredBrowserProject(record.id, askConfirm);
  } catch (error) {
    console.error('브라우저 프로젝트 읽기 실패:', error);
    stored = null;
  }
  if (!stored) {
    projectStorage()?.close();
    window.alert('이 브라우저에 저장된 프로젝트를 읽지 못했습니다. 다른 탭에서 지워졌는지 확인해 주세요.');
    showView('home');
    return;
  }
  resetEditingState();
  setProjectTitle(stored.name);
  showView('workspace');
  await showFirstFileAndPreview(() => openPreferredFile('index.html'));
  setSyncBadge(state.browserReadOnly ? 'readonly' : 'saved');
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
    await showFirstFileAndPreview(() => (first ? openFile(first) : openPreferredFile('index.html')));
    rememberFolderProject(record.name, record.handle);
  } catch (error) {
    console.error('최근 폴더 복구 실패:', error);
    window.alert('이전 프로젝트 폴더를 열 수 없습니다. 컴퓨터에서 폴더가 이동되었거나 삭제되었는지 확인해 보세요.');
    forgetRecentProject(record.name);
    // The workspace may be on screen already, still showing the previous
    // project's files; the home view clears them and draws the list again.
    showView('home');
  }
}

export async function openRecentProject(record) {
  if (record.kind === 'browser') await openBrowserRecord(record);
  else await openFolderRecord(record);
}

const HANG_NOTICE =
  '미리보기 중인 페이지의 코드가 끝나지 않고 계속 실행되어 편집기가 멈췄기 때문에 편집기를 다시 열었습니다.\n\n' +
  '같은 일이 되풀이되지 않도록 이번에는 미리보기를 꺼 두었습니다. 반복문의 조건이 언젠가 거짓이 되는지 확인해 코드를 고친 뒤 미리보기를 다시 켜 주세요.';

// After the program loaded the editor again (storage/reopen.js): the desktop project that was
// open opens again, after a hang with the preview off this once, so that a page that
// hangs as it loads can still be opened and fixed.
export async function reopenAfterReload() {
  const cause = takeReopenCause();
  const folder = cause && isDesktopApp() ? lastOpenFolder() : '';
  if (!folder) return;
  try {
    useNativeFolder(folder);
    resetEditingState();
    if (cause === 'hang') setPreviewSwitch(false);
    setProjectTitle(folderDisplayName(folder));
    await reloadProjectFiles();
    showView('workspace');
    const paths = Object.keys(state.projectFiles);
    const first = 'index.html' in state.projectFiles ? 'index.html' : paths[0];
    if (first) await openFile(first);
    else await openPreferredFile('index.html');
    await renderPreview();
    setSyncBadge();
    if (cause === 'hang') window.alert(HANG_NOTICE);
    await offerDrafts();
  } catch (error) {
    // A folder moved or removed meanwhile: the home view, as at any start.
    console.warn('프로젝트 다시 열기 실패:', error);
    showView('home');
  }
}
