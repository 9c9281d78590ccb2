// @ts-check
// The home view's device panel (what this environment allows), the mobile
// web status with the install prompt, and the existing-project card's texts.
import { isDesktopApp } from '../desktop.js';
import { coarsePointer, phoneWidth, wideTablet } from '../layout/media-queries.js';
import { state } from '../state.js';

const CAPABILITIES = {
  desktop: {
    rows: { editing: ['available', '사용 가능'], folder: ['available', '실제 폴더에 직접 저장'], localhost: ['available', '사용 가능'] },
    note: '코드 작성, 실제 폴더 저장, localhost 브라우저 테스트를 모두 사용할 수 있습니다.',
  },
  folder: {
    rows: {
      editing: ['available', '사용 가능'],
      folder: ['available', '브라우저 권한 허용 후 사용'],
      localhost: ['unavailable', '데스크톱 앱에서만 가능'],
    },
    note: '코드와 미리보기를 사용할 수 있고, 폴더 권한을 허용하면 컴퓨터 파일에 직접 저장할 수 있습니다.',
    touchNote: '코드와 미리보기를 사용할 수 있습니다. 실제 폴더 저장은 이 브라우저의 폴더 선택 화면과 권한에 따라 작동합니다.',
  },
  browser: {
    rows: {
      editing: ['available', '사용 가능'],
      folder: ['limited', '브라우저 안에 저장 · 원본 자동 반영 안 됨'],
      localhost: ['unavailable', '데스크톱 앱에서만 가능'],
    },
    note: '코드 작성과 미리보기는 사용할 수 있습니다. 프로젝트는 이 브라우저 안에 저장되므로 완성 후 ZIP으로 보관하세요.',
  },
};

export function isStandaloneDisplay() {
  // navigator.standalone: Safari's own flag for a page started from the home screen.
  const safari = /** @type {Navigator & { standalone?: boolean }} */ (navigator);
  return window.matchMedia('(display-mode: standalone)').matches || safari.standalone === true;
}

export function isAppleMobileDevice() {
  return /ipad|iphone|ipod/i.test(navigator.userAgent) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
}

function deviceLabel() {
  if (isDesktopApp()) return '데스크톱 앱';
  if (phoneWidth.matches && coarsePointer.matches) return '스마트폰 웹';
  if (wideTablet.matches && coarsePointer.matches) return '태블릿 웹';
  return '컴퓨터 웹브라우저';
}

export function renderDeviceCapabilities() {
  const label = document.getElementById('device-kind-label');
  const note = document.getElementById('device-capability-note');
  if (!label || !note) return;
  label.textContent = deviceLabel();
  const environment = isDesktopApp() ? 'desktop' : state.canPickFolders ? 'folder' : 'browser';
  const table = CAPABILITIES[environment];
  for (const [name, [rowState, text]] of Object.entries(table.rows)) {
    const row = /** @type {HTMLElement | null} */ (document.querySelector(`[data-capability="${name}"]`));
    if (!row) continue;
    row.dataset.state = rowState;
    const status = row.querySelector('.capability-status');
    if (status) status.textContent = text;
  }
  const touchTablet = coarsePointer.matches && wideTablet.matches;
  note.textContent = environment === 'folder' && touchTablet ? table.touchNote : table.note;

  const description = document.getElementById('existing-project-description');
  const start = document.getElementById('web-start');
  if (description && start) {
    const folders = isDesktopApp() || state.canPickFolders;
    description.textContent = folders
      ? '이미 작업한 폴더를 골라 파일을 확인하고, 마지막으로 하던 작업을 이어갑니다.'
      : '프로젝트 파일을 복사해 브라우저 안에서 이어서 작업합니다. 원래 파일에는 자동 반영되지 않습니다.';
    start.textContent = folders ? '프로젝트 폴더 선택' : '프로젝트 파일 가져오기';
  }
  renderMobileWebStatus();
}

/** @returns {[title: string, note: string, offerInstall: boolean]} */
function mobileStatusTexts() {
  const saved = state.storagePersisted;
  if (isStandaloneDisplay()) {
    return [
      '홈 화면에서 실행 중',
      saved
        ? '프로젝트가 브라우저의 보호된 저장 공간에 자동 저장됩니다.'
        : '프로젝트는 이 기기의 브라우저 안에 자동 저장됩니다. 완성하면 ZIP으로도 보관하세요.',
      false,
    ];
  }
  if (state.installPromptEvent) {
    return ['홈 화면에 추가할 수 있어요', '추가해도 같은 모바일 웹이며, 브라우저 주소창 없이 바로 열 수 있습니다.', true];
  }
  if (isAppleMobileDevice()) {
    return ['Safari에서 홈 화면에 추가할 수 있어요', '공유 버튼을 누른 뒤 홈 화면에 추가를 선택하세요.', false];
  }
  return [
    '모바일 웹으로 사용 중',
    saved
      ? '프로젝트가 브라우저의 보호된 저장 공간에 자동 저장됩니다.'
      : '프로젝트는 브라우저 안에 자동 저장됩니다. 완성하면 ZIP으로도 보관하세요.',
    false,
  ];
}

export function renderMobileWebStatus() {
  const section = document.getElementById('mobile-web-status');
  if (isDesktopApp() || !section) return;
  const shown = (wideTablet.matches && coarsePointer.matches) || isStandaloneDisplay() || Boolean(state.installPromptEvent);
  section.classList.toggle('hidden', !shown);
  if (!shown) return;
  const install = document.getElementById('btn-install-web-app');
  install?.classList.add('hidden');
  const [title, note, offerInstall] = mobileStatusTexts();
  const titleElement = document.getElementById('mobile-web-status-title');
  const noteElement = document.getElementById('mobile-web-status-note');
  if (titleElement) titleElement.textContent = title;
  if (noteElement) noteElement.textContent = note;
  if (offerInstall) install?.classList.remove('hidden');
}

export function holdInstallPrompt(event) {
  event.preventDefault();
  state.installPromptEvent = event;
  renderMobileWebStatus();
}

export function dropInstallPrompt() {
  state.installPromptEvent = null;
  renderMobileWebStatus();
}

export async function promptInstall() {
  const event = state.installPromptEvent;
  if (!event) return;
  try {
    await event.prompt();
    await event.userChoice;
  } catch (error) {
    console.warn(error);
  }
  dropInstallPrompt();
}
