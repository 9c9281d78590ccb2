// @ts-check
// The engine of every lab with the standard panel (the five standard labs,
// standard-lab.js, and the introduction lab, lumitaro/lab.js): it finds the
// panel's parts, switches the file layout and the demo mode, stops presses on
// the demo in find mode, and draws the structure bar, the file tabs, the
// explanation and the selected-element box. What a lab shows in them is its
// own, given as data and as hooks.
//
// The panel's markup is written once (plugins/lab-panels.js); all its ids
// start with the lab key. In find mode ("inspect") a press on a marked part
// of the demo (data-<key>-element) chooses that part and the demo itself does
// nothing; in run mode ("run") the demo works.
//
// Hooks, each called after the engine's own part of the change:
//   onLayout()        state.layout has changed: show the layout's code
//   onMode()          state.mode has changed: show what the mode shows
//   onPick(key, node) find mode chose the marked part `node` (its key)
// The lab's state object holds at least `layout` and `mode`; fallbackMode is
// the mode that a value other than `inspect` or `run` means.

export const NARROW_QUERY = '(max-width: 1040px)';

export function isNarrow() {
  return window.matchMedia(NARROW_QUERY).matches;
}

/**
 * @param {Element} button
 * @param {boolean} pressed
 */
export function setPressed(button, pressed) {
  button.classList.toggle('active', pressed);
  button.setAttribute('aria-pressed', String(pressed));
}

/**
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag
 * @param {string} [className]
 * @param {string} [text]
 * @returns {HTMLElementTagNameMap[K]}
 */
export function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

/**
 * A row of a project tree; `depth` for a tree that nests (images/ and its
 * files), `detail` where the row explains itself.
 * @typedef {{ branch: string, name: string, detail?: string, depth?: number }} TreeRow
 */

// The tree of a project folder: its root, then a row per entry, then `after`
// (a link below the tree).
/**
 * @param {HTMLElement} container
 * @param {string} root
 * @param {TreeRow[]} rows
 * @param {Node[]} [after]
 */
export function renderProjectTree(container, root, rows, after = []) {
  const nodes = rows.map((entry) => {
    const row = element('div', `project-tree-row${entry.depth ? ` project-tree-depth-${entry.depth}` : ''}`);
    const branch = element('span', 'project-tree-branch', entry.branch);
    branch.setAttribute('aria-hidden', 'true');
    row.append(branch, element('code', '', entry.name));
    if (entry.detail !== undefined) row.append(element('small', '', entry.detail));
    return row;
  });
  container.replaceChildren(element('div', 'project-tree-root', root), ...nodes, ...after);
}

/**
 * @typedef {object} LabSpec
 * @property {string} key
 * @property {{ layout: string, mode: string }} state
 * @property {'inspect' | 'run'} fallbackMode
 * @property {() => void} onLayout
 * @property {() => void} onMode
 * @property {(elementKey: string, node: Element) => void} onPick
 */

/**
 * @param {HTMLElement} panel
 * @param {LabSpec} spec
 */
export function createLab(panel, { key, state, fallbackMode, onLayout, onMode, onPick }) {
  const part = (name) => /** @type {HTMLElement} */ (panel.querySelector(`#${key}-${name}`));
  const view = {
    structureSummary: part('structure-summary'),
    structureDescription: part('structure-description'),
    projectTree: part('project-tree'),
    fileTabs: part('file-tabs'),
    currentFileName: part('current-file-name'),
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
  const codePanel = /** @type {HTMLElement | null} */ (panel.querySelector('.learn-code-panel'));
  const layoutAttribute = `data-${key}-layout`;
  const modeAttribute = `data-${key}-preview-mode`;
  const elementAttribute = `data-${key}-element`;
  const layoutButtons = [...panel.querySelectorAll(`[${layoutAttribute}]`)];
  const modeButtons = [...panel.querySelectorAll(`[${modeAttribute}]`)];

  function setLayout(layout) {
    state.layout = layout === 'split' ? 'split' : 'single';
    for (const button of layoutButtons) setPressed(button, button.getAttribute(layoutAttribute) === state.layout);
    onLayout();
  }

  function setMode(mode) {
    state.mode = mode === 'inspect' || mode === 'run' ? mode : fallbackMode;
    for (const button of modeButtons) setPressed(button, button.getAttribute(modeAttribute) === state.mode);
    view.demoBrowser.classList.toggle('inspect-mode', state.mode === 'inspect');
    view.demoBrowser.classList.toggle('run-mode', state.mode === 'run');
    onMode();
  }

  /** @param {{ summary: string, description: string }} layout */
  function showStructure(layout, root, rows, after) {
    view.structureSummary.textContent = layout.summary;
    view.structureDescription.textContent = layout.description;
    renderProjectTree(view.projectTree, root, rows, after);
  }

  // Tabs of the files, in order; `roving` leaves only the current tab in the
  // Tab order.
  /**
   * @param {{ key: string, name: string }[]} files
   * @param {string} current
   * @param {(fileKey: string) => void} choose
   * @param {boolean} [roving]
   */
  function renderFileTabs(files, current, choose, roving = false) {
    const tabs = files.map((file) => {
      const tab = element('button', 'learn-file-tab', file.name);
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      tab.dataset.fileKey = file.key;
      tab.addEventListener('click', () => choose(file.key));
      return tab;
    });
    view.fileTabs.replaceChildren(...tabs);
    markFileTabs(current, roving);
  }

  function markFileTabs(current, roving = false) {
    for (const tab of /** @type {HTMLCollectionOf<HTMLElement>} */ (view.fileTabs.children)) {
      const chosen = tab.dataset.fileKey === current;
      tab.classList.toggle('active', chosen);
      tab.setAttribute('aria-selected', String(chosen));
      if (roving) tab.tabIndex = chosen ? 0 : -1;
    }
  }

  /** @param {{ file: string, kind: string, title: string, body: string, connection: string }} texts */
  function showExplanation(texts) {
    view.explanationFile.textContent = texts.file;
    view.explanationKind.textContent = texts.kind;
    view.explanationTitle.textContent = texts.title;
    view.explanationBody.textContent = texts.body;
    view.explanationConnection.textContent = texts.connection;
  }

  function showSelection(label, name, description) {
    view.selectionLabel.textContent = label;
    view.elementName.textContent = name;
    view.elementDescription.textContent = description;
  }

  function scrollCodePanelIntoView() {
    requestAnimationFrame(() => codePanel?.scrollIntoView({ behavior: 'smooth', block: 'start' }));
  }

  // In find mode a press on a marked part chooses it and goes no further: the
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
    onPick(node.getAttribute(elementAttribute) ?? '', node);
  }

  for (const button of layoutButtons) button.addEventListener('click', () => setLayout(button.getAttribute(layoutAttribute)));
  for (const button of modeButtons) button.addEventListener('click', () => setMode(button.getAttribute(modeAttribute)));
  for (const type of ['click', 'keydown', 'auxclick']) view.demoBrowser.addEventListener(type, onDemoPress, true);

  return {
    view,
    elementAttribute,
    setLayout,
    setMode,
    showStructure,
    renderFileTabs,
    markFileTabs,
    showExplanation,
    showSelection,
    scrollCodePanelIntoView,
  };
}
