// @ts-check
// The project's title in the workspace header, and the name the project is
// known by (the folder's name where there is a folder, else the title).
import { folderDisplayName } from './paths.js';
import { state } from './state.js';

/**
 * @returns {string}
 */
export function projectTitle() {
  return document.getElementById('project-title')?.textContent || '';
}

/**
 * @param {string} name
 */
export function setProjectTitle(name) {
  const title = document.getElementById('project-title');
  if (title) {
    title.textContent = name;
    title.title = name;
  }
}

/**
 * @returns {string}
 */
export function projectDisplayName() {
  if (state.nativeFolderPath) return folderDisplayName(state.nativeFolderPath);
  if (state.projectDirHandle) return state.projectDirHandle.name;
  return projectTitle() || '프로젝트';
}
