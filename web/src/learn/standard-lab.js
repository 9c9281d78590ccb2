// @ts-check
// A standard lab: one lab's lesson data in (lesson.js), driven by the lab
// engine (engine.js); its code view shows the sections of the chosen file,
// its section menu and its layers follow the chosen part of the demo.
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
import { createLab, element, isNarrow } from './engine.js';
import { roleShortName } from './lesson.js';
import { visibleLineIndices } from './lines.js';
import { learnState } from './state.js';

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
  const state = {
    layout: 'single',
    fileKey: 'html',
    elementKey: lesson.initialElement,
    sectionId: lesson.initialSection,
    activeLine: -1,
    mode: 'inspect',
  };
  learnState.labs[key] = state;

  const lab = createLab(panel, {
    key,
    state,
    fallbackMode: 'inspect',
    onLayout: showLayout,
    onMode: showMode,
    onPick: (elementKey) => selectDemoElement(elementKey),
  });
  const view = lab.view;
  const sectionSelect = /** @type {HTMLSelectElement} */ (panel.querySelector(`#${key}-section-select`));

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

  // The tabs are made anew on every change of the open file.
  function renderFileTabs() {
    const files = currentLayout().files;
    if (!Object.hasOwn(files, state.fileKey)) state.fileKey = Object.keys(files)[0];
    const entries = Object.entries(files).map(([fileKey, file]) => ({ key: fileKey, name: file.name }));
    lab.renderFileTabs(entries, state.fileKey, (fileKey) => {
      state.fileKey = fileKey;
      state.activeLine = -1;
      state.sectionId = files[fileKey].lineSections[0]?.id ?? '';
      renderFileTabs();
      renderCodeLines(false);
      showCurrentExplanation();
    });
  }

  // The menu lists the file's sections in the order of their first line; a
  // current section that the file does not hold gives way to the first one.
  function renderSectionSelect(file) {
    const sections = [...new Set(file.lineSections)];
    if (!sections.some((section) => section.id === state.sectionId)) {
      state.sectionId = sections[0]?.id ?? '';
    }
    const options = sections.map((section) => {
      const option = element('option', '', `${roleShortName(fullRoleLabel(section.role))} · ${section.title}`);
      option.value = section.id;
      return option;
    });
    sectionSelect.replaceChildren(...options);
    sectionSelect.value = state.sectionId;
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
      const row = element('button', 'learn-code-line');
      row.type = 'button';
      row.dataset.section = section.id;
      row.classList.toggle('related', section.id === state.sectionId);
      row.classList.toggle('active', index === state.activeLine);
      row.setAttribute('aria-label', `${file.name} ${index + 1}줄, ${fullRoleLabel(file.lineRoles[index])}`);
      // Lesson code holds markup such as <table>: it is only ever text here.
      // A blank keeps the row of an empty line at its height.
      row.append(
        element('span', 'learn-line-number', String(index + 1)),
        element('code', '', file.lines[index] === '' ? ' ' : file.lines[index]),
      );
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

  function showCurrentExplanation() {
    const file = currentFile();
    const section = file.sectionsById.get(state.sectionId);
    lab.showExplanation({
      file: file.name,
      kind: section ? fullRoleLabel(section.role) : '',
      title: section?.title ?? '',
      body: section?.summary ?? '',
      connection: section?.connection ?? '',
    });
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
    if (fromClick && isNarrow()) lab.scrollCodePanelIntoView();
  }

  function renderLayerList(demoElement) {
    const buttons = demoElement.layers.map((layer) => {
      const button = element('button', `learn-code-layer learn-code-layer-${layer.role}`);
      button.type = 'button';
      button.dataset.section = layer.sectionId;
      button.append(element('span', 'learn-layer-file', layerFileLabel(layer.role)), element('span', 'learn-layer-label', layer.label));
      button.addEventListener('click', () => selectLayer(layer, true));
      return button;
    });
    view.layerList.replaceChildren(...buttons);
    if (demoElement.layers.length > 0) selectLayer(demoElement.layers[0], false);
  }

  function markSelectedParts(elementKey) {
    for (const node of view.demoBrowser.querySelectorAll(`[${lab.elementAttribute}]`)) {
      node.classList.toggle('selected-code-target', node.getAttribute(lab.elementAttribute) === elementKey);
    }
  }

  function selectDemoElement(elementKey) {
    if (!Object.hasOwn(lesson.elements, elementKey)) elementKey = 'page';
    state.elementKey = elementKey;
    const demoElement = lesson.elements[elementKey];
    lab.showSelection('화면에서 고른 부분', demoElement.name, demoElement.description);
    view.layerList.classList.remove('hidden');
    markSelectedParts(elementKey);
    renderLayerList(demoElement);
  }

  function showMode() {
    if (state.mode === 'inspect') {
      view.targetLabel.textContent = '코드 찾기 중';
      selectDemoElement(state.elementKey);
    } else {
      view.targetLabel.textContent = lesson.runTexts.targetLabel;
      lab.showSelection('기능 실행 중', lesson.runTexts.name, lesson.runTexts.description);
      view.layerList.classList.add('hidden');
      markSelectedParts(null);
    }
    onModeChange?.(state.mode);
  }

  function showLayout() {
    const layout = currentLayout();
    state.fileKey = 'html';
    state.activeLine = -1;
    lab.showStructure(layout, lesson.treeRoot, layout.tree);
    renderFileTabs();
    state.sectionId = currentFile().lineSections[0]?.id ?? '';
    renderCodeLines(false);
    showCurrentExplanation();
    if (state.mode === 'inspect') selectDemoElement(state.elementKey);
  }

  sectionSelect.addEventListener('change', () => {
    state.sectionId = sectionSelect.value;
    state.activeLine = -1;
    renderCodeLines(true);
    showCurrentExplanation();
  });

  return {
    key,
    state,
    panel,
    isRunning: () => state.mode === 'run',
    setLayout: lab.setLayout,
    setPreviewMode: lab.setMode,
    selectDemoElement,
    selectLayer,
    fileKeyForRole,
    layerFileLabel,
  };
}
