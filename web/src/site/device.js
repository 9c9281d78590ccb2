// @ts-check
// Phones and tablets cannot install the desktop app. iPadOS reports itself as
// a desktop Mac ("MacIntel"), so a Mac platform with more than one touch point
// counts as a tablet.
const MOBILE_USER_AGENT = /android|ipad|iphone|ipod/i;

/**
 * @param {{ userAgent?: string, platform?: string, maxTouchPoints?: number }} [device] navigator, or its stand-in
 * @returns {boolean}
 */
export function detectMobileOperatingSystem({ userAgent = '', platform = '', maxTouchPoints = 0 } = {}) {
  return MOBILE_USER_AGENT.test(userAgent) || (platform === 'MacIntel' && maxTouchPoints > 1);
}

// Evaluated once, when the script loads.
const mobileOperatingSystem = detectMobileOperatingSystem(globalThis.navigator);

/**
 * @returns {boolean}
 */
export function isMobileOperatingSystem() {
  return mobileOperatingSystem;
}
