// @ts-check
// The introduction lab: the quiz site's introduction page beside its code.
// The lab engine (engine.js) drives it as it drives the standard labs: the
// layout and mode switches, find mode's presses, the structure bar, file tabs,
// explanation and selected-element box. Its own are a model of line records
// and layers that span sections (layout.js, objects.js), a connection strip
// ("1. 관련 코드" → "2. 코드가 하는 일" → "3. 화면에서 확인"), a second code
// view of role blocks for the chosen screen object, and a live slider
// (slider.js). It opens in run mode, so the slider runs at once.
//
// Find mode chooses the pressed part's screen object; the inspect popover
// (popover.js) then reads the selected-element box, whose markup it shares
// with the other labs.
import { appendCodeGap, appendHiddenCodeNote, createScopeSwitch } from '../code-view.js';
import { createLab, element, setPressed } from '../engine.js';
import { visibleLineIndices } from '../lines.js';
import { QUIZ_SITE_ADDRESS } from '../quiz-site.js';
import { learnState } from '../state.js';
import { SLIDES } from './content.js';
import { buildIntroLayout } from './layout.js';
import { buildScreenObjects, roleLabel } from './objects.js';
import { defaultElement, displayName, ELEMENT_ATTRIBUTE } from './screen.js';
import { createSlider } from './slider.js';

const TREE_ROOT = 'lumitaro-intro/';

// The images folder with the four slides, below the code files of each layout.
const IMAGE_ROWS = [
  { branch: '└─', name: 'images/', detail: '이미지 4장', depth: 1 },
  ...SLIDES.map((slide, index) => ({ branch: index === SLIDES.length - 1 ? '└─' : '├─', name: slide.file, depth: 2 })),
];
const LAYOUTS = {
  single: {
    summary: '코드 파일 1개 + 이미지 파일 4개',
    description: 'HTML, CSS, JavaScript 코드는 index.html에 모으고 이미지는 images 폴더에 따로 둡니다.',
    tree: [{ branch: '├─', name: 'index.html', detail: 'HTML + CSS + JavaScript', depth: 1 }, ...IMAGE_ROWS],
  },
  split: {
    summary: '코드 파일 3개 + 이미지 파일 4개',
    description: 'index.html, style.css, script.js로 코드를 나누고 같은 images 폴더의 이미지 네 장을 사용합니다.',
    tree: [
      { branch: '├─', name: 'index.html', detail: 'HTML', depth: 1 },
      { branch: '├─', name: 'style.css', detail: 'CSS', depth: 1 },
      { branch: '├─', name: 'script.js', detail: 'JavaScript', depth: 1 },
      ...IMAGE_ROWS,
    ],
  },
};

// Context lines on each side of a single chosen line in the `focus` scope.
const LINE_CONTEXT = 3;

const HIGHLIGHTS = ['learn-target-active', 'learn-element-selected'];

// "HTML · 소개 내용" → "소개 내용": the text after the last " · ".
function kindTail(text) {
  const parts = String(text ?? '').split(' · ');
  return parts.at(-1);
}

function shortRoleTag(role) {
  return role === 'js' ? 'JS' : roleLabel(role);
}

