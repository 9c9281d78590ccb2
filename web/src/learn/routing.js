// @ts-check
// Which example is shown: the tabs, the address hash and the example
// disclosure. The address is only ever replaced, so moving between examples
// adds no history entries.
import { DEFAULT_EXAMPLE, EXAMPLE_HASHES, EXAMPLE_TITLES, exampleForHash, isExampleKey } from './examples.js';
import { learnState } from './state.js';

/** @returns {string} the example's key */
export function exampleFromHash() {
  return exampleForHash(window.location.hash);
}

function exampleTabs() {
  return [.../** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll('[data-learn-example]'))];
}

// Shows the example `key` (an unknown key shows the default one), with its
// hash in the address unless `updateHash` is false, and opens the example
// disclosure when `openDetails` is true.
/**
 * @param {string} key
 * @param {boolean} [updateHash]
 * @param {boolean} [openDetails]
 */
export function selectExample(key, updateHash = true, openDetails = false) {
  const chosen = isExampleKey(key) ? key : DEFAULT_EXAMPLE;
  for (const tab of exampleTabs()) {
    const current = tab.dataset.learnExample === chosen;
    tab.classList.toggle('active', current);
    tab.setAttribute('aria-selected', String(current));
    tab.tabIndex = current ? 0 : -1;
  }
  for (const panel of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll('[data-learn-example-panel]'))) {
    panel.hidden = panel.dataset.learnExamplePanel !== chosen;
  }
  const title = document.getElementById('learn-active-example-title');
  if (title) title.textContent = EXAMPLE_TITLES[chosen];
  if (openDetails) {
    const details = /** @type {HTMLDetailsElement | null} */ (document.getElementById('learn-example-details'));
    if (details) details.open = true;
  }
  learnState.checkQuiz?.show(chosen);
  learnState.promptBuilder?.show(chosen);
  // The bounce lab swaps its frame itself: writing srcdoc here would add a
  // history entry.
  if (chosen === 'bounce') learnState.restartBounce?.();
  else learnState.pauseBounce?.();
  if (updateHash) {
    const { pathname, search } = window.location;
    window.history.replaceState(window.history.state, '', `${pathname}${search}${EXAMPLE_HASHES[chosen]}`);
  }
}

// The example named by the address; an alias or unknown hash is rewritten to
// the example's own hash.
function selectFromAddress(openDetails) {
  const key = exampleFromHash();
  selectExample(key, window.location.hash !== EXAMPLE_HASHES[key], openDetails);
}

/** @param {KeyboardEvent} event */
function onTabKeydown(event) {
  if (event.key !== 'ArrowRight' && event.key !== 'ArrowLeft') return;
  event.preventDefault();
  const tabs = exampleTabs();
  const step = event.key === 'ArrowRight' ? 1 : -1;
  const current = /** @type {HTMLElement} */ (event.currentTarget);
  const next = tabs[(tabs.indexOf(current) + step + tabs.length) % tabs.length];
  selectExample(next.dataset.learnExample, true, true);
  next.focus();
}

// Binds the tabs and the address, then shows the example of the address with
// the disclosure left as the markup has it (closed).
export function startRouting() {
  for (const tab of exampleTabs()) {
    tab.addEventListener('click', () => selectExample(tab.dataset.learnExample, true, true));
    tab.addEventListener('keydown', onTabKeydown);
  }
  window.addEventListener('hashchange', () => selectFromAddress(true));
  selectFromAddress(false);
}
