// @ts-check
// The code-and-demo engine of the standard labs: one lab's lesson data in,
// its code view, explanation, project tree and selected-element box out.
//
// A lab panel holds a code panel (file tabs, section menu, scope switch, line
// list, explanation) and a result panel (mode buttons, the demo browser, the
// selected-element box); all element ids start with the lab key. In find mode
// ("inspect") a press on a marked part of the demo selects the code that makes
// that part and the demo itself does nothing; in run mode ("run") the demo
// works and the code view keeps what it showed.
//
// The lesson object (see timetable/lesson.js for one):
//   key               lab key, also the prefix of ids and data attributes
//   treeRoot          folder name over the project tree
//   roleLabels        role (html, css, js) to "HTML · topic"
//   layouts           { single, split } LessonLayouts (lesson.js)
//   elements          element key to DemoElement; `page` is the fallback
//   initialElement, initialSection
//   runTexts          { targetLabel, name, description } shown in run mode
// Options: onModeChange(mode) runs after the engine's own mode switch, for a
// lab that changes its demo with the mode.
import { appendHiddenCodeNote, createScopeSwitch } from './code-view.js';
import { roleShortName } from './lesson.js';
import { visibleLineIndices } from './lines.js';
import { learnState } from './state.js';

export const NARROW_QUERY = '(max-width: 1040px)';

function isNarrow() {
  return window.matchMedia(NARROW_QUERY).matches;
}

function setPressed(button, pressed) {
  button.classList.toggle('active', pressed);
  button.setAttribute('aria-pressed', String(pressed));
}

/**
 * @typedef {object} StandardLesson
 * @property {string} key
 * @property {string} treeRoot
 * @property {Record<string, string>} roleLabels
 * @property {Record<string, any>} layouts
 * @property {Record<string, any>} elements
 * @property {string} [initialElement]
 * @property {string} [initialSection]
 * @property {{ targetLabel: string, name: string, description: string }} [runTexts]
 */

/**
 * @param {HTMLElement} panel
 * @param {StandardLesson} lesson
 * @param {{ onModeChange?: (mode: string) => void }} [options]
 */
