// @ts-check
// The bounce-ball lab: a compare view of four project set-ups that run the
// same small game. The game runs in a sandboxed frame from exactly the texts
// that the code view shows; there is no find mode and nothing to inspect in
// the game itself. So its panel is its own (two option groups and role
// buttons, no demo to press) and the lab engine does not drive it; it draws
// its project tree with the engine's (engine.js).
//
// Every new game document goes into a fresh frame element: writing srcdoc
// again would add a history entry (Back would then change the frame instead
// of leaving the page). The same holds for the pause document that routing
// asks for through learnState.pauseBounce.
import { appendCodeGap, appendHiddenCodeNote, createScopeSwitch } from '../code-view.js';
import { element, renderProjectTree, setPressed } from '../engine.js';
import { learnState } from '../state.js';
import { buildBounceDocument, PAUSED_GAME_DOCUMENT } from './document.js';
import { watchBounceFrame } from './frame-fit.js';
import {
  BOUNCE_ROLES,
  bounceFocusLines,
  bounceLineExplanation,
  bounceLineRoles,
  normalRole,
} from './explain.js';
import { BOUNCE_MONSTER_URL } from './picture.js';
import { buildBounceSetups, normalBallStyle, normalLayout, ROLE_DETAILS, setupKey, TREE_ROOT } from './setups.js';

// Space left above a role's first row when the role map scrolls to it.
const ROLE_SCROLL_MARGIN_PX = 16;

const ROLE_TAGS = { html: 'HTML', css: 'CSS', js: 'JS' };

