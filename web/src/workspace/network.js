// @ts-check
// The network banner: offline until the connection returns, then a short
// back-online notice.
import { state } from './state.js';

const BACK_ONLINE_MS = 2600;

/**
 * @param {string} bannerState
 * @param {string} text
 * @param {number} [hideAfterMs] 0 keeps the banner
 */
export function showNetworkStatus(bannerState, text, hideAfterMs = 0) {
  const banner = document.getElementById('network-status');
  if (!banner) return;
  clearTimeout(state.networkBannerTimer);
  state.networkBannerTimer = null;
  banner.dataset.state = bannerState;
  banner.textContent = text;
  banner.classList.remove('hidden');
  if (hideAfterMs > 0) {
    state.networkBannerTimer = setTimeout(() => {
      state.networkBannerTimer = null;
      banner.classList.add('hidden');
    }, hideAfterMs);
  }
}

/**
 * @param {boolean} [initial]
 */
export function updateNetworkStatus(initial = false) {
  if (navigator.onLine === false) {
    showNetworkStatus(
      'offline',
      '오프라인입니다. 저장한 프로젝트와 기본 화면은 계속 사용할 수 있지만 인터넷 이미지와 API는 작동하지 않을 수 있습니다.',
    );
  } else if (initial) {
    document.getElementById('network-status')?.classList.add('hidden');
  } else {
    showNetworkStatus('online', '인터넷에 다시 연결되었습니다.', BACK_ONLINE_MS);
  }
}
