// @ts-check
// The file operations of an open project, in every storage mode: creating,
// saving, renaming and deleting files. Each operation that reaches a storage
// reports a failure with its own fixed alert and logs the cause.
import { askConfirm, askPrompt } from '../asking.js';
import { refreshEditButtons } from '../editor/edit-buttons.js';
import { disposeEditorModels, noteOpenFileRenamed, openFile, openPreferredFile } from '../editor/editor.js';
import { markSaved } from '../editor/unsaved.js';
import { isMediaFile } from '../kinds.js';
import { isCompactLayout, showMobilePanel } from '../layout/layout.js';
import { NAME_TAKEN, isFileChanged, isNameTaken } from '../storage/file-changes.js';
import { askFileChanged, askStarterFiles } from '../modals.js';
import { checkFileName } from '../names.js';
import { renderPreview, schedulePreviewRender } from '../preview/preview.js';
import { saveAlertText, saveFailureCause } from '../storage/save-failure.js';
import { reloadProjectFiles } from './project.js';
import { state } from '../state.js';
import { hasOpenProject, projectStorage } from '../storage/storage.js';
import { setSyncBadge } from '../sync-badge.js';

const NO_PROJECT_CREATE = '현재 프로젝트에서는 파일을 만들 수 없습니다. 프로젝트를 새로 만들거나 폴더를 다시 열어 주세요.';
const WRITE_LEAVE_REFUSED = '컴퓨터의 프로젝트 파일을 읽고 저장하려면 폴더 접근 권한을 허용해야 합니다.';

// Whether the open project's files may be changed now: a folder the browser
// gave for reading only asks for the leave to write (storage/folder-handles.js),
// which the browser asks only straight from the pupil's press, so each
// operation asks this before its own questions. Refused, the pupil is told
// why nothing happens.
/** @returns {Promise<boolean>} */
export async function writeAllowed() {
  const storage = projectStorage();
  if (!storage?.mayWrite || (await storage.mayWrite())) return true;
  window.alert(WRITE_LEAVE_REFUSED);
  return false;
}

// Writes one new top-level file into the open project's storage.
/**
 * @param {string} name
 * @param {string} [text]
 * @returns {Promise<void>}
 */
export async function createFileInMode(name, text = '') {
  await projectStorage()?.createFile(name, text);
}

// Creates the starter files that the project lacks; returns true on success.
/**
 * @param {Record<string, string>} files the starter's names (their texts are empty)
 * @returns {Promise<boolean>}
 */
export async function createStarterFiles(files) {
  if (!hasOpenProject()) {
    window.alert(NO_PROJECT_CREATE);
    return false;
  }
  const names = Object.keys(files);
  for (const name of names) {
    const message = checkFileName(name);
    if (message) {
      window.alert(message);
      return false;
    }
  }
  if (!(await writeAllowed())) return false;
  // The file that opens afterwards: index.html when the map has it, else its first name.
  const opening = names.includes('index.html') ? 'index.html' : names[0];
  if (!(await mayLeaveOpenFile(opening))) return false;
  try {
    for (const name of names) {
      if (name in state.projectFiles) continue;
      // A name the folder answers to under another letter case is left as it is.
      if (await projectStorage().answersTo(name)) continue;
      try {
        await createFileInMode(name, '');
      } catch (error) {
        // Made elsewhere since the list was read: kept as it is, and the
        // re-read below shows it.
        if (isNameTaken(error)) continue;
        throw error;
      }
      state.projectFiles[name] = '';
    }
    await reloadProjectFiles();
    const first = names.includes('index.html') && 'index.html' in state.projectFiles ? 'index.html' : names.find((name) => name in state.projectFiles);
    if (first) await openFile(first);
    else await openPreferredFile('index.html');
    await renderPreview();
    setSyncBadge('saved');
    return true;
  } catch (error) {
    console.error('시작 파일 생성 실패:', error);
    window.alert('시작 파일을 만들지 못했습니다. 폴더 접근 권한이 끊겼는지 확인해 주세요.');
    return false;
  }
}

// A new empty top-level file `name`, opened once it is created; an existing
// one opens instead (after the unsaved-changes question).
/**
 * @param {string} name
 * @returns {Promise<void>}
 */
export async function createNamedFile(name) {
  if (!hasOpenProject()) {
    window.alert(NO_PROJECT_CREATE);
    return;
  }
  const message = checkFileName(name);
  if (message) {
    window.alert(message);
    return;
  }
  if (name in state.projectFiles) {
    window.alert(`${name} 파일이 이미 있습니다.`);
    if (await mayLeaveOpenFile(name)) await openFile(name);
    return;
  }
  if (!(await writeAllowed())) return;
  try {
    if (await projectStorage().answersTo(name)) {
      await refusedCreate(name, false);
      return;
    }
    // Asked before anything is created: keeping on editing leaves the project as it was.
    if (!(await mayLeaveOpenFile(name))) return;
    try {
      await createFileInMode(name, '');
    } catch (error) {
      if (!isNameTaken(error)) throw error;
      await refusedCreate(name, true);
      return;
    }
    state.projectFiles[name] = '';
    await reloadProjectFiles();
    await openFile(name);
    await renderPreview();
    setSyncBadge('saved');
  } catch (error) {
    console.error('파일 생성 실패:', error);
    window.alert('파일을 만들지 못했습니다. 폴더 접근 권한이 끊겼는지 확인해 주세요.');
  }
}

