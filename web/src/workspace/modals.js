// @ts-check
// The overlays of the project flows: the new-project wizard's steps, the
// folder check, the location picker, the created-project notice, the import
// notice and the open-existing notice. Each is built when needed and removed
// by any of its buttons before the answer is given; none closes on Escape or
// on a click beside the box. While one shows it holds the keyboard's focus
// (modal-focus.js). Names and paths are escaped before they go in.
import { isDesktopApp } from './desktop.js';
import { holdFocus, releaseFocus } from './modal-focus.js';
import { escapeHtml } from '../site/escape.js';
import { extensionLabel } from './kinds.js';
import { checkProjectName, sortFileNames } from './names.js';
import { state } from './state.js';
import { STARTER_TEMPLATES, starterFileDescription, starterFiles } from './templates.js';

const FOLDER_CHECK_LIMIT = 18;

function openModal(boxClass, html) {
  const overlay = document.createElement('div');
  overlay.className = 'modal-overlay';
  overlay.setAttribute('role', 'dialog');
  overlay.setAttribute('aria-modal', 'true');
  const box = document.createElement('div');
  box.className = boxClass ? `modal-box workspace-modal ${boxClass}` : 'modal-box workspace-modal';
  box.innerHTML = html;
  overlay.append(box);
  document.body.append(overlay);
  holdFocus(overlay);
  return { overlay, box };
}

/**
 * @param {HTMLElement} overlay
 */
function closeModal(overlay) {
  overlay.remove();
  releaseFocus(overlay);
}

// Resolves with the answer of the button pressed; `answers` maps a selector
// to the value (or a function giving it) that its button resolves.
/**
 * @param {HTMLElement} overlay
 * @param {HTMLElement} box
 * @param {Record<string, unknown>} answers
 * @returns {Promise<any>}
 */
function answerOnClick(overlay, box, answers) {
  return new Promise((resolve) => {
    for (const [selector, answer] of Object.entries(answers)) {
      for (const button of /** @type {NodeListOf<HTMLElement>} */ (box.querySelectorAll(selector))) {
        button.addEventListener('click', () => {
          closeModal(overlay);
          resolve(typeof answer === 'function' ? answer(button) : answer);
        });
      }
    }
  });
}

function defaultNameOptions() {
  const desktop = isDesktopApp();
  const folders = desktop || state.canPickFolders;
  return {
    stepLabel: '1 / 2',
    title: '프로젝트 이름 정하기',
    description: folders
      ? '이 이름이 컴퓨터에 만들어지는 폴더 이름이 됩니다.'
      : '이 이름은 이 브라우저 안에서 프로젝트를 구별할 때 사용합니다.',
    locationText: desktop
      ? '바탕화면 > 오벨린 스쿨 프로젝트 > 프로젝트 이름'
      : state.canPickFolders
        ? '다음 단계에서 저장할 위치를 직접 고릅니다.'
        : '이 브라우저 안에 저장하고 ZIP으로 보관합니다.',
    nextLabel: '다음: 시작 파일 고르기',
    defaultValue: '',
  };
}

/**
 * The texts of the name step; each one left out takes the new project's.
 * @typedef {object} NameStepOptions
 * @property {string} [stepLabel]
 * @property {string} [title]
 * @property {string} [description]
 * @property {string} [locationText]
 * @property {string} [nextLabel]
 * @property {string} [defaultValue] the name the field starts with
 */

// The name step: resolves with the trimmed valid name, or null on cancel.
/**
 * @param {NameStepOptions} [options]
 * @returns {Promise<string | null>}
 */
