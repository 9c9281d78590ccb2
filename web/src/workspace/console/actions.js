// @ts-check
// What the console panel's buttons do: copy an error as a question for an
// AI chat, copy the whole console, clear it, open an error's place in the
// editor, and run the page once without the loop guard's time limit; and
// the "AI 창 열기" menu's links.
//
// Every copy reaches the clipboard within the pressing click: the desktop
// window refuses writeText once the click's user activation is over, so
// nothing is awaited before the copy starts.
import { askConfirm } from '../asking.js';
import { AI_SERVICES } from '../../site/ai-services.js';
import { copyText } from '../../site/clipboard.js';
import { emptyConsole, findConsoleEntry, latestErrorEntry } from './console.js';
import { buildAiQuestion, entryCopyLine, previewEnvironment } from './text.js';
import { isDesktopApp } from '../desktop.js';
import { goToEditorPosition, openFile } from '../editor/editor.js';
import { saveOpenFile } from '../project/files.js';
import { isCompactLayout, showEditorPanel, showMobilePanel } from '../layout/layout.js';
import { runNextRenderUnlimited } from '../loop-guard/limits.js';
import { renderPreviewNow } from '../preview/preview.js';
import { state } from '../state.js';
import { projectStorage } from '../storage/storage.js';
import { projectDisplayName } from '../title.js';

/** @typedef {import('./console.js').ConsoleEntry} ConsoleEntry */

// How long a status text stays under the console's buttons.
export const CONSOLE_STATUS_MS = 2600;

const NO_PLACE =
  '이 미리보기 방식에서는 원본 코드 위치를 정확히 확인할 수 없습니다. 복사한 오류 원문을 AI에 먼저 전달해 주세요.';

/** @param {string} text */
export function copyConsoleText(text) {
  return copyText(text);
}

// One status line; a new text restarts the one timer.
/**
 * @param {string} text
 * @param {number} [clearAfterMs]
 */
export function showConsoleCopyStatus(text, clearAfterMs = CONSOLE_STATUS_MS) {
  const status = document.getElementById('console-copy-status');
  if (!status) return;
  status.textContent = text;
  clearTimeout(state.consoleStatusTimer ?? undefined);
  state.consoleStatusTimer = setTimeout(() => {
    state.consoleStatusTimer = null;
    status.textContent = '';
  }, clearAfterMs);
}

function questionContext() {
  return {
    projectName: projectDisplayName(),
    environment: previewEnvironment({ browserProject: projectStorage()?.onDisk === false, desktopApp: isDesktopApp() }),
    openFilePath: state.openFilePath,
    files: state.projectFiles,
  };
}

/**
 * @param {ConsoleEntry | null} entry
 * @returns {Promise<boolean>}
 */
export async function copyErrorForAi(entry) {
  if (!entry) {
    window.alert('AI에 전달할 오류가 아직 없습니다. 미리보기를 실행한 뒤 다시 확인해 주세요.');
    return false;
  }
  if (!(await copyConsoleText(buildAiQuestion(entry, questionContext())))) {
    window.alert('오류 내용을 복사하지 못했습니다. 오류 카드의 내용을 드래그해서 복사해 주세요.');
    return false;
  }
  showConsoleCopyStatus('AI 질문 형식으로 복사했습니다. 옆에 열어 둔 AI 창에 붙여넣으세요.');
  return true;
}

// The newest error since the last clear.
export function copyLatestErrorForAi() {
  return copyErrorForAi(latestErrorEntry());
}

/** @returns {Promise<boolean>} */
export async function copyWholeConsole() {
  if (state.consoleEntries.length === 0) {
    window.alert('복사할 콘솔 내용이 없습니다.');
    return false;
  }
  if (!(await copyConsoleText(state.consoleEntries.map(entryCopyLine).join('\n')))) {
    window.alert('콘솔 내용을 복사하지 못했습니다. 내용을 드래그해서 복사해 주세요.');
    return false;
  }
  showConsoleCopyStatus('콘솔 전체 내용을 복사했습니다.');
  return true;
}

export function clearConsole() {
  emptyConsole();
  showConsoleCopyStatus('콘솔 내용을 지웠습니다.');
}

/** @returns {Promise<void>} */
function nextFrame() {
  return new Promise((resolve) => requestAnimationFrame(() => resolve(undefined)));
}

// Opens the entry's file in the editor with the caret on the error. A file
// that left the project since the error has no place to open either.
/**
 * @param {ConsoleEntry | null} entry
 * @returns {Promise<boolean>}
 */
export async function openErrorLocation(entry) {
  if (!entry || !entry.locationReliable || !entry.filePath || typeof state.projectFiles[entry.filePath] !== 'string') {
    window.alert(NO_PLACE);
    return false;
  }
  const other = entry.filePath !== state.openFilePath;
  if (other && state.hasUnsavedChanges) {
    const save = await askConfirm(
      `"${state.openFilePath}" 파일에 저장되지 않은 변경 사항이 있습니다. 저장하고 오류 위치를 열까요?`,
    );
    if (!save || !(await saveOpenFile())) return false;
  }
  if (other) await openFile(entry.filePath);
  if (isCompactLayout()) {
    showMobilePanel('code', { skipHistory: true });
  } else if (!state.editorVisible) {
    showEditorPanel();
  }
  // The editor shows the opened file's model first.
  await nextFrame();
  return goToEditorPosition(entry.lineNumber, entry.columnNumber || 1);
}

// The stopped loop's button: the preview renders the page again at once,
// its loops as written, once. A loop that never ends is then the pupil's to
// end (see loop-guard/limits.js).
/** @returns {Promise<void>} */
export function runPreviewWithoutLoopLimit() {
  runNextRenderUnlimited();
  showConsoleCopyStatus('반복문 시간 제한 없이 미리보기를 한 번 실행합니다. 코드를 고치면 다시 시간 제한을 두고 실행합니다.');
  return renderPreviewNow();
}

// Clicks in the list, one listener for every entry's buttons.
/** @param {MouseEvent} event */
export function onConsoleListClick(event) {
  const target = /** @type {Element} */ (event.target);
  const copy = target.closest?.('[data-console-copy-ai]');
  if (copy) {
    copyErrorForAi(findConsoleEntry(copy.getAttribute('data-console-copy-ai')));
    return;
  }
  const open = target.closest?.('[data-console-open-location]');
  if (open) {
    openErrorLocation(findConsoleEntry(open.getAttribute('data-console-open-location')));
    return;
  }
  if (target.closest?.('[data-console-run-unlimited]')) runPreviewWithoutLoopLimit();
}

// The links of "AI 창 열기", one per service.
export function fillConsoleAiMenu() {
  const links = document.querySelector('#console-ai-menu .console-ai-links');
  if (!links) return;
  links.replaceChildren(
    ...AI_SERVICES.map((service) => {
      const link = document.createElement('a');
      link.className = 'console-ai-link';
      link.href = service.url;
      link.target = '_blank';
      link.rel = 'noopener noreferrer';
      link.textContent = service.name;
      return link;
    }),
  );
}
