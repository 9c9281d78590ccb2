// @ts-check
// Start-up of the workspace page, in its order, and the wiring of every
// control whose behaviour the page has so far. The panel layout's own
// controls are wired by its module when it comes.
import { updateAbsolutePathNotice } from './console/absolute-paths.js';
import { watchPreviewFrame } from './asking.js';
import { restoreBackup, saveBackup } from './archive/backup.js';
import { addConsoleEntry, resetConsole } from './console/console.js';
import {
  clearConsole,
  copyLatestErrorForAi,
  copyWholeConsole,
  fillConsoleAiMenu,
  onConsoleListClick,
} from './console/actions.js';
import { consoleMessageListener, takeMissingFile } from './console/intake.js';
import { updateEncodingNotice } from './editor/encoding-notice.js';
import { openProjectDatabase } from './storage/database.js';
import { isDesktopApp } from './desktop.js';
import { refreshFromDisk } from './project/disk-refresh.js';
import { dropInstallPrompt, holdInstallPrompt, promptInstall, renderDeviceCapabilities } from './home/device-panel.js';
import { connectEditor, guardedEditorHistory } from './editor/editor.js';
import { refreshEditButtons } from './editor/edit-buttons.js';
import { markEdited, toggleEditing } from './editor/editing.js';
import { fileListClickTarget, renderFileList } from './project/file-list.js';
import {
  chooseFile,
  createNamedFile,
  createStarterFromEmptyList,
  deleteOpenFile,
  promptNewFile,
  renameOpenFile,
  saveOpenFile,
} from './project/files.js';
import { createNewProject, openExistingProject, openRecentProject, reopenAfterReload } from './flows.js';
import { guardUnload, refuseDrag, refuseDrop } from './guards.js';
import { renderNewProjectLocationNote, renderPreviewGuidance } from './project/guidance.js';
import { closeHelp, isHelpOpen, openHelp } from './help.js';
import { connectImportInput } from './import.js';
import { applyResponsiveLayout, attachLayoutHandlers, fitPreviewPanelWidth } from './layout/layout.js';
import { phoneWidth, wideTablet } from './layout/media-queries.js';
import { updateNetworkStatus } from './network.js';
import { openInBrowser } from './project/open-browser.js';
import { showStorageReports } from './project/storage-reports.js';
import { checkPersistentStorage } from './home/persistence.js';
import { answeredPreviewOrigin, ensureVirtualServer, injectBridges, previewLoaderListener, renderPreview, schedulePreviewUpdate, virtualServerHome } from './preview/preview.js';
import { openPreviewLarge } from './preview/large.js';
import { setPreviewSwitch } from './preview/switch.js';
import { applyPreviewPreset, applyPreviewSize, startPreviewResize, watchPreviewScale } from './preview/size.js';
import { virtualFileListener } from './preview/virtual-files.js';
import { recentRecordToOpen, renderRecentProjects } from './home/home.js';
import { goHome } from './screens.js';
import { state } from './state.js';
import { projectStorage } from './storage/storage.js';
import { exportProjectZip } from './archive/export.js';

// The editor reaches the file operations, the preview and the console only
// through these; they are handed over when the page script loads, before any
// file can open.
connectEditor({
  saveOpenFile,
  markEdited,
  refreshEditButtons,
  renderFileList,
  schedulePreviewUpdate,
  addConsoleEntry,
  // The file notices: absolute paths in any file, the open file's encoding.
  updateAbsolutePathNotice: () => {
    updateAbsolutePathNotice();
    updateEncodingNotice();
  },
  virtualServerHome,
});

// What the storage reports of its writes is shown from the moment the page
// script runs, before any project opens.
showStorageReports();

// The virtual server's questions (the service worker's, or in the desktop
// window the shell's) are answered from the files of the moment, from the
// moment the page script runs.
// A file the previewed page asks for that the project lacks is named in
// the pupil's console: a served page's browser says so in its own.
const noteMissingFile = takeMissingFile;
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.addEventListener('message', virtualFileListener(() => state.projectFiles, injectBridges, answeredPreviewOrigin, noteMissingFile));
}

// The preview's console messages, and its loader's, are heard from the
// moment the page script runs, like the virtual server's questions.
window.addEventListener('message', consoleMessageListener());
window.addEventListener('message', previewLoaderListener(undefined, noteMissingFile));

/**
 * @param {string} id
 * @param {(event: MouseEvent) => unknown} action
 */
function onClick(id, action) {
  document.getElementById(id)?.addEventListener('click', action);
}