// Wires the lab's panel, or gives null when the page has none.
/** @returns {{ renderBounceLab: () => void, pauseBounce: () => void } | null} */
export function startBounceLab() {
  const panel = document.getElementById('learn-example-bounce');
  if (!panel) return null;
  const byId = (name) => /** @type {HTMLElement} */ (panel.querySelector(`#bounce-${name}`));
  const view = {
    runningLabel: byId('preview-mode-label'),
    structureSummary: byId('structure-summary'),
    projectTree: byId('project-tree'),
    fileCount: byId('file-count'),
    fileNote: byId('file-note'),
    fileTabs: byId('file-tabs'),
    codeLines: byId('code-lines'),
    roleName: byId('role-name'),
    roleTitle: byId('role-title'),
    roleDescription: byId('role-description'),
  };
  const modeButtons = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-bounce-mode]'))];
  const ballStyleButtons = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-bounce-ball-style]'))];
  const roleButtons = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-bounce-role]'))];
  const state = learnState.bounce;
  state.setups = buildBounceSetups();

  const scope = createScopeSwitch({ root: panel, onChange: () => renderBounceCode() });

  function currentBounceSetup() {
    return state.setups[setupKey(state.layout, state.ballStyle)];
  }

  // In `split` the open file is the role; in `single` the chosen role is.
  function shownRole() {
    return state.layout === 'split' ? state.fileKey : state.role;
  }

  function installFrame(documentText, kind) {
    const old = /** @type {HTMLIFrameElement} */ (panel.querySelector('#bounce-preview'));
    const frame = document.createElement('iframe');
    frame.id = 'bounce-preview';
    frame.className = old.className;
    frame.title = old.title;
    // Scripts only: no same-origin access to the lesson page, no forms, no pop-ups.
    frame.setAttribute('sandbox', 'allow-scripts');
    frame.srcdoc = documentText;
    old.replaceWith(frame);
    state.frameDocument = kind;
  }

  function codeRows() {
    return [.../** @type {NodeListOf<HTMLElement>} */ (view.codeLines.querySelectorAll('.bounce-code-row'))];
  }

  function markBounceRole(role) {
    state.role = normalRole(role);
    for (const button of roleButtons) setPressed(button, button.dataset.bounceRole === state.role);
    for (const row of codeRows()) row.classList.toggle('related', row.dataset.role === state.role);
  }

  function clearSelectedRow() {
    for (const row of codeRows()) {
      row.classList.remove('selected');
      row.setAttribute('aria-pressed', 'false');
    }
  }

  function showBounceRole(role) {
    markBounceRole(role);
    const texts = BOUNCE_ROLES[state.role];
    view.roleName.textContent = texts.name;
    view.roleTitle.textContent = texts.title;
    view.roleDescription.textContent = texts.description;
    clearSelectedRow();
  }

  function explainBounceLine(row, role, text, index, fileName) {
    markBounceRole(role);
    clearSelectedRow();
    row.classList.add('selected');
    row.setAttribute('aria-pressed', 'true');
    const { title, description } = bounceLineExplanation(text, role, state.ballStyle);
    view.roleName.textContent = `${BOUNCE_ROLES[state.role].name} · ${fileName} ${index + 1}줄`;
    view.roleTitle.textContent = title;
    view.roleDescription.textContent = description;
  }

  function renderStructure(setup) {
    const summary = [];
    if (setup.summary.lead) summary.push(element('strong', '', setup.summary.lead));
    summary.push(setup.summary.rest);
    view.structureSummary.replaceChildren(...summary);
    renderProjectTree(view.projectTree, TREE_ROOT, setup.tree);
    view.fileCount.textContent = setup.fileCount;
    view.fileNote.textContent = setup.note;
    for (const button of roleButtons) {
      const role = button.dataset.bounceRole;
      button.querySelector('[data-bounce-role-file]').textContent = setup.roleFiles[role];
      button.querySelector('[data-bounce-role-detail]').textContent = ROLE_DETAILS[role];
    }
  }

  function openFile(fileKey) {
    state.fileKey = fileKey;
    state.role = normalRole(fileKey);
    renderBounceCode();
  }

  function renderFileTabs(setup) {
    const tabs = Object.entries(setup.files).map(([fileKey, file]) => {
      const tab = element('button', 'bounce-file-tab');
      tab.type = 'button';
      tab.dataset.file = fileKey;
      tab.setAttribute('role', 'tab');
      const current = fileKey === state.fileKey;
      tab.classList.toggle('active', current);
      tab.setAttribute('aria-selected', String(current));
      tab.append(element('strong', '', file.name), element('small', '', file.roleLabel));
      tab.addEventListener('click', () => openFile(fileKey));
      return tab;
    });
    view.fileTabs.replaceChildren(...tabs);
  }

  function renderCodeLines(setup) {
    const file = setup.files[state.fileKey];
    const lines = file.code.split('\n');
    const roles = bounceLineRoles(state.fileKey, lines);
    const visible =
      scope.getScope() === 'all' ? lines.map((_, index) => index) : bounceFocusLines(state.fileKey, lines, shownRole());
    view.codeLines.replaceChildren();
    visible.forEach((index, position) => {
      if (position > 0 && index !== visible[position - 1] + 1) appendCodeGap(view.codeLines);
      const role = roles[index];
      const row = element('button', 'learn-code-line bounce-code-row');
      row.type = 'button';
      row.dataset.role = role;
      row.setAttribute('aria-pressed', 'false');
      row.setAttribute('aria-label', `${file.name} ${index + 1}번 줄, ${BOUNCE_ROLES[role].name}`);
      // Game code holds markup: it is only ever text here.
      row.append(
        element('span', 'learn-line-number', String(index + 1)),
        element('code', '', lines[index] === '' ? ' ' : lines[index]),
        element('span', 'bounce-role-tag', ROLE_TAGS[role]),
      );
      row.addEventListener('click', () => explainBounceLine(row, role, lines[index], index, file.name));
      view.codeLines.append(row);
    });
    if (scope.getScope() === 'focus' && visible.length < lines.length) appendHiddenCodeNote(view.codeLines);
  }

  function renderBounceCode() {
    const setup = currentBounceSetup();
    if (!Object.hasOwn(setup.files, state.fileKey)) state.fileKey = normalRole(Object.keys(setup.files)[0]);
    renderStructure(setup);
    renderFileTabs(setup);
    renderCodeLines(setup);
    showBounceRole(shownRole());
  }

  function renderBounceLab() {
    const setup = currentBounceSetup();
    view.runningLabel.textContent = setup.runningLabel;
    for (const button of modeButtons) setPressed(button, button.dataset.bounceMode === state.layout);
    for (const button of ballStyleButtons) setPressed(button, button.dataset.bounceBallStyle === state.ballStyle);
    installFrame(buildBounceDocument(setup, BOUNCE_MONSTER_URL), 'game');
    renderBounceCode();
  }

  function pauseBounce() {
    if (state.frameDocument !== 'paused') installFrame(PAUSED_GAME_DOCUMENT, 'paused');
  }

  function scrollToRole(role) {
    const row = codeRows().find((candidate) => candidate.dataset.role === role);
    if (!row) return;
    const list = view.codeLines;
    const offset = row.getBoundingClientRect().top - list.getBoundingClientRect().top + list.scrollTop;
    list.scrollTop = Math.max(0, offset - ROLE_SCROLL_MARGIN_PX);
  }

  function chooseRole(value) {
    const role = normalRole(value);
    if (state.layout === 'split' && state.fileKey !== role) {
      openFile(role);
    } else if (scope.getScope() === 'focus') {
      state.role = role;
      renderBounceCode();
    } else {
      showBounceRole(role);
    }
    scrollToRole(role);
  }

  function chooseOption(change) {
    change();
    state.fileKey = 'html';
    state.role = 'html';
    renderBounceLab();
  }

  for (const button of modeButtons) {
    button.addEventListener('click', () => chooseOption(() => (state.layout = normalLayout(button.dataset.bounceMode))));
  }
  for (const button of ballStyleButtons) {
    button.addEventListener('click', () =>
      chooseOption(() => (state.ballStyle = normalBallStyle(button.dataset.bounceBallStyle))),
    );
  }
  for (const button of roleButtons) button.addEventListener('click', () => chooseRole(button.dataset.bounceRole));

  const frameBox = /** @type {HTMLElement | null} */ (panel.querySelector('.bounce-frame-box'));
  if (frameBox) watchBounceFrame(frameBox);

  learnState.restartBounce = renderBounceLab;
  learnState.pauseBounce = pauseBounce;
  renderBounceCode();
  return { renderBounceLab, pauseBounce };
}
