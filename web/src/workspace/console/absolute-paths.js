// @ts-check
// The notice above the console about absolute file paths: a page served from
// localhost cannot load a Windows drive path or a file:/// address, which
// pupils often paste from their own computer.
import { state } from '../state.js';

// A letter, ":", "\" and one more path character (so "Score:\n", a written
// line break after a label, counts too, as a drive path would).
const DRIVE_PATH = /[A-Za-z]:\\[\\A-Za-z0-9_\s.-]/;
const FILE_ADDRESS = /file:\/\/\/[^\s"'<>]/;

// Private cache: each text file's last checked text and whether it held either. A file
// switch or an edit changes one text, and a large project's other texts are not searched
// again (a search of a long text costs the engine a copy of it, every time).
/** @type {Map<string, { text: string, holds: boolean }>} */
const checked = new Map();

/**
 * @param {string} path
 * @param {string} text
 * @returns {boolean}
 */
function holdsAbsolutePath(path, text) {
  const known = checked.get(path);
  // The same string as before, most often the very same one: compared at once.
  if (known && known.text === text) return known.holds;
  const holds = DRIVE_PATH.test(text) || FILE_ADDRESS.test(text);
  checked.set(path, { text, holds });
  return holds;
}

// One warning per text file that holds either, in the files' order.
export function findAbsolutePathWarnings(files) {
  const warnings = [];
  for (const path of checked.keys()) if (typeof files[path] !== 'string') checked.delete(path);
  for (const [path, value] of Object.entries(files)) {
    if (typeof value !== 'string') continue;
    if (holdsAbsolutePath(path, value)) {
      warnings.push({
        path,
        message: `${path} 파일에 C:\\로 시작하는 Windows 절대 경로나 file:// 주소가 있습니다. localhost로 실행한 웹페이지는 이 컴퓨터 파일 주소를 불러오지 못할 수 있습니다. 사용할 파일을 프로젝트 폴더 안에 넣고 상대 경로로 연결했는지 확인하세요.`,
      });
    }
  }
  return warnings;
}

// Runs on every file open and after every edit, over all the text files.
export function updateAbsolutePathNotice() {
  const box = document.getElementById('fairy-box');
  if (!box) return;
  const [first] = findAbsolutePathWarnings(state.projectFiles);
  box.classList.toggle('hidden', !first);
  const message = document.getElementById('fairy-message');
  if (message) message.textContent = first ? first.message : '';
}