export function askProjectName(options = {}) {
  const o = { ...defaultNameOptions(), ...options };
  const { overlay, box } = openModal(
    'new-project-modal',
    `
    <p class="wizard-step-label">${escapeHtml(o.stepLabel)}</p>
    <h2 id="new-project-title">${escapeHtml(o.title)}</h2>
    <p class="wizard-description">${escapeHtml(o.description)}</p>
    <label class="wizard-field" for="new-project-name">프로젝트 이름</label>
    <input type="text" id="new-project-name" maxlength="40" autocomplete="off" placeholder="예: 우리 반 소개" aria-describedby="new-project-name-error">
    <p id="new-project-name-error" class="wizard-error" aria-live="polite"></p>
    <div class="wizard-location">
      <span class="wizard-location-label">만들어질 위치</span>
      <span class="wizard-location-text">${escapeHtml(o.locationText)}</span>
    </div>
    <div class="modal-actions">
      <button type="button" id="new-project-next" class="btn btn-primary">${escapeHtml(o.nextLabel)}</button>
      <button type="button" id="new-project-cancel" class="btn btn-secondary">취소</button>
    </div>`,
  );
  overlay.setAttribute('aria-labelledby', 'new-project-title');
  const input = /** @type {HTMLInputElement} */ (box.querySelector('#new-project-name'));
  const error = /** @type {HTMLElement} */ (box.querySelector('#new-project-name-error'));
  const given = o.defaultValue ?? '';
  input.value = given;
  // Focused once the box is drawn. On a busy computer that frame can come after the
  // pupil has begun to type: what is typed by then is kept, not selected for the next
  // key to replace (the first letters of the name were lost that way).
  requestAnimationFrame(() => {
    if (document.activeElement !== input) input.focus();
    if (input.value === given) input.select();
  });
  return new Promise((resolve) => {
    const finish = (answer) => {
      closeModal(overlay);
      resolve(answer);
    };
    const next = () => {
      const name = input.value.trim();
      const message = checkProjectName(name);
      error.textContent = message;
      input.setAttribute('aria-invalid', message ? 'true' : 'false');
      if (message) input.focus();
      else finish(name);
    };
    input.addEventListener('input', () => {
      error.textContent = '';
      input.removeAttribute('aria-invalid');
    });
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && !event.isComposing) {
        event.preventDefault();
        next();
      }
    });
    box.querySelector('#new-project-next').addEventListener('click', next);
    box.querySelector('#new-project-cancel').addEventListener('click', () => finish(null));
  });
}

function starterChoiceHtml(key) {
  const starter = STARTER_TEMPLATES[key];
  const rows = starter.files
    .map((name) => `<li><span>${escapeHtml(name)}</span><span class="tree-note">${escapeHtml(extensionLabel(name))}</span></li>`)
    .join('');
  const recommended = key === 'single' ? ' recommended' : '';
  return `
    <button type="button" class="starter-choice${recommended}" data-starter-mode="${key}">
      <span class="starter-choice-head"><strong>${starter.title}</strong><span class="starter-badge">${starter.badge}</span></span>
      <span class="starter-summary">${starter.summary}</span>
      <span class="starter-detail">${starter.detail}</span>
      <span class="starter-tree" role="img" aria-label="이 방식을 선택했을 때의 프로젝트 파일 구조">
        <span class="tree-root">새-프로젝트/</span>
        <ul>
          ${rows}
          <li class="tree-optional"><span>images/</span><span class="tree-note">이미지를 사용할 때만</span>
            <ul><li class="tree-optional"><span>cat.png</span><span class="tree-note">이미지 예시</span></li></ul>
          </li>
        </ul>
      </span>
    </button>`;
}

// Resolves with the chosen starter's files map (name to empty text), or null.
/**
 * @param {string} [message]
 * @param {string} [stepLabel]
 * @returns {Promise<Record<string, string> | null>}
 */
