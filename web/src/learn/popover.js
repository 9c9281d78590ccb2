// @ts-check
// The inspect popover: a short note beside the demo part that the pupil chose
// in find mode, read from that lab's selected-element box, with a way on to
// the related code. On narrow windows the stylesheet makes it a bottom sheet.
//
// It listens on the document in the capture phase, so it sees a press before
// a lab's demo browser stops it, and opens on the next animation frame, after
// the lab has filled its selected-element box for the same press.
import { NARROW_QUERY } from './engine.js';
import { escapeHtml } from '../site/escape.js';
import { popoverPosition } from './popover-position.js';
import { shortenElementDescription } from './popover-text.js';
import { learnState } from './state.js';

const INSPECTABLE_LABS = ['timetable', 'picker', 'oxquiz', 'todo', 'weather', 'lumita'];
const INSPECTABLE_SELECTOR = INSPECTABLE_LABS.map((lab) => `[data-${lab}-element]`).join(', ');
const MODE_BUTTON_SELECTOR = INSPECTABLE_LABS.map((lab) => `[data-${lab}-preview-mode]`).join(', ');
const ATTENTION_CLASS = 'learn-code-panel-attention';
const ATTENTION_MS = 1400;

const popoverState = learnState.popover;

function isNarrow() {
  return window.matchMedia(NARROW_QUERY).matches;
}

function isActivationKey(event) {
  return event.key === 'Enter' || event.key === ' ';
}

// The part and the result panel a press belongs to, when it is a marked part
// of a demo browser in find mode.
function inspectTarget(target) {
  const node = target instanceof Element ? target.closest(INSPECTABLE_SELECTOR) : null;
  const panel = node?.closest('.learn-demo-browser.inspect-mode')?.closest('.learn-result-panel');
  return panel ? { node, panel } : null;
}

/**
 * @param {HTMLElement} panel
 */
export function readSelectedElementPanel(panel) {
  const box = panel.querySelector('.learn-selected-element');
  const layers = box ? [.../** @type {NodeListOf<HTMLElement>} */ (box.querySelectorAll('.learn-code-layer'))] : [];
  const labels = [];
  for (const layer of layers) {
    const label = layer.querySelector('.learn-layer-file')?.textContent.trim();
    if (label && !labels.includes(label)) labels.push(label);
  }
  return {
    title: box?.querySelector('.learn-selected-heading strong')?.textContent.trim() ?? '',
    description: box?.querySelector(':scope > p')?.textContent.trim() ?? '',
    layers,
    labels,
  };
}

function popoverMarkup({ title, description, labels }) {
  const chips = labels.map((label) => `<span class="learn-inspect-role" role="listitem">${escapeHtml(label)}</span>`);
  return `
    <div class="learn-inspect-header">
      <span class="learn-inspect-kicker">화면에서 고른 부분</span>
      <button type="button" class="learn-inspect-close" data-learn-inspect-close aria-label="간단 설명 닫기">×</button>
    </div>
    <strong id="learn-inspect-popover-title">${escapeHtml(title)}</strong>
    <p class="learn-inspect-description">${escapeHtml(shortenElementDescription(description))}</p>
    ${labels.length > 0 ? `<div class="learn-inspect-roles" role="list" aria-label="관련 코드 종류">${chips.join('')}</div>` : ''}
    <div class="learn-inspect-actions">
      <button type="button" class="btn btn-primary btn-sm" data-learn-inspect-detail>관련 코드 자세히 보기</button>
      <button type="button" class="btn btn-secondary btn-sm" data-learn-inspect-continue>계속 화면 살펴보기</button>
    </div>`;
}

function positionPopover() {
  const popover = popoverState.element;
  if (!popover || popover.hidden || !popoverState.anchor) return;
  if (isNarrow()) {
    popover.classList.add('is-narrow');
    popover.style.top = '';
    popover.style.left = '';
    popover.style.right = '';
    return;
  }
  popover.classList.remove('is-narrow');
  const anchor = popoverState.anchor.getBoundingClientRect();
  const own = popover.getBoundingClientRect();
  const { left, top } = popoverPosition(
    anchor,
    { width: own.width, height: own.height },
    { width: window.innerWidth, height: window.innerHeight },
  );
  popover.style.left = `${left}px`;
  popover.style.top = `${top}px`;
  popover.style.right = '';
}

