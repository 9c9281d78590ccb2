// @ts-check
// The help modal behind the round "?" button.
function modal() {
  return document.getElementById('help-structure-modal');
}

export function openHelp() {
  modal()?.classList.remove('hidden');
}

export function closeHelp() {
  modal()?.classList.add('hidden');
}

/**
 * @returns {boolean}
 */
export function isHelpOpen() {
  const element = modal();
  return Boolean(element) && !element.classList.contains('hidden');
}
