// @ts-check
// Guidance lines that depend on where the page runs and on the open project.
import { isDesktopApp } from '../desktop.js';
import { state } from '../state.js';
import { uiText } from '../texts.js';

export function renderPreviewGuidance() {
  const line = document.getElementById('preview-guidance');
  if (!line) return;
  let key = 'preview_guidance_browser';
  if (state.storageMode === 'browserProject') key = 'preview_guidance_browser_project';
  else if (isDesktopApp()) key = 'preview_guidance_native';
  line.textContent = uiText(key);
}

export function renderNewProjectLocationNote() {
  const note = document.getElementById('new-project-location-note');
  if (!note) return;
  let key = 'new_project_location_browser';
  if (isDesktopApp()) key = 'new_project_location_native';
  else if (state.canPickFolders) key = 'new_project_location_web';
  note.textContent = uiText(key);
}
