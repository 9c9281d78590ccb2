// The console panel under the preview: entries written by the workspace
// (the editor's fallback notice) and, once the preview bridge forwards them,
// by the previewed page; and the notice about absolute file paths.
import { state } from './state.js';

const DRIVE_PATH = /[A-Za-z]:\\[\\A-Za-z0-9_\s.-]/;
const FILE_ADDRESS = /file:\/\/\/[^\s"'<>]/;

function emptyState() {
  return document.querySelector('#console-logs [data-console-empty]');
}

export function updateConsoleErrorCount() {
  const count = state.consoleEntries.filter((entry) => entry.type === 'error').length;
  const counter = document.getElementById('console-error-count');
  if (counter) {
    counter.textContent = `오류 ${count}`;
    counter.classList.toggle('has-errors', count > 0);
  }
  const copy = document.getElementById('btn-copy-error-for-ai');
  if (copy) copy.disabled = count === 0;
}

// Empties the entries and shows the panel's empty state.
export function resetConsole() {
  state.consoleEntries = [];
  const logs = document.getElementById('console-logs');
  if (logs) {
    for (const item of logs.querySelectorAll('.console-entry')) item.remove();
    emptyState()?.classList.remove('hidden');
  }
  updateConsoleErrorCount();
}

// Appends an entry ('log', 'warn' or 'error') and shows it as text.
export function addConsoleEntry(type, message, extra = {}) {
  const entry = {
    id: state.nextConsoleEntryId++,
    type,
    message: message == null ? '' : String(message),
    errorType: type === 'error' ? extra.errorType || 'JavaScript 오류' : '',
    filePath: extra.filePath || '',
    lineNumber: extra.lineNumber || 0,
    columnNumber: extra.columnNumber || 0,
    locationReliable: Boolean(extra.locationReliable),
  };
  state.consoleEntries.push(entry);
  const logs = document.getElementById('console-logs');
  if (logs) {
    emptyState()?.classList.add('hidden');
    const item = document.createElement('div');
    item.className = `console-entry console-${type}`;
    item.textContent = entry.message;
    logs.append(item);
  }
  updateConsoleErrorCount();
  return entry;
}

// One warning per text file that refers to a Windows drive path or a
// file:/// address, which a page served from localhost cannot load.
export function findAbsolutePathWarnings(files) {
  const warnings = [];
  for (const [path, value] of Object.entries(files)) {
    if (typeof value !== 'string') continue;
    if (DRIVE_PATH.test(value) || FILE_ADDRESS.test(value)) {
      warnings.push({
        path,
        message: `${path} 파일에 C:\\로 시작하는 Windows 절대 경로나 file:// 주소가 있습니다. localhost로 실행한 웹페이지는 이 컴퓨터 파일 주소를 불러오지 못할 수 있습니다. 사용할 파일을 프로젝트 폴더 안에 넣고 상대 경로로 연결했는지 확인하세요.`,
      });
    }
  }
  return warnings;
}

export function updateAbsolutePathNotice() {
  const box = document.getElementById('fairy-box');
  if (!box) return;
  const [first] = findAbsolutePathWarnings(state.projectFiles);
  box.classList.toggle('hidden', !first);
  const message = document.getElementById('fairy-message');
  if (message) message.textContent = first ? first.message : '';
}
