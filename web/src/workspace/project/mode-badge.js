// @ts-check
// The header badge that names where the open project's files live.
import { renderPreviewGuidance } from './guidance.js';
import { state } from '../state.js';

const MODE_BADGES = {
  nativeFolder: ['native', '실제 폴더 · localhost 가능'],
  folder: ['folder', '실제 폴더에 직접 저장'],
  browserProject: ['browser', '브라우저 저장 · 원본 자동 반영 안 됨'],
};

export function updateModeBadge() {
  const badge = document.getElementById('project-mode-badge');
  if (badge) {
    const [mode, text] = MODE_BADGES[state.storageMode] || ['memory', '임시 작업'];
    badge.dataset.mode = mode;
    badge.textContent = text;
  }
  renderPreviewGuidance();
}