// A create that the storage refused because the name is taken on disk (a
// file made by another program since the list was read): nothing was
// written. The list is read again so that it shows that file, which opens
// when the pupil may leave the open one (mayLeave: asked already).
/**
 * @param {string} name
 * @param {boolean} mayLeave
 * @returns {Promise<void>}
 */
async function refusedCreate(name, mayLeave) {
  window.alert(`${name} 파일이 이미 있습니다.`);
  await reloadProjectFiles();
  if (!(name in state.projectFiles)) return;
  if (mayLeave || (await mayLeaveOpenFile(name))) await openFile(name);
  await renderPreview();
}

// The "원하는 파일명" button. The answer goes on as typed, so surrounding
// blanks meet the file-name rule instead of being trimmed away.
export async function promptNewFile() {
  if (!hasOpenProject()) {
    window.alert('현재 프로젝트에서는 새 파일을 만들 수 없습니다.');
    return;
  }
  if (!(await writeAllowed())) return;
  const answer = await askPrompt('새로 만들 파일 이름을 적어 주세요. (예: about.html 또는 memo.txt)');
  if (answer) await createNamedFile(answer);
}

// Saves the open file; returns true when it was saved.
/** @returns {Promise<boolean>} */
export async function saveOpenFile() {
  const path = state.openFilePath;
  if (!path || isMediaFile(path) || !state.editingEnabled) return false;
  if (!(await writeAllowed())) return false;
  setSyncBadge('saving');
  const storage = projectStorage();
  try {
    if (!storage?.isOpen()) throw new Error('열린 프로젝트가 없습니다.');
    try {
      await storage.writeFile(path, String(state.projectFiles[path] ?? ''));
    } catch (error) {
      if (!isFileChanged(error)) throw error;
      const answer = await askFileChanged(path);
      if (answer === 'load') return await loadDiskText(path);
      if (answer === 'cancel') {
        setSyncBadge('unsaved');
        return false;
      }
      await storage.writeFile(path, String(state.projectFiles[path] ?? ''), { overwrite: true });
    }
  } catch (error) {
    console.error('수동 저장 오류:', error);
    // A browser project's save has shown its cause on the badge already
    // (its report, project/storage-reports.js).
    if (!storage || storage.onDisk) setSyncBadge('error', saveFailureCause(error)?.badgeKey ?? 'sync_error_unknown');
    window.alert(
      saveAlertText(
        storage && !storage.onDisk
          ? '프로젝트를 브라우저 안에 저장하지 못했습니다. 브라우저 저장 공간을 확인하고 ZIP으로 먼저 보관해 주세요.'
          : '파일을 컴퓨터의 프로젝트 폴더에 저장하지 못했습니다. 폴더 접근 권한이 유지되고 있는지 확인해 주세요.',
        error,
      ),
    );
    return false;
  }
  // A browser project's save has settled the flag and the badge already
  // (its report, project/storage-reports.js).
  if (!storage.onDisk) return true;
  markSaved();
  refreshEditButtons();
  setSyncBadge('saved');
  console.log(`[Manual Save] "${path}" 파일이 디스크에 성공적으로 보관되었습니다.`);
  return true;
}

// The pupil chose the disk's text over their edits of the open file: the
// project is read again and the file shows what the disk holds. Nothing was
// saved, so false; a file that is gone leaves the project's first file open.
/**
 * @param {string} path
 * @returns {Promise<boolean>}
 */
async function loadDiskText(path) {
  // Cleared before the re-read, which would otherwise keep the open file's
  // text; the buttons say "saved" only once the disk's text shows (openFile).
  markSaved();
  // The pupil gave their text up: its draft must not come back over the disk's.
  projectStorage()?.forgetDrafts([path]);
  await reloadProjectFiles();
  if (path in state.projectFiles) await openFile(path);
  else await openPreferredFile('index.html');
  await renderPreview();
  setSyncBadge('saved');
  return false;
}

// After a rename or a delete: the storage's state is what the pupil sees.
async function afterFileSetChange(openPath) {
  disposeEditorModels();
  markSaved();
  refreshEditButtons();
  await reloadProjectFiles();
  if (openPath) await openFile(openPath);
  else await openPreferredFile('index.html');
  await renderPreview();
  setSyncBadge('saved');
}

