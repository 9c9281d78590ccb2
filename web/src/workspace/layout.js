// The panel layout of the workspace: the compact layout of phones and
// tablets, the editor panel's hide/show state and the width of the preview
// panel. What is here is what project opening and the file list need; the
// collapse buttons, the full-screen preview and its history come with the
// rest of the panel layout.
import { coarsePointer, phoneWidth, wideTablet } from './media-queries.js';
import { state } from './state.js';
import { uiText } from './texts.js';

const PANELS = ['files', 'code', 'preview'];

export function isCompactLayout() {
  return phoneWidth.matches || (wideTablet.matches && coarsePointer.matches);
}

export function setEditorToggleLabel(visible) {
  const button = document.getElementById('btn-toggle-editor-view');
  if (!button) return;
  const text = uiText(visible ? 'editor_hide' : 'editor_show');
  button.textContent = text;
  button.title = text;
  button.setAttribute('aria-expanded', String(visible));
}

// Marks the chosen panel of the compact navigation.
export function showMobilePanel(panel) {
  state.mobilePanel = PANELS.includes(panel) ? panel : 'code';
  for (const button of document.querySelectorAll('[data-mobile-workspace-panel]')) {
    const active = button.dataset.mobileWorkspacePanel === state.mobilePanel;
    button.classList.toggle('active', active);
    button.setAttribute('aria-pressed', String(active));
  }
}

// The preview panel keeps the stylesheet's width until the panel layout sets it.
export function fitPreviewPanelWidth() {}

export function applyResponsiveLayout() {
  if (isCompactLayout()) showMobilePanel(state.mobilePanel, { skipHistory: true });
  document.getElementById('editor-panel')?.classList.toggle('collapsed', !state.editorVisible);
  requestAnimationFrame(fitPreviewPanelWidth);
}

// Leaving the workspace closes the full-screen preview; there is none yet.
export function closeMobilePreview() {}