function attachHandlers() {
  window.addEventListener('beforeinstallprompt', holdInstallPrompt);
  window.addEventListener('appinstalled', dropInstallPrompt);
  window.addEventListener('online', () => updateNetworkStatus());
  window.addEventListener('offline', () => updateNetworkStatus());
  onClick('btn-install-web-app', promptInstall);

  onClick('btn-help-structure', openHelp);
  const help = document.getElementById('help-structure-modal');
  help?.addEventListener('click', (event) => {
    const target = event.target instanceof Element ? event.target : null;
    if (target === help || target?.closest('[data-close-help]')) closeHelp();
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isHelpOpen()) closeHelp();
  });

  onClick('btn-new-project', createNewProject);
  onClick('web-start', openExistingProject);
  onClick('btn-back-home', goHome);
  onClick('btn-toggle-edit', toggleEditing);
  onClick('btn-editor-undo', () => guardedEditorHistory('undo'));
  onClick('btn-editor-redo', () => guardedEditorHistory('redo'));
  onClick('btn-save-file', saveOpenFile);
  onClick('btn-add-index-file', () => createNamedFile('index.html'));
  onClick('btn-add-style-file', () => createNamedFile('style.css'));
  onClick('btn-add-script-file', () => createNamedFile('script.js'));
  onClick('btn-new-file', promptNewFile);
  onClick('btn-rename-file', renameOpenFile);
  onClick('btn-delete-file', deleteOpenFile);
  onClick('btn-open-browser', openInBrowser);
  onClick('btn-copy-error-for-ai', () => copyLatestErrorForAi());
  onClick('btn-copy-console', () => copyWholeConsole());
  onClick('btn-clear-console', clearConsole);
  document.getElementById('console-logs')?.addEventListener('click', onConsoleListClick);
  onClick('btn-download-zip', exportProjectZip);
  onClick('btn-save-backup', saveBackup);
  onClick('btn-restore-backup', restoreBackup);
  connectImportInput(/** @type {HTMLInputElement | null} */ (document.getElementById('browser-project-files')));
  attachLayoutHandlers();

  const toggle = /** @type {HTMLInputElement | null} */ (document.getElementById('server-toggle'));
  toggle?.addEventListener('change', () => {
    setPreviewSwitch(toggle.checked);
    renderPreview();
  });
  onClick('btn-refresh-preview', () => renderPreview());
  onClick('btn-open-tab', openPreviewLarge);
  for (const id of ['preview-width-range', 'preview-height-range']) {
    document.getElementById(id)?.addEventListener('input', () => applyPreviewSize(fitPreviewPanelWidth));
  }
  for (const name of ['mobile', 'tablet', 'web']) onClick(`preview-preset-${name}`, () => applyPreviewPreset(name, fitPreviewPanelWidth));
  document.getElementById('preview-resize-handle')?.addEventListener('pointerdown', (event) => startPreviewResize(event, fitPreviewPanelWidth));
  document.getElementById('file-list')?.addEventListener('click', (event) => {
    const pressed = fileListClickTarget(event);
    if (!pressed) return;
    if ('path' in pressed) chooseFile(pressed.path);
    else createStarterFromEmptyList();
  });
  document.getElementById('recent-list')?.addEventListener('click', (event) => {
    const record = recentRecordToOpen(event);
    if (record) openRecentProject(record);
  });

  window.addEventListener('resize', () => {
    fitPreviewPanelWidth();
    renderDeviceCapabilities();
  });
  for (const query of [wideTablet, phoneWidth]) {
    query.addEventListener('change', () => {
      applyResponsiveLayout();
      renderDeviceCapabilities();
    });
  }

  window.addEventListener('beforeunload', guardUnload);
  watchPreviewFrame();
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') projectStorage()?.pageHidden(false);
    else refreshFromDisk();
  });
  window.addEventListener('focus', () => refreshFromDisk());
  window.addEventListener('pagehide', () => projectStorage()?.pageHidden(true));
  window.addEventListener('dragover', refuseDrag);
  window.addEventListener('drop', refuseDrop);
}

/** @returns {Promise<void>} */
export async function initWorkspacePage() {
  await openProjectDatabase();
  ensureVirtualServer();
  await renderRecentProjects();
  await checkPersistentStorage();
  applyPreviewSize(fitPreviewPanelWidth);
  watchPreviewScale();
  renderDeviceCapabilities();
  updateNetworkStatus(true);
  if (isDesktopApp()) {
    document.getElementById('btn-open-browser')?.classList.remove('hidden');
    document.getElementById('btn-open-tab')?.classList.add('hidden');
    renderPreviewGuidance();
  }
  renderNewProjectLocationNote();
  attachHandlers();
  refreshEditButtons();
  fillConsoleAiMenu();
  resetConsole();
  document.body.dataset.workspaceReady = 'true';
  await reopenAfterReload();
}