export function askStarterFiles(message = '빈 프로젝트 폴더를 어떻게 시작할까요?', stepLabel = '') {
  const { overlay, box } = openModal(
    'starter-choice-modal',
    `
    ${stepLabel ? `<p class="wizard-step-label">${escapeHtml(stepLabel)}</p>` : ''}
    <h2>시작 파일 선택</h2>
    <p class="wizard-description">${escapeHtml(message)}</p>
    <div class="starter-choices">${starterChoiceHtml('single')}${starterChoiceHtml('split')}</div>
    <button type="button" id="starter-choice-cancel" class="btn btn-secondary starter-cancel">취소</button>`,
  );
  return answerOnClick(overlay, box, {
    '[data-starter-mode]': (button) => starterFiles(button.dataset.starterMode),
    '#starter-choice-cancel': null,
  });
}

// What an import left out, as the pupil reads it: the name and why, each
// written out by the import (import.js) from its rules.
/** @typedef {{ name: string, reason: string }} LeftOutRow */

// The rows of names an import left out, each with why.
/**
 * @param {LeftOutRow[]} leftOut
 * @returns {string}
 */
function leftOutHtml(leftOut) {
  if (leftOut.length === 0) return '';
  let rows = leftOut
    .slice(0, FOLDER_CHECK_LIMIT)
    .map((item) => `<li><span class="left-out-name">${escapeHtml(item.name)}</span><span class="left-out-reason">${escapeHtml(item.reason)}</span></li>`)
    .join('');
  if (leftOut.length > FOLDER_CHECK_LIMIT) rows += `<li class="folder-check-more">그 밖에 ${leftOut.length - FOLDER_CHECK_LIMIT}개 파일을 더 뺐어요.</li>`;
  return `<h3 class="left-out-title">가져오지 않은 파일</h3><ul class="folder-check-list left-out-list">${rows}</ul>`;
}

// Resolves true to open the folder, false to pick again. `leftOut` lists
// what an import left out by the name rules, shown with why.
/**
 * @param {string} folderName
 * @param {string[]} paths
 * @param {LeftOutRow[]} [leftOut]
 * @returns {Promise<boolean>}
 */
export function confirmFolderContents(folderName, paths, leftOut = []) {
  const sorted = sortFileNames(paths);
  const shown = sorted.slice(0, FOLDER_CHECK_LIMIT);
  let rows = shown
    .map((path) => `<li><span class="folder-check-name">${escapeHtml(path)}</span><span class="file-ext-badge">${escapeHtml(extensionLabel(path))}</span></li>`)
    .join('');
  if (sorted.length === 0) rows = '<li class="folder-check-empty">아직 표시할 웹 파일이 없습니다.</li>';
  if (sorted.length > FOLDER_CHECK_LIMIT) {
    rows += `<li class="folder-check-more">그 밖에 ${sorted.length - FOLDER_CHECK_LIMIT}개 파일이 더 있어요.</li>`;
  }
  const ready = paths.includes('index.html');
  const { overlay, box } = openModal(
    'folder-check-modal',
    `
    <h2>선택한 폴더 확인</h2>
    <p><strong>${escapeHtml(folderName)}</strong> 폴더 안에서 오벨린 스쿨이 사용할 수 있는 파일을 찾았습니다.</p>
    <p class="folder-check-status ${ready ? 'ready' : 'warning'}">${
      ready
        ? 'index.html이 있어요. 바로 웹페이지를 확인할 수 있습니다.'
        : 'index.html이 아직 없어요. 원하면 빈 index.html을 만들 수 있습니다.'
    }</p>
    <ul class="folder-check-list">${rows}</ul>
    ${leftOutHtml(leftOut)}
    <div class="modal-actions">
      <button type="button" id="folder-check-confirm" class="btn btn-primary">이 폴더 열기</button>
      <button type="button" id="folder-check-cancel" class="btn btn-secondary">다시 고르기</button>
    </div>`,
  );
  return answerOnClick(overlay, box, { '#folder-check-confirm': true, '#folder-check-cancel': false });
}

// Resolves with the directory chosen in the browser's picker, or null.
/**
 * @param {string} name the new project's name
 * @returns {Promise<FileSystemDirectoryHandle | null>}
 */
