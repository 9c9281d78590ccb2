// @ts-check
// On phones and tablets every desktop-app link opens a notice instead of the
// download page: the desktop app installs on Windows and Mac computers only.
// The notice is Korean only, like every text that a script writes.
import { isMobileOperatingSystem } from './device.js';
import { siteState } from './state.js';

const NOTICE_HTML = `
  <div class="modal-box desktop-app-mobile-modal-box">
    <p class="desktop-app-mobile-label">Windows · Mac 전용</p>
    <h2 id="desktop-app-mobile-title">데스크톱 앱은 컴퓨터에서 설치해요</h2>
    <p class="desktop-app-mobile-text">오벨린 스쿨 데스크톱 앱은 Windows 또는 Mac 컴퓨터용입니다. 스마트폰과 태블릿에서는 데스크톱 앱을 내려받지 않고 모바일 웹을 이용해 주세요.</p>
    <dl class="desktop-app-mobile-support" aria-label="데스크톱 앱 지원 환경">
      <div><dt>컴퓨터</dt><dd>데스크톱 앱과 localhost 사용</dd></div>
      <div><dt>모바일</dt><dd>웹에서 코드 작성과 결과 보기</dd></div>
    </dl>
    <div class="desktop-app-mobile-actions">
      <a class="btn btn-primary" href="./index.html">모바일 웹 사용하기</a>
      <button type="button" class="btn btn-secondary" data-close-desktop-app-modal>안내 닫기</button>
    </div>
  </div>`;

/**
 * @param {HTMLElement} [link] the link that opened it, focused again on close
 */
export function openDesktopAppNotice(link) {
  if (siteState.noticeOverlay) return;
  siteState.noticeLink = link;
  const overlay = document.createElement('div');
  overlay.className = 'modal-overlay desktop-app-mobile-modal';
  overlay.setAttribute('role', 'dialog');
  overlay.setAttribute('aria-modal', 'true');
  overlay.setAttribute('aria-labelledby', 'desktop-app-mobile-title');
  overlay.innerHTML = NOTICE_HTML;
  overlay.addEventListener('click', (event) => {
    const outsideBox = event.target === overlay;
    const target = /** @type {Element} */ (event.target);
    if (outsideBox || target.closest('[data-close-desktop-app-modal]')) closeDesktopAppNotice();
  });
  document.body.append(overlay);
  siteState.noticeOverlay = overlay;
  /** @type {HTMLElement} */ (overlay.querySelector('[data-close-desktop-app-modal]')).focus();
}

export function closeDesktopAppNotice() {
  const overlay = siteState.noticeOverlay;
  if (!overlay) return;
  const link = siteState.noticeLink;
  siteState.noticeOverlay = null;
  siteState.noticeLink = null;
  overlay.remove();
  if (link && link.isConnected) link.focus();
}

export function initDesktopAppNotice() {
  if (!isMobileOperatingSystem()) return;
  document.documentElement.classList.add('mobile-operating-system');
  for (const notice of document.querySelectorAll('[data-mobile-desktop-app-notice]')) {
    notice.classList.remove('hidden');
  }
  // Caught in the capture phase, before any handler of the page sees the click.
  document.addEventListener(
    'click',
    (event) => {
      const link = event.target instanceof Element ? event.target.closest('[data-desktop-app-link]') : null;
      if (!link) return;
      event.preventDefault();
      openDesktopAppNotice(/** @type {HTMLElement} */ (link));
    },
    true,
  );
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closeDesktopAppNotice();
  });
}
