// @ts-check
// The layout part (layout/): where the panels stand, how wide the preview
// is, the compact layout's full-screen preview and its history entry. It
// may use the preview (to draw again after a resize) and the shared
// helpers.
//
// The panel layout of the workspace: the sidebar, the editor panel and the
// preview panel side by side (or in rows on narrower windows), each of them
// collapsible; the compact layout of phones and tablets, which shows one
// panel at a time and turns the preview panel into a full-screen preview
// with a history entry of its own; and the preview panel's width.
//
// Class changes come first and measurements on the next animation frame, so
// that fitPreviewPanelWidth reads the layout the new classes give.
import { hasMobilePreviewMark, withMobilePreviewMark, withoutMobilePreviewMark } from './history.js';
import { previewPanelWidth } from './width.js';
import { coarsePointer, phoneWidth, wideTablet } from './media-queries.js';
import { renderPreviewNow } from '../preview/preview.js';
import { setPreviewSwitch } from '../preview/switch.js';
import { state } from '../state.js';
import { uiText } from '../texts.js';

// How long the full-screen preview waits for the frame's load before it
// goes on without it (a page that never finishes loading).
export const MOBILE_PREVIEW_LOAD_WAIT_MS = 700;

/** @type {readonly string[]} */
const PANELS = ['files', 'code', 'preview'];

/** @param {string} id */
const byId = (id) => document.getElementById(id);
const sidebarPanel = () => byId('sidebar-panel');
const editorPanel = () => byId('editor-panel');
const previewPanel = () => byId('workspace-preview-panel');

/** @returns {boolean} */
export function isCompactLayout() {
  return phoneWidth.matches || (wideTablet.matches && coarsePointer.matches);
}

/**
 * Text, title and aria-expanded of a collapse button.
 * @param {HTMLElement | null} button
 * @param {boolean} expanded
 * @param {string} shownKey the text while the panel is shown
 * @param {string} hiddenKey the text while it is collapsed
 */
function labelToggle(button, expanded, shownKey, hiddenKey) {
  if (!button) return;
  const text = uiText(expanded ? shownKey : hiddenKey);
  button.textContent = text;
  button.title = text;
  button.setAttribute('aria-expanded', String(expanded));
}

/** @param {boolean} expanded */
export function setSidebarExpanded(expanded) {
  sidebarPanel()?.classList.toggle('collapsed', !expanded);
  labelToggle(byId('btn-toggle-sidebar'), expanded, 'sidebar_collapse', 'sidebar_expand');
}

/** @param {boolean} expanded */
export function setPreviewPanelExpanded(expanded) {
  previewPanel()?.classList.toggle('collapsed', !expanded);
  labelToggle(byId('btn-toggle-preview'), expanded, 'preview_collapse', 'preview_expand');
  requestAnimationFrame(() => fitPreviewPanelWidth());
}

/** @param {boolean} visible */
export function setEditorToggleLabel(visible) {
  labelToggle(byId('btn-toggle-editor-view'), visible, 'editor_hide', 'editor_show');
}

// The editor panel follows editorVisible outside the compact layout.
function showEditorAsChosen() {
  editorPanel()?.classList.toggle('collapsed', !state.editorVisible);
  setEditorToggleLabel(state.editorVisible);
}

// The editor panel shows again, and stays shown in the wide layout until the
// pupil hides it: a project opens, or an error's place opens in it.
// editorVisible is written only here.
export function showEditorPanel() {
  state.editorVisible = true;
  showEditorAsChosen();
}

/** @returns {boolean} */
export function isMobilePreviewOpen() {
  return Boolean(previewPanel()?.classList.contains('mobile-preview-fullscreen'));
}

/** @param {boolean} open */
export function setMobilePreviewOpen(open) {
  previewPanel()?.classList.toggle('mobile-preview-fullscreen', open);
  document.body.classList.toggle('mobile-preview-open', open);
}

