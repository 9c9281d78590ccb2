// @ts-check
// Pieces that every code view of the lesson page shares: the switch between
// the lines of the chosen topic and the whole file, and the two marker rows
// that stand for hidden code.

const SCOPE_NOTES = {
  focus: '화면에서 고른 부분이나 위 메뉴에서 선택한 원리와 직접 관련된 코드만 표시합니다.',
  all: '현재 선택한 파일의 처음부터 끝까지 모든 코드를 표시합니다.',
};

// Binds the [data-code-scope] buttons and the [data-code-scope-note] inside
// root (a lab panel). The scope starts as `focus`, as the markup shows it (the
// note keeps its two language twins until the first press); onChange(scope)
// follows every press, also one that keeps the scope.
/**
 * @param {{ root: HTMLElement, onChange: (scope: string) => void }} options
 */
export function createScopeSwitch({ root, onChange }) {
  const buttons = [.../** @type {NodeListOf<HTMLElement>} */ (root.querySelectorAll('[data-code-scope]'))];
  const note = root.querySelector('[data-code-scope-note]');
  let scope = 'focus';

  function show() {
    for (const button of buttons) {
      const current = (button.dataset.codeScope === 'all' ? 'all' : 'focus') === scope;
      button.classList.toggle('active', current);
      button.setAttribute('aria-pressed', String(current));
    }
    if (note) note.textContent = SCOPE_NOTES[scope];
  }

  for (const button of buttons) {
    button.addEventListener('click', () => {
      scope = button.dataset.codeScope === 'all' ? 'all' : 'focus';
      show();
      onChange?.(scope);
    });
  }
  return { getScope: () => scope };
}

/**
 * @param {HTMLElement} container
 */
export function appendCodeGap(container) {
  const gap = document.createElement('div');
  gap.className = 'learn-code-gap';
  gap.setAttribute('aria-label', '중간 코드 생략');
  gap.textContent = '⋯ 중간 코드는 생략했어요 ⋯';
  container.append(gap);
  return gap;
}

/**
 * @param {HTMLElement} container
 */
export function appendHiddenCodeNote(container) {
  const note = document.createElement('p');
  note.className = 'learn-code-omission';
  note.textContent = '현재 원리와 직접 연결되지 않은 코드는 숨겼어요.';
  container.append(note);
  return note;
}
