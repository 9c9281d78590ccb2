// @ts-check
// The notice above the editor about an open file that is not UTF-8 (say
// EUC-KR, from an older editor): its letters show broken, the file itself
// stays as it came until the pupil edits it (storage/file-bytes.js), and a save of
// an edit writes it as UTF-8.
import { state } from '../state.js';

/**
 * @param {string} path
 * @returns {string}
 */
export function encodingNoticeText(path) {
  return `${path} 파일은 UTF-8이 아닌 글자 인코딩(예: EUC-KR)으로 저장되어 있어 한글 등이 깨져 보일 수 있습니다. 고치지 않으면 파일은 원래 내용 그대로 남고, 고친 뒤 저장하면 UTF-8로 바뀌어 저장됩니다.`;
}

// Runs on every file open and after every edit.
export function updateEncodingNotice() {
  const notice = document.getElementById('encoding-notice');
  if (!notice) return;
  const path = state.openFilePath;
  const original = path ? state.fileOriginals[path] : null;
  const shown = Boolean(original && !original.utf8 && original.bytes);
  notice.classList.toggle('hidden', !shown);
  notice.textContent = shown ? encodingNoticeText(/** @type {string} */ (path)) : '';
}