// The preview panel's inline width. The full screen (compact, or kept open
// after a tablet turned wide) takes the whole width; otherwise the rule of
// layout/width.js, from the main area's and the sidebar's widths of the
// moment.
export function fitPreviewPanelWidth() {
  const panel = previewPanel();
  if (!panel) return;
  if (isCompactLayout() || isMobilePreviewOpen()) {
    panel.style.width = '100%';
    return;
  }
  const sidebar = sidebarPanel();
  const slider = /** @type {HTMLInputElement | null} */ (byId('preview-width-range'));
  const mainWidth = document.querySelector('.workspace-main')?.clientWidth || window.innerWidth;
  const sidebarWidth = !sidebar || sidebar.classList.contains('collapsed') ? 0 : sidebar.offsetWidth;
  const previewWidth = Number(slider?.value) || 0;
  panel.style.width = `${previewPanelWidth({ mainWidth, sidebarWidth, previewWidth })}px`;
}

// Pushes the marked entry for the open full-screen preview, once: a second
// push (the refresh button) comes only when the current entry lost its mark
// meanwhile, so the pupil never meets back steps that change nothing.
/** @param {boolean} force */
function pushMobilePreviewEntry(force) {
  if (state.mobilePreviewEntryPushed && !(force && !hasMobilePreviewMark(history.state))) return;
  history.pushState(withMobilePreviewMark(history.state), '', location.href);
  state.mobilePreviewEntryPushed = true;
}

// Leaving the full-screen preview by the page's own means (close button,
// another panel, the home view) steps back over its entry, so none is left
// behind; the popstate that step brings is marked as ours.
function dropMobilePreviewEntry() {
  const ours = state.mobilePreviewEntryPushed && hasMobilePreviewMark(history.state);
  state.mobilePreviewEntryPushed = false;
  if (!ours) return;
  state.mobilePreviewBackPending = true;
  history.back();
}

function markMobileNavigation() {
  for (const button of document.querySelectorAll('[data-mobile-workspace-panel]')) {
    const active = /** @type {HTMLElement} */ (button).dataset.mobileWorkspacePanel === state.mobilePanel;
    button.classList.toggle('active', active);
    button.setAttribute('aria-pressed', String(active));
  }
}

/**
 * Chooses the compact layout's panel; outside it, brings the wide layout
 * back. Resolves once a chosen preview has rendered.
 * @param {string | undefined} panel files, code or preview; anything else is code
 * @param {{ skipHistory?: boolean }} [options] skipHistory: push no history entry
 * @returns {Promise<void>}
 */
export async function showMobilePanel(panel, { skipHistory = false } = {}) {
  const previous = state.mobilePanel;
  state.mobilePanel = PANELS.includes(panel) ? panel : 'code';
  markMobileNavigation();
  const chosen = state.mobilePanel;
  const compact = isCompactLayout();
  if (isMobilePreviewOpen() && (chosen !== 'preview' || !compact)) dropMobilePreviewEntry();
  if (!compact) {
    setMobilePreviewOpen(false);
    setSidebarExpanded(!wideTablet.matches);
    setPreviewPanelExpanded(true);
    showEditorAsChosen();
    requestAnimationFrame(() => fitPreviewPanelWidth());
    return;
  }
  // With a mouse the main area scrolls; another panel starts at its top,
  // not at the height where the pupil left the previous one.
  const main = document.querySelector('.workspace-main');
  if (main && chosen !== previous) main.scrollTop = 0;
  setMobilePreviewOpen(chosen === 'preview');
  setSidebarExpanded(chosen === 'files');
  setPreviewPanelExpanded(chosen === 'preview');
  // editorVisible stays the pupil's choice for the wide layout.
  editorPanel()?.classList.toggle('collapsed', chosen !== 'code');
  setEditorToggleLabel(chosen === 'code');
  if (chosen === 'preview') {
    if (!state.previewEnabled) setPreviewSwitch(true);
    await refreshMobilePreview({ skipHistory });
    requestAnimationFrame(() => {
      if (isMobilePreviewOpen()) byId('btn-mobile-preview-close')?.focus({ preventScroll: true });
    });
  }
  requestAnimationFrame(() => fitPreviewPanelWidth());
}

/**
 * Resolves at the frame's next load, or after waitMs without one.
 * @param {number} waitMs
 * @returns {Promise<void>}
 */