export function chooseNewProjectLocation(name) {
  const { overlay, box } = openModal(
    'new-project-location-modal',
    `
    <p class="wizard-step-label">마지막 단계</p>
    <h2>새 폴더를 만들 위치 고르기</h2>
    <p>바탕화면처럼 찾기 쉬운 위치를 고르세요. 선택한 위치 안에 <strong>${escapeHtml(name)}</strong> 프로젝트 폴더를 자동으로 만듭니다.</p>
    <p class="wizard-note">기존 파일은 바꾸지 않으며, 같은 이름의 폴더가 있으면 만들기를 멈춥니다.</p>
    <div class="modal-actions">
      <button type="button" id="choose-project-location" class="btn btn-primary">저장 위치 선택</button>
      <button type="button" id="cancel-project-location" class="btn btn-secondary">취소</button>
    </div>`,
  );
  return new Promise((resolve) => {
    box.querySelector('#cancel-project-location').addEventListener('click', () => {
      closeModal(overlay);
      resolve(null);
    });
    // The modal stays while the picker runs, so the pupil sees what is asked.
    box.querySelector('#choose-project-location').addEventListener('click', async (event) => {
      /** @type {HTMLButtonElement} */ (event.currentTarget).disabled = true;
      let directory = null;
      try {
        directory = await /** @type {any} */ (window).showDirectoryPicker({ mode: 'readwrite', id: 'ovelin-new-project-location' });
      } catch (error) {
        if (error?.name !== 'AbortError') {
          console.warn('새 프로젝트 저장 위치 선택 실패:', error);
          window.alert('저장 위치를 열 수 없습니다. Chrome 또는 Edge에서 다시 시도해 주세요.');
        }
      }
      closeModal(overlay);
      resolve(directory);
    });
  });
}

// Resolves when the pupil presses the start button.
/**
 * @param {string} name
 * @param {string[]} fileNames
 * @param {string} locationText
 * @param {boolean} [browserWarning] the project lives only in this browser
 * @returns {Promise<void>}
 */
export function showProjectCreated(name, fileNames, locationText, browserWarning = false) {
  const files = fileNames
    .map((file) => `<li><strong>${escapeHtml(file)}</strong><span>${escapeHtml(starterFileDescription(file))}</span></li>`)
    .join('');
  const { overlay, box } = openModal(
    'project-created-modal',
    `
    <span class="created-mark">완료</span>
    <h2>${escapeHtml(name)} 프로젝트를 만들었어요</h2>
    <p>아래 파일은 코드가 들어 있지 않은 빈 파일입니다. 지금 열린 index.html부터 코드를 붙여넣으면 됩니다.</p>
    <div class="wizard-location">
      <span class="wizard-location-label">저장 위치</span>
      <span class="wizard-location-text">${escapeHtml(locationText)}</span>
    </div>
    ${
      browserWarning
        ? '<p class="created-warning"><strong>중요:</strong> 실제 프로젝트 폴더와 연결된 상태가 아닙니다. 원본 파일에는 자동 반영되지 않으며, 브라우저 데이터를 지우거나 기기를 바꾸기 전에 ZIP으로 내려받아 보관하세요.</p>'
        : ''
    }
    <ul class="created-files">${files}</ul>
    <button type="button" class="btn btn-primary project-created-confirm">index.html에서 시작하기</button>`,
  );
  return answerOnClick(overlay, box, { '.project-created-confirm': undefined });
}

