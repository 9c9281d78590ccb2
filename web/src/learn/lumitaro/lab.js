// @ts-check
// The introduction lab: the quiz site's introduction page beside its code.
// It is a variant of the standard engine (engine.js) with a model of its own
// (line records, layers that span sections), a connection strip ("1. 관련
// 코드" → "2. 코드가 하는 일" → "3. 화면에서 확인"), a second code view of
// role blocks for the chosen screen object, and a live slider (slider.js).
// It opens in run mode, so the slider runs at once.
//
// Find mode ("inspect") stops every click, middle click and Enter/Space on a
// marked part in the capture phase, so no slide, button or link acts, and
// chooses that part's screen object; the inspect popover (popover.js) then
// reads the selected-element box, whose markup it shares with the other labs.
import { appendCodeGap, appendHiddenCodeNote, createScopeSwitch } from '../code-view.js';
import { visibleLineIndices } from '../lines.js';
import { QUIZ_SITE_ADDRESS } from '../quiz-site.js';
import { learnState } from '../state.js';
import { SLIDES } from './content.js';
import { buildIntroLayout } from './layout.js';
import { buildScreenObjects, roleLabel } from './objects.js';
import { defaultElement, displayName, ELEMENT_ATTRIBUTE } from './screen.js';
import { createSlider } from './slider.js';

const TREE_ROOT = 'lumitaro-intro/';
const SINGLE_DETAIL = 'HTML + CSS + JavaScript';
const LAYOUT_TEXTS = {
  single: {
    summary: '코드 파일 1개 + 이미지 파일 4개',
    description: 'HTML, CSS, JavaScript 코드는 index.html에 모으고 이미지는 images 폴더에 따로 둡니다.',
  },
  split: {
    summary: '코드 파일 3개 + 이미지 파일 4개',
    description: 'index.html, style.css, script.js로 코드를 나누고 같은 images 폴더의 이미지 네 장을 사용합니다.',
  },
};

// Context lines on each side of a single chosen line in the `focus` scope.
const LINE_CONTEXT = 3;

const HIGHLIGHTS = ['learn-target-active', 'learn-element-selected'];

function setPressed(button, pressed) {
  button.classList.toggle('active', pressed);
  button.setAttribute('aria-pressed', String(pressed));
}

// "HTML · 소개 내용" → "소개 내용": the text after the last " · ".
function kindTail(text) {
  const parts = String(text ?? '').split(' · ');
  return parts.at(-1);
}