function frameLoadOrTimeout(waitMs) {
  const frame = byId('preview-frame');
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      frame?.removeEventListener('load', done);
      resolve();
    };
    const timer = setTimeout(done, waitMs);
    frame?.addEventListener('load', done);
  });
}

/**
 * Renders the full-screen preview and, unless told not to, records its
 * history entry. The entry is pushed only when the preview is still open
 * and chosen after the waits: a close meanwhile pushes nothing.
 * @param {{ skipHistory?: boolean, forceHistory?: boolean }} [options]
 * @param {number} [loadWaitMs] how long to wait for the frame's load
 * @returns {Promise<void>}
 */
export async function refreshMobilePreview(
  { skipHistory = false, forceHistory = false } = {},
  loadWaitMs = MOBILE_PREVIEW_LOAD_WAIT_MS,
) {
  const loaded = frameLoadOrTimeout(loadWaitMs);
  await renderPreviewNow();
  await loaded;
  if (!isMobilePreviewOpen() || state.mobilePanel !== 'preview' || skipHistory) return;
  pushMobilePreviewEntry(forceHistory);
}

export function closeMobilePreview() {
  if (!isMobilePreviewOpen()) return;
  showMobilePanel('code', { skipHistory: true });
}

// The device's back gesture (or the browser's back button): the open
// full-screen preview closes and the pupil stays on the page with the code.
// Whatever entry the step reached keeps no mark, so a later back step
// behaves as usual.
function onHistoryPop() {
  const ours = state.mobilePreviewBackPending;
  state.mobilePreviewBackPending = false;
  // The step has already left the pushed entry: nothing to step back over.
  state.mobilePreviewEntryPushed = false;
  if (!ours && isMobilePreviewOpen()) showMobilePanel('code', { skipHistory: true });
  if (hasMobilePreviewMark(history.state)) {
    history.replaceState(withoutMobilePreviewMark(history.state), '', location.href);
  }
}

export function applyResponsiveLayout() {
  if (isMobilePreviewOpen()) {
    // A tablet turned to a wide layout keeps the full-screen preview open
    // until the pupil closes it.
    setPreviewPanelExpanded(true);
    requestAnimationFrame(() => fitPreviewPanelWidth());
    return;
  }
  if (isCompactLayout()) {
    showMobilePanel(state.mobilePanel, { skipHistory: true });
  } else {
    setSidebarExpanded(!wideTablet.matches);
    setPreviewPanelExpanded(true);
    showEditorAsChosen();
  }
  requestAnimationFrame(() => fitPreviewPanelWidth());
}

function toggleEditorView() {
  state.editorVisible = !state.editorVisible;
  showEditorAsChosen();
}

// The layout's own controls; called once by the page's start-up.
export function attachLayoutHandlers() {
  for (const button of document.querySelectorAll('[data-mobile-workspace-panel]')) {
    button.addEventListener('click', () => showMobilePanel(/** @type {HTMLElement} */ (button).dataset.mobileWorkspacePanel));
  }
  byId('btn-mobile-preview-close')?.addEventListener('click', closeMobilePreview);
  byId('btn-mobile-preview-refresh')?.addEventListener('click', () => refreshMobilePreview({ forceHistory: true }));
  byId('btn-toggle-sidebar')?.addEventListener('click', () => {
    setSidebarExpanded(Boolean(sidebarPanel()?.classList.contains('collapsed')));
    requestAnimationFrame(() => fitPreviewPanelWidth());
  });
  byId('btn-toggle-preview')?.addEventListener('click', () => {
    setPreviewPanelExpanded(Boolean(previewPanel()?.classList.contains('collapsed')));
  });
  byId('btn-toggle-editor-view')?.addEventListener('click', toggleEditorView);
  // The sidebar's width is read for the preview panel's: the panel fits
  // again on the next frame and once the sidebar's transition has run its
  // course (on the next frame it is still on its way).
  sidebarPanel()?.addEventListener('transitionend', (event) => {
    if (event.target === event.currentTarget) fitPreviewPanelWidth();
  });
  window.addEventListener('popstate', onHistoryPop);
}