// For browsers without folder access: a ZIP or chosen files are copied in.
/** @returns {Promise<boolean>} */
export function showBrowserImportNotice() {
  const { overlay, box } = openModal(
    'browser-import-modal',
    `
    <p class="wizard-step-label">실제 폴더 저장을 지원하지 않는 브라우저</p>
    <h2>프로젝트 파일을 브라우저로 가져오기</h2>
    <p>이 브라우저에서는 실제 폴더를 직접 수정할 수 없습니다. ZIP 또는 선택한 파일의 복사본을 브라우저 안에서 열어 작업합니다.</p>
    <dl class="import-limits">
      <div><dt>가능</dt><dd>ZIP의 폴더 구조를 유지하거나 HTML, CSS, JavaScript와 이미지 파일을 가져와 코드 작성·미리보기</dd></div>
      <div><dt>불가능</dt><dd>원래 파일에 자동 저장, 개별 파일 선택 시 폴더 구조 완전 유지, localhost 실행</dd></div>
    </dl>
    <p>작업을 마치면 <strong>ZIP 압축</strong>으로 내려받아 보관하세요.</p>
    <div class="modal-actions">
      <button type="button" id="browser-import-confirm" class="btn btn-primary">ZIP 또는 파일 선택</button>
      <button type="button" id="browser-import-cancel" class="btn btn-secondary">취소</button>
    </div>`,
  );
  return answerOnClick(overlay, box, {
    '#browser-import-confirm': () => {
      const input = /** @type {HTMLInputElement | null} */ (document.getElementById('browser-project-files'));
      if (input) {
        input.value = '';
        input.click();
      }
      return true;
    },
    '#browser-import-cancel': false,
  });
}

// The notice before the folder picker of an existing project; true to go on.
/** @returns {Promise<boolean>} */
export function askOpenExisting() {
  const { overlay, box } = openModal(
    '',
    `
    <h2>기존 프로젝트 폴더 선택</h2>
    <p>전에 작업하던 웹 프로젝트 폴더를 선택해 주세요. 운영체제의 폴더 선택 창은 폴더 안 파일을 숨길 수 있지만, 폴더를 선택한 뒤에는 오벨린 스쿨의 파일 메뉴에서 파일 목록을 확인할 수 있습니다.</p>
    <ol class="modal-steps">
      <li class="m-step">전에 사용한 폴더 찾기</li>
      <li class="m-step">프로젝트 폴더 선택</li>
      <li class="m-step">파일 확인 후 이어서 작업</li>
    </ol>
    <div class="modal-actions">
      <button type="button" id="modal-confirm" class="btn btn-primary">프로젝트 폴더 선택</button>
      <button type="button" id="modal-cancel" class="btn btn-secondary">취소</button>
    </div>`,
  );
  return answerOnClick(overlay, box, { '#modal-confirm': true, '#modal-cancel': false });
}

// A save found the file changed on disk since this page read or wrote it.
// Resolves 'overwrite' (keep the pupil's text), 'load' (take the disk's) or
// 'cancel' (leave both as they are).
/**
 * @param {string} path
 * @returns {Promise<'overwrite' | 'load' | 'cancel'>}
 */
export function askFileChanged(path) {
  const { overlay, box } = openModal(
    'file-changed-modal',
    `
    <h2>컴퓨터의 파일이 바뀌었습니다</h2>
    <p><strong>${escapeHtml(path)}</strong> 파일을 여기서 고치는 사이에 다른 프로그램이 컴퓨터의 파일을 바꾸었거나 지웠습니다.</p>
    <p>내 코드로 덮어쓰면 다른 프로그램이 바꾼 내용이 사라지고, 컴퓨터의 내용을 불러오면 여기서 고친 내용이 사라집니다.</p>
    <div class="modal-actions">
      <button type="button" id="file-changed-overwrite" class="btn btn-primary">내 코드로 덮어쓰기</button>
      <button type="button" id="file-changed-load" class="btn btn-secondary">컴퓨터의 내용 불러오기</button>
      <button type="button" id="file-changed-cancel" class="btn btn-secondary">취소</button>
    </div>`,
  );
  return answerOnClick(overlay, box, {
    '#file-changed-overwrite': 'overwrite',
    '#file-changed-load': 'load',
    '#file-changed-cancel': 'cancel',
  });
}