export async function renameOpenFile() {
  if (!hasOpenProject()) {
    window.alert('현재 프로젝트에서는 파일 이름을 바꿀 수 없습니다.');
    return;
  }
  const oldPath = state.openFilePath;
  if (!oldPath) {
    window.alert('먼저 이름을 바꿀 파일을 선택해 주세요.');
    return;
  }
  if (oldPath.includes('/')) {
    window.alert('폴더 안쪽에 들어 있는 파일은 아직 이름을 바꿀 수 없습니다. 프로젝트 폴더 바로 안의 파일부터 바꿀 수 있어요.');
    return;
  }
  if (isMediaFile(oldPath)) {
    window.alert('이미지·소리·영상·글꼴 파일 이름 바꾸기는 아직 지원하지 않습니다. 코드 파일부터 바꿀 수 있어요.');
    return;
  }
  if (!(await writeAllowed())) return;
  if (state.hasUnsavedChanges) {
    if (!(await askConfirm('저장되지 않은 변경 사항이 있습니다. 먼저 저장한 뒤 이름을 바꿀까요?'))) return;
    await saveOpenFile();
    if (state.hasUnsavedChanges) {
      window.alert('저장이 끝나지 않아 이름 바꾸기를 멈췄습니다. 먼저 저장 상태를 확인해 주세요.');
      return;
    }
  }
  const answer = await askPrompt('새 파일 이름을 적어 주세요.', oldPath);
  if (!answer || answer === oldPath) return;
  const message = checkFileName(answer);
  if (message) {
    window.alert(message);
    return;
  }
  if (answer in state.projectFiles) {
    window.alert(NAME_TAKEN);
    return;
  }
  const storage = projectStorage();
  try {
    if (await storage.answersTo(answer, oldPath)) {
      window.alert(NAME_TAKEN);
      return;
    }
    await storage.renameFile(oldPath, answer);
    // The new key takes the old one's place, keeping the file's text.
    const text = state.projectFiles[oldPath];
    delete state.projectFiles[oldPath];
    state.projectFiles[answer] = text;
    noteOpenFileRenamed(answer);
    await storage.writeRecord();
    await afterFileSetChange(answer);
  } catch (error) {
    console.error('파일 이름 바꾸기 실패:', error);
    // Made by another program since the list was read.
    if (isNameTaken(error)) {
      window.alert(NAME_TAKEN);
      return;
    }
    window.alert('파일 이름을 바꾸지 못했습니다. 같은 이름의 파일이 있거나 폴더 권한이 끊겼는지 확인해 주세요.');
  }
}

export async function deleteOpenFile() {
  if (!hasOpenProject()) {
    window.alert('현재 프로젝트에서는 파일을 삭제할 수 없습니다.');
    return;
  }
  const path = state.openFilePath;
  if (!path) {
    window.alert('먼저 삭제할 파일을 선택해 주세요.');
    return;
  }
  if (!(await writeAllowed())) return;
  let question = `"${path}" 파일을 삭제할까요?\n\n삭제하면 되돌리기 어렵습니다.`;
  if (path === 'index.html') question += '\n\nindex.html을 삭제하면 웹페이지가 바로 열리지 않을 수 있습니다.';
  if (!(await askConfirm(question))) return;
  const storage = projectStorage();
  try {
    await storage.deleteFile(path);
    delete state.projectFiles[path];
    await storage.writeRecord();
    await afterFileSetChange(null);
  } catch (error) {
    console.error('파일 삭제 실패:', error);
    window.alert('파일을 삭제하지 못했습니다. 폴더 권한이 끊겼거나 파일이 이미 사라졌는지 확인해 주세요.');
  }
}

// Before another file opens: unsaved edits of the open file are saved, or
// the pupil keeps editing them. The one dirty flag belongs to the open file,
// so opening another file with the flag still set would make a later save
// write the new file and leave the edited one unsaved on disk. Returns true
// when the other file may open.
/**
 * @param {string} path the file that would open
 * @returns {Promise<boolean>}
 */
async function mayLeaveOpenFile(path) {
  if (path === state.openFilePath || !state.hasUnsavedChanges) return true;
  const save = await askConfirm(
    `"${state.openFilePath}" 파일에 저장되지 않은 변경 사항이 있습니다. 저장하고 다른 파일을 열까요?`,
  );
  return save && (await saveOpenFile());
}

// Pressing a file of the list other than the open one.
/**
 * @param {string} path
 * @returns {Promise<void>}
 */
export async function chooseFile(path) {
  if (path === state.openFilePath) return;
  if (!(await mayLeaveOpenFile(path))) return;
  // Another program may have changed or removed the file since the project
  // was read: it opens as the disk holds it now, and the preview shows the
  // project as read (rendered only when the read changed something).
  if (projectStorage()?.onDisk) {
    try {
      if (await reloadProjectFiles(path)) schedulePreviewRender();
    } catch (error) {
      console.error('파일 목록 새로 읽기 실패:', error);
    }
    if (!(path in state.projectFiles)) {
      window.alert(`"${path}" 파일이 컴퓨터의 프로젝트 폴더에 없습니다. 다른 프로그램이 옮기거나 지웠을 수 있습니다.`);
      return;
    }
  }
  await openFile(path);
  if (isCompactLayout()) showMobilePanel('code', { skipHistory: true });
}

// The empty file list's "시작 파일 만들기".
export async function createStarterFromEmptyList() {
  const files = await askStarterFiles();
  if (files) await createStarterFiles(files);
}
