// The preview beside the editor. For now it shows the project's index.html
// as the frame's document, with unsaved edits; linked files, the virtual
// server and the console bridge come with the preview renderer.
import { fitPreviewPanelWidth } from './layout.js';
import { state } from './state.js';

const UPDATE_DELAY_MS = 300;
let updateTimer = null;

// The page's path up to and including the last "/".
export function pageDirectory() {
  const path = location.pathname;
  return path.slice(0, path.lastIndexOf('/') + 1) || '/';
}

// No service worker serves this page yet, so none controls it.
export async function ensureVirtualServer() {
  return false;
}

function setAddress(text) {
  const address = document.getElementById('preview-address');
  if (address) address.value = text;
}

export async function renderPreview() {
  clearTimeout(updateTimer);
  updateTimer = null;
  const frame = document.getElementById('preview-frame');
  if (!frame) return;
  if (!state.previewEnabled) {
    frame.srcdoc = '';
    setAddress('미리보기 꺼짐');
    return;
  }
  const html = state.projectFiles['index.html'];
  frame.srcdoc = typeof html === 'string' ? html : '';
  setAddress('미리보기: index.html');
}

// After each edit: one render once typing pauses.
export function schedulePreviewUpdate() {
  clearTimeout(updateTimer);
  updateTimer = setTimeout(renderPreview, UPDATE_DELAY_MS);
}

// The frame's size follows the two sliders.
export function applyPreviewSize() {
  const width = Number(document.getElementById('preview-width-range')?.value) || 360;
  const height = Number(document.getElementById('preview-height-range')?.value) || 520;
  const section = document.querySelector('.preview-viewport-section');
  section?.style.setProperty('--preview-width', `${width}px`);
  section?.style.setProperty('--preview-height', `${height}px`);
  const label = document.getElementById('preview-size-label');
  if (label) label.textContent = `${width} x ${height}`;
  fitPreviewPanelWidth();
}
