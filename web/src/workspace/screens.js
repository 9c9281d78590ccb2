// @ts-check
// The two views of the page: the home dashboard and the workspace.
import { askConfirm } from './asking.js';
import { emptyConsole } from './console/console.js';
import { disposeEditorModels, revokeMediaObjectUrl } from './editor/editor.js';
import { closeMobilePreview, fitPreviewPanelWidth, isCompactLayout, showMobilePanel } from './layout/layout.js';
import { updateModeBadge } from './project/mode-badge.js';
import { forgetProject, resetEditingState } from './project/project.js';
import { renderRecentProjects } from './home/home.js';
import { state } from './state.js';

function setViewShown(name, shown) {
  document.getElementById(name)?.classList.toggle('hidden', !shown);
}

// "home" always starts from a cleared project (forgetProject also drops a
// pending browser autosave without saving); "workspace" is shown by the
// flows once they have set the project up.
/** @param {'home' | 'workspace'} view */
export function showView(view) {
  if (view === 'home') {
    closeMobilePreview();
    setViewShown('home-view', true);
    setViewShown('workspace-view', false);
    resetEditingState();
    renderRecentProjects();
    disposeEditorModels();
    revokeMediaObjectUrl();
    forgetProject();
    return;
  }
  setViewShown('home-view', false);
  setViewShown('workspace-view', true);
  emptyConsole();
  updateModeBadge();
  if (isCompactLayout()) showMobilePanel('code', { skipHistory: true });
  requestAnimationFrame(fitPreviewPanelWidth);
}

// The home button asks first when changes are unsaved; nothing is saved.
export async function goHome() {
  const question = '저장되지 않은 변경 사항이 있습니다. 저장하지 않고 내 웹페이지 만들기 화면으로 돌아가시겠습니까?';
  if (state.hasUnsavedChanges && !(await askConfirm(question))) return;
  showView('home');
}