export function startIntroLab() {
  const panel = document.getElementById('learn-example-lumita');
  if (!panel) return null;
  const state = learnState.intro;
  learnState.labs.lumita = state;
  const lab = createLab(panel, {
    key: 'lumita',
    state,
    fallbackMode: 'run',
    onLayout: showLayout,
    onMode: showMode,
    onPick: (objectKey, node) => selectScreenObject(objectKey, 0, node),
  });
  const byId = (name) => /** @type {HTMLElement} */ (panel.querySelector(`#lumita-${name}`));
  const view = {
    ...lab.view,
    sourceBox: byId('connection-source-box'),
    source: byId('connection-source'),
    sourceDetail: byId('connection-source-detail'),
    action: byId('connection-action'),
    summary: byId('connection-summary'),
    target: byId('connection-target'),
    workspace: byId('object-workspace'),
    objectName: byId('object-name'),
    objectDescription: byId('object-description'),
    blockNote: byId('block-view-note'),
    preview: byId('selected-code-preview'),
    previewTitle: byId('selected-code-title'),
    previewFile: byId('selected-code-file'),
    previewLines: byId('selected-code-lines'),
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
  };
  const codePanel = /** @type {HTMLElement} */ (panel.querySelector('.learn-code-panel'));
  const scopeBar = /** @type {HTMLElement} */ (panel.querySelector('.learn-code-scope'));
  const viewButtons = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-lumita-code-view]'))];
  const objectTabs = [.../** @type {NodeListOf<HTMLElement>} */ (panel.querySelectorAll('[data-lumita-object]'))];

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
    lab.showSelection('기능 실행 중', name, description);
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
    lab.showExplanation({ file: `${file.name} · ${roleLabel(role)}`, ...texts });

    if (state.view === 'block') {
      showBlockPreview(file, line, options, role);
    } else {
      view.preview.hidden = true;
      view.previewLines.replaceChildren();
    }

    if (!options?.keepScreenSelection) {
      clearHighlights();
      defaultElement(view.demoPage, target, state.slide)?.classList.add('learn-target-active');
      lab.showSelection(
        state.mode === 'run' ? '기능 실행 중' : '코드에서 고른 줄',
        `${file.name} ${line + 1}번 줄`,
        '이 코드와 연결된 화면 부분을 주황색으로 표시했습니다.',
      );
      view.layerList.replaceChildren();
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
    lab.markFileTabs(state.fileKey, true);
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
    lab.showSelection(
      inspecting ? '코드 찾기 · 기능은 실행되지 않아요' : '화면에서 고른 부분',
      state.elementName,
      inspecting ? `${object.description} 아래 목록에서 HTML, CSS, JavaScript 항목을 누르면 실제 코드로 이동합니다.` : object.description,
    );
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

  function renderFileTabs() {
    const files = state.built.order.map((fileKey) => ({ key: fileKey, name: state.built.files[fileKey].name }));
    lab.renderFileTabs(
      files,
      state.fileKey,
      (fileKey) => {
        state.view = 'code';
        applyViewChrome();
        showIntroCode(fileKey, 0);
      },
      true,
    );
  }

  function showMode() {
    slider.stopAutoAdvance();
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

  // A guide below the tree: the ways an image reaches a pupil's own page.
  const imageGuide = element('a', 'lumita-image-guide-link', '내 웹페이지에 이미지가 보이는 세 가지 방법 보기');
  imageGuide.href = './guide.html#guide-images';

  function showLayout() {
    state.built = buildIntroLayout(state.layout);
    state.objects = buildScreenObjects(state.built);
    state.fileKey = state.built.order[0];
    state.objectKey = 'page';
    state.layerIndex = 0;
    state.line = 0;
    state.options = null;
    const layout = LAYOUTS[state.layout];
    lab.showStructure(layout, TREE_ROOT, layout.tree, [imageGuide]);
    renderFileTabs();
    applyViewChrome();
    selectScreenObject('page');
    if (state.mode === 'run') lab.setMode('run');
  }

  // The quiz site's address is kept in one constant; the markup leaves its
  // places empty.
  for (const place of panel.querySelectorAll('[data-lumita-address]')) place.textContent = QUIZ_SITE_ADDRESS;
  /** @type {HTMLAnchorElement} */ (panel.querySelector('.lumita-demo-link')).href = QUIZ_SITE_ADDRESS;

  for (const button of viewButtons) button.addEventListener('click', () => setIntroCodeView(button.dataset.lumitaCodeView));
  for (const tab of objectTabs) tab.addEventListener('click', () => selectScreenObject(tab.dataset.lumitaObject, 0));

  state.view = 'code';
  state.mode = 'run';
  state.slide = 0;
  state.paused = false;
  lab.setLayout('single');
  lab.setMode('run');

  return {
    state,
    setIntroLayout: lab.setLayout,
    setIntroCodeView,
    setIntroMode: lab.setMode,
    selectScreenObject,
    chooseObjectLayer,
    showIntroCode,
    selectIntroLine,
    showObjectBlocks,
    ...slider,
  };
}
