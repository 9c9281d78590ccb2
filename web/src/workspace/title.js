// @ts-check
// The project's title in the workspace header, and the name the project is
// known by: its storage's (the folder's name, or the browser record's), else
// the title.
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
  return state.storage?.displayName() || projectTitle() || '프로젝트';
}