function shortRoleTag(role) {
  return role === 'js' ? 'JS' : roleLabel(role);
}

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export function startIntroLab() {
  const panel = document.getElementById('learn-example-lumita');
  if (!panel) return null;
  const byId = (name) => /** @type {HTMLElement} */ (panel.querySelector(`#lumita-${name}`));
  const view = {
    structureSummary: byId('structure-summary'),
    structureDescription: byId('structure-description'),
    projectTree: byId('project-tree'),
    sourceBox: byId('connection-source-box'),
    source: byId('connection-source'),
    sourceDetail: byId('connection-source-detail'),
    action: byId('connection-action'),
    summary: byId('connection-summary'),
    target: byId('connection-target'),
    fileTabs: byId('file-tabs'),
    currentFileName: byId('current-file-name'),
    codeLines: byId('code-lines'),
    workspace: byId('object-workspace'),
    objectName: byId('object-name'),
    objectDescription: byId('object-description'),
    blockNote: byId('block-view-note'),
    preview: byId('selected-code-preview'),
    previewTitle: byId('selected-code-title'),
    previewFile: byId('selected-code-file'),
    previewLines: byId('selected-code-lines'),
    demoBrowser: byId('demo-browser'),
    targetLabel: byId('preview-target-label'),
    demoPage: byId('demo-page'),
    slider: byId('demo-slider'),
    track: byId('demo-track'),
    prev: byId('demo-prev'),
    status: byId('demo-status'),
    dots: byId('demo-dots'),
    toggle: byId('demo-toggle'),
    next: byId('demo-next'),
    note: byId('demo-slider-note'),
    modal: byId('demo-modal'),
    modalImage: byId('demo-modal-image'),
    modalTitle: byId('demo-modal-title'),
    close: byId('demo-close'),
    reset: byId('demo-reset'),
    selectionLabel: byId('selection-label'),
    elementName: byId('selected-element-name'),
    elementDescription: byId('selected-element-description'),
    layerList: byId('layer-list'),
    explanationFile: byId('explanation-file'),
    explanationKind: byId('explanation-kind'),
    explanationTitle: byId('explanation-title'),
    explanationBody: byId('explanation-body'),
    explanationConnection: byId('explanation-connection'),
  };
  const codePanel = /** @type {HTMLElement} */ (panel.querySelector('.learn-code-panel'));
  const scopeBar = /** @type {HTMLElement} */ (panel.querySelector('.learn-code-scope'));
  const layoutButtons = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-lumita-layout]'))];
  const viewButtons = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-lumita-code-view]'))];
  const modeButtons = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-lumita-preview-mode]'))];
  const objectTabs = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-lumita-object]'))];
  const state = learnState.intro;
  learnState.labs.lumita = state;

  const scope = createScopeSwitch({
    root: panel,
    // Only the code view follows the scope; the block view shows whole layers.
    onChange: () => {
      if (state.view === 'code') showIntroCode(state.fileKey, state.line, state.options);
    },
  });

  const currentObject = () => state.objects[state.objectKey];
  const demoElements = () =>
    /** @type {NodeListOf<HTMLElement>} */ (view.demoPage.parentElement.querySelectorAll(`[${ELEMENT_ATTRIBUTE}]`));

  function clearHighlights() {
    for (const node of demoElements()) node.classList.remove(...HIGHLIGHTS);
  }

  function targetName(target) {
    if (target === state.objectKey) return state.elementName;
    return state.objects[target]?.name ?? '결과 화면';
  }

  function setTargetLabel(name) {
    view.targetLabel.textContent = state.mode === 'inspect' ? `코드 찾기: ${name}` : `확인: ${name}`;
  }

  // The texts of the selected-element box in run mode, after a demo action.
  function showRunNote(name, description, targetLabel) {
    view.selectionLabel.textContent = '기능 실행 중';
    view.elementName.textContent = name;
    view.elementDescription.textContent = description;
    view.targetLabel.textContent = targetLabel;
  }

  // The preview of a block's real code lives in the list next to its block,
  // or right after the list while the code view is shown.
  function parkPreview() {
    view.codeLines.after(view.preview);
    view.preview.hidden = true;
  }

  function lineButtons() {
    return [.../** @type {NodeListOf<HTMLElement>} */ (view.codeLines.querySelectorAll('[data-line-index]'))];
  }

  function buttonLines(button) {
    if (button.dataset.relatedLines !== undefined) return button.dataset.relatedLines.split(',').map(Number);
    return [Number(button.dataset.lineIndex)];
  }

  // Moves the list by just enough to show the button, and nothing around it.
  function scrollIntoList(button) {
    const list = view.codeLines;
    const top = button.offsetTop - list.offsetTop;
    const bottom = top + button.offsetHeight;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
  }

  function showBlockPreview(file, line, options, role) {
    const indices = [...new Set(options?.relatedLines ?? [line])]
      .filter((index) => index >= 0 && index < file.lines.length)
      .sort((a, b) => a - b);
    view.previewTitle.textContent = options?.blockTitle || '선택한 블록과 연결된 실제 코드';
    view.previewFile.textContent = `${file.name} · ${roleLabel(role)}`;
    view.previewFile.dataset.file = role;
    const rows = [];
    indices.forEach((index, position) => {
      if (position > 0 && index !== indices[position - 1] + 1) rows.push(element('div', 'learn-selected-code-gap', '...'));
      const row = element('div', 'learn-selected-code-row');
      row.classList.toggle('primary', index === line);
      row.append(element('span', 'learn-line-number', String(index + 1)), element('code', '', file.lines[index].code || ' '));
      rows.push(row);
    });
    view.previewLines.replaceChildren(...rows);
    const activeBlock = /** @type {HTMLElement | null} */ (view.codeLines.querySelector('.learn-code-block.active'));
    if (activeBlock) activeBlock.after(view.preview);
    view.preview.hidden = false;
  }

  function selectIntroLine(fileKey, line, options = null) {
    const file = state.built.files[fileKey];
    const record = file?.lines[line];
    if (!record) return;
    state.fileKey = fileKey;
    state.line = line;
    state.options = options;

    const related = new Set(options?.relatedLines ?? [line]);
    for (const button of lineButtons()) {
      const inFile = button.dataset.fileKey === fileKey;
      const indices = buttonLines(button);
      const active = inFile && indices.includes(line);
      button.classList.toggle('active', active);
      button.classList.toggle('related', inFile && !active && indices.some((index) => related.has(index)));
      button.setAttribute('aria-pressed', String(active));
      if (active && options?.scrollToLine) scrollIntoList(button);
    }

    const role = options?.role ?? record.role;
    const target = options?.target ?? record.target;
    const name = targetName(target);
    const texts = {
      kind: options?.kind ?? record.kind,
      title: options?.title ?? record.title,
      body: options?.body ?? record.body,
      connection: options?.connection ?? record.connection,
    };
    view.source.textContent = file.name;
    view.sourceDetail.textContent = `${roleLabel(role)} · ${kindTail(options?.blockTitle ?? texts.kind)}`;
    view.sourceBox.dataset.file = role;
    view.action.textContent = texts.title;
    view.summary.textContent = texts.body;
    view.target.textContent = name;
    setTargetLabel(name);
    view.explanationFile.textContent = `${file.name} · ${roleLabel(role)}`;
    view.explanationKind.textContent = texts.kind;
    view.explanationTitle.textContent = texts.title;
    view.explanationBody.textContent = texts.body;
    view.explanationConnection.textContent = texts.connection;

    if (state.view === 'block') {
      showBlockPreview(file, line, options, role);
    } else {
      view.preview.hidden = true;
      view.previewLines.replaceChildren();
    }

    if (!options?.keepScreenSelection) {
      clearHighlights();
      defaultElement(view.demoPage, target, state.slide)?.classList.add('learn-target-active');
      view.selectionLabel.textContent = state.mode === 'run' ? '기능 실행 중' : '코드에서 고른 줄';
      view.elementName.textContent = `${file.name} ${line + 1}번 줄`;
      view.elementDescription.textContent = '이 코드와 연결된 화면 부분을 주황색으로 표시했습니다.';
      view.layerList.replaceChildren();
    }
  }

  function markFileTabs() {
    for (const tab of /** @type {HTMLCollectionOf<HTMLElement>} */ (view.fileTabs.children)) {
      const current = tab.dataset.fileKey === state.fileKey;
      tab.classList.toggle('active', current);
      tab.setAttribute('aria-selected', String(current));
      tab.tabIndex = current ? 0 : -1;
    }
  }

  function showIntroCode(fileKey, line = 0, options = null) {
    const file = state.built.files[fileKey];
    if (!file) return;
    state.fileKey = fileKey;
    view.currentFileName.textContent = `${file.name} · ${file.roleLabel}`;
    parkPreview();
    view.codeLines.classList.remove('block-view');
    view.codeLines.replaceChildren();

    const visible = options?.relatedLines
      ? visibleLineIndices(file.lines.length, options.relatedLines, scope.getScope(), 0)
      : visibleLineIndices(file.lines.length, [line], scope.getScope(), LINE_CONTEXT);
    visible.forEach((index, position) => {
      if (position > 0 && index !== visible[position - 1] + 1) appendCodeGap(view.codeLines);
      const record = file.lines[index];
      const button = element('button', 'learn-code-line lumita-code-line');
      button.type = 'button';
      button.dataset.fileKey = fileKey;
      button.dataset.lineIndex = String(index);
      button.dataset.role = record.role;
      button.setAttribute(
        'aria-label',
        `${file.name} ${index + 1}번 줄, ${roleLabel(record.role)}: ${record.code === '' ? '빈 줄' : record.code}`,
      );
      // Lesson code holds markup: it is only ever text here.
      button.append(
        element('span', 'learn-line-number', String(index + 1)),
        element('code', '', record.code === '' ? ' ' : record.code),
        element('span', 'lumita-code-role', shortRoleTag(record.role)),
      );
      button.addEventListener('click', () => selectIntroLine(fileKey, index));
      view.codeLines.append(button);
    });
    if (scope.getScope() !== 'all' && visible.length < file.lines.length) appendHiddenCodeNote(view.codeLines);
    markFileTabs();
    selectIntroLine(fileKey, line, options);
  }

  function layerOptions(object, layer) {
    return {
      relatedLines: layer.lines,
      role: layer.role,
      kind: layer.kind,
      title: layer.title,
      body: layer.body,
      connection: layer.connection,
      target: state.objectKey,
      keepScreenSelection: true,
      scrollToLine: true,
      blockTitle: `${object.name} · ${layer.label}`,
    };
  }

  function markLayerButtons() {
    [...view.layerList.children].forEach((button, index) => setPressed(button, index === state.layerIndex));
  }

  function showObjectBlocks(objectKey, layerIndex = 0) {
    const object = state.objects[objectKey];
    if (!object || object.layers.length === 0) return;
    state.objectKey = objectKey;
    state.layerIndex = Math.max(0, Math.min(layerIndex, object.layers.length - 1));
    const chosen = object.layers[state.layerIndex];
    state.fileKey = chosen.file;
    view.currentFileName.textContent = `${object.name} · 역할 블록`;

    view.codeLines.classList.add('block-view');
    parkPreview();
    view.codeLines.replaceChildren();
    view.objectName.textContent = object.name;
    view.objectDescription.textContent = object.description;
    for (const tab of objectTabs) {
      const current = tab.dataset.lumitaObject === objectKey;
      tab.classList.toggle('active', current);
      tab.setAttribute('aria-selected', String(current));
    }

    object.layers.forEach((layer, index) => {
      const file = state.built.files[layer.file];
      const block = element(
        'button',
        `learn-code-line learn-code-block learn-code-block-${layer.role} ` +
          `learn-code-block-${layer.role === 'js' ? 'hat' : 'command'} ` +
          `learn-code-block-depth-${layer.role === 'html' ? 0 : 1}`,
      );
      block.type = 'button';
      block.style.setProperty('--block-depth', layer.role === 'html' ? '0' : '1');
      block.dataset.fileKey = layer.file;
      block.dataset.lineIndex = String(layer.lines[0] ?? 0);
      block.dataset.relatedLines = layer.lines.join(',');
      block.append(
        element('span', 'learn-code-block-step', String(index + 1)),
        element('span', 'learn-code-block-kind', layer.kind),
        element('strong', 'learn-code-block-title', layer.label),
        element('span', 'learn-code-block-summary', layer.title),
        element(
          'span',
          'learn-code-block-range',
          `${file.name} · ${roleLabel(layer.role)} · 관련 코드 ${new Set(layer.lines).size}줄`,
        ),
      );
      block.addEventListener('click', () => {
        state.layerIndex = index;
        selectIntroLine(layer.file, layer.lines[0] ?? 0, layerOptions(object, layer));
        markLayerButtons();
      });
      view.codeLines.append(block);
    });
    selectIntroLine(chosen.file, chosen.lines[0] ?? 0, layerOptions(object, chosen));
  }

  function chooseObjectLayer(index) {
    const object = currentObject();
    const layer = object?.layers[index];
    if (!layer) return;
    state.layerIndex = index;
    markLayerButtons();
    if (state.view === 'block') showObjectBlocks(state.objectKey, index);
    else showIntroCode(layer.file, layer.lines[0] ?? 0, layerOptions(object, layer));
  }

  function selectScreenObject(objectKey, layerIndex = 0, clicked = null) {
    const object = state.objects[objectKey];
    if (!object) return;
    state.objectKey = objectKey;
    state.layerIndex = Math.max(0, Math.min(layerIndex, object.layers.length - 1));
    const chosen =
      clicked?.getAttribute(ELEMENT_ATTRIBUTE) === objectKey ? clicked : defaultElement(view.demoPage, objectKey, state.slide);
    state.element = chosen;
    state.elementName = displayName(state.objects, objectKey, chosen);

    clearHighlights();
    chosen?.classList.add('learn-element-selected');
    const inspecting = state.mode === 'inspect';
    view.selectionLabel.textContent = inspecting ? '코드 찾기 · 기능은 실행되지 않아요' : '화면에서 고른 부분';
    view.elementName.textContent = state.elementName;
    view.elementDescription.textContent = inspecting
      ? `${object.description} 아래 목록에서 HTML, CSS, JavaScript 항목을 누르면 실제 코드로 이동합니다.`
      : object.description;
    setTargetLabel(state.elementName);

    const buttons = object.layers.map((layer, index) => {
      const button = element('button', `learn-code-layer learn-code-layer-${layer.role}`);
      button.type = 'button';
      button.setAttribute('aria-pressed', 'false');
      button.append(
        element('span', 'learn-layer-file', `${state.built.files[layer.file].name} · ${roleLabel(layer.role)}`),
        element('span', 'learn-layer-label', layer.label),
      );
      button.addEventListener('click', () => chooseObjectLayer(index));
      return button;
    });
    view.layerList.replaceChildren(...buttons);
    chooseObjectLayer(state.layerIndex);
  }

  // What a slider action shows: the slider at one of its script layers, with
  // no blue outline on the demo.
  function chooseSliderLayer(layerKey) {
    const index = state.objects.slider.layers.findIndex((layer) => layer.key === layerKey);
    selectScreenObject('slider', Math.max(0, index));
    clearHighlights();
  }

  const slider = createSlider({
    view,
    panel,
    lab: { chooseSliderLayer, showRunNote, choosePage: () => selectScreenObject('page') },
  });

  function applyViewChrome() {
    const blocks = state.view === 'block';
    view.workspace.hidden = !blocks;
    view.blockNote.hidden = !blocks;
    scopeBar.hidden = blocks;
    codePanel.classList.toggle('object-block-view', blocks);
    for (const button of viewButtons) setPressed(button, button.dataset.lumitaCodeView === state.view);
  }

  function setIntroCodeView(next) {
    state.view = next === 'block' ? 'block' : 'code';
    applyViewChrome();
    if (state.view === 'block') showObjectBlocks(state.objectKey, state.layerIndex);
    else chooseObjectLayer(state.layerIndex);
  }

  function renderTree() {
    const split = state.layout === 'split';
    const row = (depth, branch, name, detail) => {
      const node = element('div', `project-tree-row project-tree-depth-${depth}`);
      const mark = element('span', 'project-tree-branch', branch);
      mark.setAttribute('aria-hidden', 'true');
      node.append(mark, element('code', '', name));
      if (detail) node.append(element('small', '', detail));
      return node;
    };
    const rows = [element('div', 'project-tree-root', TREE_ROOT)];
    if (split) {
      rows.push(row(1, '├─', 'index.html', 'HTML'), row(1, '├─', 'style.css', 'CSS'), row(1, '├─', 'script.js', 'JavaScript'));
    } else {
      rows.push(row(1, '├─', 'index.html', SINGLE_DETAIL));
    }
    rows.push(row(1, '└─', 'images/', '이미지 4장'));
    SLIDES.forEach((slide, index) => rows.push(row(2, index === SLIDES.length - 1 ? '└─' : '├─', slide.file)));
    const guide = element('a', 'lumita-image-guide-link', '내 웹페이지에 이미지가 보이는 세 가지 방법 보기');
    guide.href = './guide.html#guide-images';
    rows.push(guide);
    view.projectTree.replaceChildren(...rows);
  }

  function renderFileTabs() {
    const tabs = state.built.order.map((fileKey) => {
      const tab = element('button', 'learn-file-tab', state.built.files[fileKey].name);
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      tab.dataset.fileKey = fileKey;
      tab.addEventListener('click', () => {
        state.view = 'code';
        applyViewChrome();
        showIntroCode(fileKey, 0);
      });
      return tab;
    });
    view.fileTabs.replaceChildren(...tabs);
    markFileTabs();
  }

  function setIntroMode(mode) {
    slider.stopAutoAdvance();
    state.mode = mode === 'inspect' ? 'inspect' : 'run';
    view.demoBrowser.classList.toggle('inspect-mode', state.mode === 'inspect');
    view.demoBrowser.classList.toggle('run-mode', state.mode === 'run');
    for (const button of modeButtons) setPressed(button, button.dataset.lumitaPreviewMode === state.mode);
    if (state.mode === 'inspect') {
      slider.closeSlidePopup(false);
      slider.moveDemoSlide(state.slide);
      slider.updatePauseButton();
      const element = state.element?.getAttribute(ELEMENT_ATTRIBUTE) === state.objectKey ? state.element : null;
      selectScreenObject(state.objectKey, state.layerIndex, element);
    } else {
      state.paused = false;
      slider.closeSlidePopup(false);
      slider.moveDemoSlide(state.slide);
      clearHighlights();
      showRunNote(
        '4초 자동 이미지 슬라이드',
        '4초마다 다음 이미지로 바뀝니다. 이전, 일시정지, 다음 버튼과 이미지 확대도 직접 시험해 보세요.',
        '실행: 4초 자동 전환',
      );
      view.layerList.replaceChildren();
      slider.restartAutoAdvance();
    }
    slider.updateSliderNote();
  }

  function setIntroLayout(layout) {
    state.layout = layout === 'split' ? 'split' : 'single';
    state.built = buildIntroLayout(state.layout);
    state.objects = buildScreenObjects(state.built);
    state.fileKey = state.built.order[0];
    state.objectKey = 'page';
    state.layerIndex = 0;
    state.line = 0;
    state.options = null;
    for (const button of layoutButtons) setPressed(button, button.dataset.lumitaLayout === state.layout);
    view.structureSummary.textContent = LAYOUT_TEXTS[state.layout].summary;
    view.structureDescription.textContent = LAYOUT_TEXTS[state.layout].description;
    renderTree();
    renderFileTabs();
    applyViewChrome();
    selectScreenObject('page');
    if (state.mode === 'run') setIntroMode('run');
  }

  // Find mode: a press on a marked part chooses its object and goes no
  // further, so nothing of the demo acts (the link opens in no way).
  function onDemoPress(event) {
    if (state.mode !== 'inspect') return;
    if (event.type === 'keydown' && event.key !== 'Enter' && event.key !== ' ') return;
    const node = event.target instanceof Element ? event.target.closest(`[${ELEMENT_ATTRIBUTE}]`) : null;
    if (!node || !view.demoBrowser.contains(node)) return;
    event.preventDefault();
    event.stopPropagation();
    selectScreenObject(node.getAttribute(ELEMENT_ATTRIBUTE), 0, node);
  }

  // The quiz site's address is kept in one constant; the markup leaves its
  // places empty.
  for (const place of panel.querySelectorAll('[data-lumita-address]')) place.textContent = QUIZ_SITE_ADDRESS;
  /** @type {HTMLAnchorElement} */ (panel.querySelector('.lumita-demo-link')).href = QUIZ_SITE_ADDRESS;

  for (const button of layoutButtons) button.addEventListener('click', () => setIntroLayout(button.dataset.lumitaLayout));
  for (const button of viewButtons) button.addEventListener('click', () => setIntroCodeView(button.dataset.lumitaCodeView));
  for (const button of modeButtons) button.addEventListener('click', () => setIntroMode(button.dataset.lumitaPreviewMode));
  for (const tab of objectTabs) tab.addEventListener('click', () => selectScreenObject(tab.dataset.lumitaObject, 0));
  for (const type of ['click', 'auxclick', 'keydown']) view.demoBrowser.addEventListener(type, onDemoPress, true);

  state.view = 'code';
  state.mode = 'run';
  state.slide = 0;
  state.paused = false;
  setIntroLayout('single');
  setIntroMode('run');

  return {
    state,
    setIntroLayout,
    setIntroCodeView,
    setIntroMode,
    selectScreenObject,
    chooseObjectLayer,
    showIntroCode,
    selectIntroLine,
    showObjectBlocks,
    ...slider,
  };
}