export function createStandardLab(panel, lesson, { onModeChange } = {}) {
  const key = lesson.key;
  const part = (name) => /** @type {HTMLElement} */ (panel.querySelector(`#${key}-${name}`));
  const view = {
    structureSummary: part('structure-summary'),
    structureDescription: part('structure-description'),
    projectTree: part('project-tree'),
    fileTabs: part('file-tabs'),
    currentFileName: part('current-file-name'),
    sectionSelect: /** @type {HTMLSelectElement} */ (part('section-select')),
    codeLines: part('code-lines'),
    explanationFile: part('explanation-file'),
    explanationKind: part('explanation-kind'),
    explanationTitle: part('explanation-title'),
    explanationBody: part('explanation-body'),
    explanationConnection: part('explanation-connection'),
    demoBrowser: part('demo-browser'),
    targetLabel: part('preview-target-label'),
    selectionLabel: part('selection-label'),
    elementName: part('selected-element-name'),
    elementDescription: part('selected-element-description'),
    layerList: part('layer-list'),
  };
  const codePanel = panel.querySelector('.learn-code-panel');
  const layoutButtons = [...panel.querySelectorAll(`[data-${key}-layout]`)];
  const modeButtons = [...panel.querySelectorAll(`[data-${key}-preview-mode]`)];
  const elementAttribute = `data-${key}-element`;

  const state = {
    layout: 'single',
    fileKey: 'html',
    elementKey: lesson.initialElement,
    sectionId: lesson.initialSection,
    activeLine: -1,
    mode: 'inspect',
  };
  learnState.labs[key] = state;

  const scope = createScopeSwitch({
    root: panel,
    onChange: (next) => renderCodeLines(next === 'all'),
  });

  function currentLayout() {
    return lesson.layouts[state.layout];
  }

  function currentFile() {
    return currentLayout().files[state.fileKey];
  }

  function fullRoleLabel(role) {
    return lesson.roleLabels[role] ?? role;
  }

  function fileKeyForRole(role) {
    return state.layout === 'single' ? 'html' : role;
  }

  function layerFileLabel(role) {
    if (state.layout === 'single') return `index.html · ${roleShortName(fullRoleLabel(role))}`;
    return lesson.layouts.split.files[role]?.name ?? '';
  }

  function renderStructure() {
    const layout = currentLayout();
    view.structureSummary.textContent = layout.summary;
    view.structureDescription.textContent = layout.description;
    const root = document.createElement('div');
    root.className = 'project-tree-root';
    root.textContent = lesson.treeRoot;
    const rows = layout.tree.map((entry) => {
      const row = document.createElement('div');
      row.className = 'project-tree-row';
      const branch = document.createElement('span');
      branch.className = 'project-tree-branch';
      branch.setAttribute('aria-hidden', 'true');
      branch.textContent = entry.branch;
      const name = document.createElement('code');
      name.textContent = entry.name;
      const detail = document.createElement('small');
      detail.textContent = entry.detail;
      row.append(branch, name, detail);
      return row;
    });
    view.projectTree.replaceChildren(root, ...rows);
  }

  function renderFileTabs() {
    const files = currentLayout().files;
    if (!Object.hasOwn(files, state.fileKey)) state.fileKey = Object.keys(files)[0];
    const tabs = Object.entries(files).map(([fileKey, file]) => {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.className = 'learn-file-tab';
      tab.setAttribute('role', 'tab');
      const current = fileKey === state.fileKey;
      tab.classList.toggle('active', current);
      tab.setAttribute('aria-selected', String(current));
      tab.textContent = file.name;
      tab.addEventListener('click', () => {
        state.fileKey = fileKey;
        state.activeLine = -1;
        state.sectionId = file.lineSections[0]?.id ?? '';
        renderFileTabs();
        renderCodeLines(false);
        showCurrentExplanation();
      });
      return tab;
    });
    view.fileTabs.replaceChildren(...tabs);
  }

  // The menu lists the file's sections in the order of their first line; a
  // current section that the file does not hold gives way to the first one.
  function renderSectionSelect(file) {
    const sections = [...new Set(file.lineSections)];
    if (!sections.some((section) => section.id === state.sectionId)) {
      state.sectionId = sections[0]?.id ?? '';
    }
    const options = sections.map((section) => {
      const option = document.createElement('option');
      option.value = section.id;
      option.textContent = `${roleShortName(fullRoleLabel(section.role))} · ${section.title}`;
      return option;
    });
    view.sectionSelect.replaceChildren(...options);
    view.sectionSelect.value = state.sectionId;
  }

  function renderCodeLines(centerRelated) {
    const file = currentFile();
    renderSectionSelect(file);
    const list = view.codeLines;
    const inFocus = scope.getScope() !== 'all';
    const visible = visibleLineIndices(file.lines.length, file.ranges.get(state.sectionId) ?? [], scope.getScope());
    const scrollTop = list.scrollTop;
    view.currentFileName.textContent = file.name;

    const rows = visible.map((index) => {
      const section = file.lineSections[index];
      const row = document.createElement('button');
      row.type = 'button';
      row.className = 'learn-code-line';
      row.dataset.section = section.id;
      row.classList.toggle('related', section.id === state.sectionId);
      row.classList.toggle('active', index === state.activeLine);
      row.setAttribute('aria-label', `${file.name} ${index + 1}줄, ${fullRoleLabel(file.lineRoles[index])}`);
      const number = document.createElement('span');
      number.className = 'learn-line-number';
      number.textContent = String(index + 1);
      const code = document.createElement('code');
      // Lesson code holds markup such as <table>: it is only ever text here.
      // A blank keeps the row of an empty line at its height.
      code.textContent = file.lines[index] === '' ? ' ' : file.lines[index];
      row.append(number, code);
      row.addEventListener('click', () => {
        state.activeLine = index;
        state.sectionId = section.id;
        renderCodeLines(false);
        showCurrentExplanation();
      });
      return row;
    });
    list.replaceChildren(...rows);
    if (inFocus && visible.length < file.lines.length) appendHiddenCodeNote(list);

    if (inFocus) {
      list.scrollTop = 0;
    } else if (centerRelated) {
      requestAnimationFrame(() => {
        const first = /** @type {HTMLElement | null} */ (list.querySelector('.learn-code-line.related'));
        if (first) list.scrollTop = Math.max(0, first.offsetTop - list.clientHeight / 2);
      });
    } else {
      list.scrollTop = scrollTop;
    }
  }

  function showExplanation(file, section) {
    view.explanationFile.textContent = file.name;
    view.explanationKind.textContent = section ? fullRoleLabel(section.role) : '';
    view.explanationTitle.textContent = section?.title ?? '';
    view.explanationBody.textContent = section?.summary ?? '';
    view.explanationConnection.textContent = section?.connection ?? '';
  }

  function showCurrentExplanation() {
    const file = currentFile();
    showExplanation(file, file.sectionsById.get(state.sectionId));
  }

  function scrollCodePanelIntoView() {
    requestAnimationFrame(() => codePanel?.scrollIntoView({ behavior: 'smooth', block: 'start' }));
  }

  function selectLayer(layer, fromClick) {
    state.fileKey = fileKeyForRole(layer.role);
    state.sectionId = layer.sectionId;
    state.activeLine = -1;
    renderFileTabs();
    renderCodeLines(true);
    showCurrentExplanation();
    const buttons = /** @type {NodeListOf<HTMLElement>} */ (view.layerList.querySelectorAll('.learn-code-layer'));
    for (const button of buttons) {
      button.classList.toggle('active', button.dataset.section === layer.sectionId);
    }
    if (fromClick && isNarrow()) scrollCodePanelIntoView();
  }

  function renderLayerList(element) {
    const buttons = element.layers.map((layer) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = `learn-code-layer learn-code-layer-${layer.role}`;
      button.dataset.section = layer.sectionId;
      const badge = document.createElement('span');
      badge.className = 'learn-layer-file';
      badge.textContent = layerFileLabel(layer.role);
      const label = document.createElement('span');
      label.className = 'learn-layer-label';
      label.textContent = layer.label;
      button.append(badge, label);
      button.addEventListener('click', () => selectLayer(layer, true));
      return button;
    });
    view.layerList.replaceChildren(...buttons);
    if (element.layers.length > 0) selectLayer(element.layers[0], false);
  }

  function markSelectedParts(elementKey) {
    for (const node of view.demoBrowser.querySelectorAll(`[${elementAttribute}]`)) {
      node.classList.toggle('selected-code-target', node.getAttribute(elementAttribute) === elementKey);
    }
  }

  function selectDemoElement(elementKey) {
    if (!Object.hasOwn(lesson.elements, elementKey)) elementKey = 'page';
    state.elementKey = elementKey;
    const element = lesson.elements[elementKey];
    view.selectionLabel.textContent = '화면에서 고른 부분';
    view.elementName.textContent = element.name;
    view.elementDescription.textContent = element.description;
    view.layerList.classList.remove('hidden');
    markSelectedParts(elementKey);
    renderLayerList(element);
  }

  function setPreviewMode(mode) {
    state.mode = mode === 'run' ? 'run' : 'inspect';
    for (const button of modeButtons) {
      setPressed(button, button.getAttribute(`data-${key}-preview-mode`) === state.mode);
    }
    view.demoBrowser.classList.toggle('inspect-mode', state.mode === 'inspect');
    view.demoBrowser.classList.toggle('run-mode', state.mode === 'run');
    if (state.mode === 'inspect') {
      view.targetLabel.textContent = '코드 찾기 중';
      selectDemoElement(state.elementKey);
    } else {
      view.targetLabel.textContent = lesson.runTexts.targetLabel;
      view.selectionLabel.textContent = '기능 실행 중';
      view.elementName.textContent = lesson.runTexts.name;
      view.elementDescription.textContent = lesson.runTexts.description;
      view.layerList.classList.add('hidden');
      markSelectedParts(null);
    }
    onModeChange?.(state.mode);
  }

  function setLayout(layout) {
    state.layout = layout === 'split' ? 'split' : 'single';
    state.fileKey = 'html';
    state.activeLine = -1;
    for (const button of layoutButtons) {
      setPressed(button, button.getAttribute(`data-${key}-layout`) === state.layout);
    }
    renderStructure();
    renderFileTabs();
    state.sectionId = currentFile().lineSections[0]?.id ?? '';
    renderCodeLines(false);
    showCurrentExplanation();
    if (state.mode === 'inspect') selectDemoElement(state.elementKey);
  }

  // In find mode a press on a marked part selects it and goes no further: the
  // capture phase on the demo browser runs before any handler of the demo.
  // A middle click (auxclick) counts as a press too, or it would open a demo
  // link in a new tab or window although links do nothing in find mode.
  function onDemoPress(event) {
    if (state.mode !== 'inspect') return;
    if (event.type === 'keydown' && event.key !== 'Enter' && event.key !== ' ') return;
    const node = event.target instanceof Element ? event.target.closest(`[${elementAttribute}]`) : null;
    if (!node || !view.demoBrowser.contains(node)) return;
    event.preventDefault();
    event.stopPropagation();
    selectDemoElement(node.getAttribute(elementAttribute));
  }

  for (const button of layoutButtons) {
    button.addEventListener('click', () => setLayout(button.getAttribute(`data-${key}-layout`)));
  }
  for (const button of modeButtons) {
    button.addEventListener('click', () => setPreviewMode(button.getAttribute(`data-${key}-preview-mode`)));
  }
  view.sectionSelect.addEventListener('change', () => {
    state.sectionId = view.sectionSelect.value;
    state.activeLine = -1;
    renderCodeLines(true);
    showCurrentExplanation();
  });
  view.demoBrowser.addEventListener('click', onDemoPress, true);
  view.demoBrowser.addEventListener('keydown', onDemoPress, true);
  view.demoBrowser.addEventListener('auxclick', onDemoPress, true);

  return {
    key,
    state,
    panel,
    isRunning: () => state.mode === 'run',
    setLayout,
    setPreviewMode,
    selectDemoElement,
    selectLayer,
    fileKeyForRole,
    layerFileLabel,
  };
}
