// @ts-check
// The "ZIP 압축" button: the open project's files as the pupil sees them
// (unsaved edits included, since the files map holds the editor's text),
// at the archive's root, downloaded under the project's name. A file the
// pupil has not edited goes in with its bytes as they came (storage/file-bytes.js).
//
// In a browser the download is the browser's own, and the page learns
// nothing more. In the desktop window the shell answers the download with
// its save dialog and tells the page how it ended, by a window event
// `ovelin-download` whose detail is { url, state, message }: state
// "started" once the download exists, then "saved", "cancelled" (the pupil
// closed the dialog, or another dialog was showing) or "failed" (message:
// why). Only then is the export reported.
import { isDesktopApp } from '../desktop.js';
import { contentToWrite } from '../storage/file-bytes.js';
import { state } from '../state.js';
import { hasOpenProject } from '../storage/storage.js';
import { setSyncBadge } from '../sync-badge.js';
import { projectDisplayName } from '../title.js';
import { loadJsZip } from './archive.js';

export const DOWNLOAD_EVENT = 'ovelin-download';
// How long the desktop window may take to tell that a download began. The
// save dialog that follows may stay open as long as the pupil likes; a
// download that never began would otherwise leave the export waiting.
export const DOWNLOAD_START_TIMEOUT_MS = 10_000;
// A browser reads the object URL after the click returns.
const REVOKE_DELAY_MS = 1000;

function clickDownloadLink(url, fileName) {
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.append(link);
  link.click();
  link.remove();
}

// The shell's report on the download of `url`: resolves "saved" or
// "cancelled", rejects when it failed or never began.
/**
 * @param {string} url
 * @param {number} startTimeoutMs
 * @returns {Promise<'saved' | 'cancelled'>}
 */
function desktopOutcome(url, startTimeoutMs) {
  return new Promise((resolve, reject) => {
    let startTimer = setTimeout(() => finish(() => reject(new Error('다운로드가 시작되지 않았습니다.'))), startTimeoutMs);
    function finish(settle) {
      clearTimeout(startTimer);
      window.removeEventListener(DOWNLOAD_EVENT, onReport);
      settle();
    }
    /** @param {Event} event */
    function onReport(event) {
      const report = /** @type {CustomEvent} */ (event).detail || {};
      if (report.url !== url) return;
      if (report.state === 'started') {
        clearTimeout(startTimer);
        startTimer = null;
      } else if (report.state === 'saved' || report.state === 'cancelled') {
        finish(() => resolve(report.state));
      } else if (report.state === 'failed') {
        finish(() => reject(new Error(report.message || '파일을 저장하지 못했습니다.')));
      }
    }
    window.addEventListener(DOWNLOAD_EVENT, onReport);
  });
}

// Downloads the blob under the file name. Resolves "started" in a browser,
// which reports nothing further; in the desktop window "saved" or
// "cancelled" once the pupil has answered the save dialog, and rejects when
// the file could not be written.
/**
 * @param {Blob} blob
 * @param {string} fileName
 * @param {number} [startTimeoutMs]
 * @returns {Promise<'started' | 'saved' | 'cancelled'>}
 */
export async function downloadBlob(blob, fileName, startTimeoutMs = DOWNLOAD_START_TIMEOUT_MS) {
  const url = URL.createObjectURL(blob);
  if (!isDesktopApp()) {
    clickDownloadLink(url, fileName);
    setTimeout(() => URL.revokeObjectURL(url), REVOKE_DELAY_MS);
    return 'started';
  }
  // The shell reads the URL only once the pupil has chosen where to save.
  const outcome = desktopOutcome(url, startTimeoutMs);
  clickDownloadLink(url, fileName);
  try {
    return await outcome;
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** @returns {string} */
export function exportFileName() {
  return `${hasOpenProject() ? projectDisplayName() : 'my-web-project'}.zip`;
}

export async function exportProjectZip() {
  try {
    const JSZip = await loadJsZip();
    const zip = new JSZip();
    for (const [path, value] of Object.entries(state.projectFiles)) zip.file(path, contentToWrite(value, state.fileOriginals[path]));
    const blob = await zip.generateAsync({ type: 'blob' });
    if ((await downloadBlob(blob, exportFileName())) === 'cancelled') return;
    setSyncBadge(state.hasUnsavedChanges ? 'unsaved' : 'saved');
  } catch (error) {
    console.error('ZIP 생성 실패:', error);
    setSyncBadge('error');
    window.alert('프로젝트를 ZIP 파일로 만드는 데 실패했습니다.');
  }
}