function openPopover(node, panel, byKeyboard) {
  const popover = popoverState.element;
  if (inspectTarget(node)?.panel !== panel) return;
  const content = readSelectedElementPanel(panel);
  if (content.title === '') return;
  const focused = document.activeElement;
  popoverState.anchor = node;
  popoverState.panel = panel;
  popoverState.returnFocus =
    focused && focused !== document.body && !popover.contains(focused) ? focused : node;
  popover.innerHTML = popoverMarkup(content);
  popover.hidden = false;
  positionPopover();
  if (byKeyboard) popover.focus({ preventScroll: true });
}

function closePopover({ restoreFocus = false } = {}) {
  const popover = popoverState.element;
  if (!popover) return;
  const returnFocus = popoverState.returnFocus;
  popover.hidden = true;
  popover.classList.remove('is-narrow');
  popoverState.anchor = null;
  popoverState.panel = null;
  popoverState.returnFocus = null;
  if (restoreFocus && returnFocus?.isConnected) returnFocus.focus({ preventScroll: true });
}

// Brings the lab's code panel to the pupil's eye: the attention frame plays
// once (restarted if it is still running) and, on narrow screens, the panel
// scrolls into view.
function drawAttentionTo(codePanel) {
  codePanel.classList.remove(ATTENTION_CLASS);
  window.clearTimeout(popoverState.attentionTimer);
  requestAnimationFrame(() => {
    codePanel.classList.add(ATTENTION_CLASS);
    popoverState.attentionTimer = window.setTimeout(() => codePanel.classList.remove(ATTENTION_CLASS), ATTENTION_MS);
    if (isNarrow()) codePanel.scrollIntoView({ behavior: 'smooth', block: 'start' });
  });
}

function openRelatedCode() {
  const panel = popoverState.panel;
  if (!panel) return;
  const { layers } = readSelectedElementPanel(panel);
  const layer = layers.find((button) => button.classList.contains('active')) ?? layers[0];
  layer?.click();
  closePopover({ restoreFocus: false });
  const codePanel = panel.closest('.learn-lab-grid')?.querySelector('.learn-code-panel');
  if (codePanel) drawAttentionTo(codePanel);
}

function onDocumentPress(event) {
  const byKeyboard = event.type === 'keydown';
  if (byKeyboard && !isActivationKey(event)) return;
  const target = event.target instanceof Element ? event.target : null;
  if (!byKeyboard && target?.closest(`[data-learn-example], ${MODE_BUTTON_SELECTOR}`)) {
    closePopover({ restoreFocus: false });
    return;
  }
  const found = inspectTarget(target);
  if (found) requestAnimationFrame(() => openPopover(found.node, found.panel, byKeyboard));
}

function onDocumentKeydown(event) {
  if (event.key === 'Escape' && !popoverState.element.hidden) {
    closePopover({ restoreFocus: true });
    return;
  }
  onDocumentPress(event);
}

function onPopoverClick(event) {
  const target = event.target instanceof Element ? event.target : null;
  if (target?.closest('[data-learn-inspect-detail]')) openRelatedCode();
  else if (target?.closest('[data-learn-inspect-close], [data-learn-inspect-continue]')) closePopover({ restoreFocus: true });
}

export function createInspectPopover() {
  const popover = document.createElement('section');
  popover.className = 'learn-inspect-popover';
  popover.setAttribute('role', 'dialog');
  popover.setAttribute('aria-modal', 'false');
  popover.setAttribute('aria-labelledby', 'learn-inspect-popover-title');
  popover.tabIndex = -1;
  popover.hidden = true;
  document.body.append(popover);
  popoverState.element = popover;

  popover.addEventListener('click', onPopoverClick);
  document.addEventListener('click', onDocumentPress, true);
  document.addEventListener('keydown', onDocumentKeydown, true);
  window.addEventListener('resize', positionPopover);
  document.addEventListener('scroll', positionPopover, true);
  return { close: closePopover };
}
