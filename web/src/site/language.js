// @ts-check
// The Korean/English switch. Every static text exists twice, in a `.ko` and an
// `.en` element; the body class lang-ko or lang-en decides which one shows.
// The choice is shared by all pages through one localStorage key.
export const LANGUAGE_KEY = 'site-lang';

// A browser that refuses site storage throws on any access to localStorage.
// The switch then still works on the page, it is just not remembered.
function readStoredLanguage() {
  try {
    return globalThis.localStorage.getItem(LANGUAGE_KEY) || 'ko';
  } catch {
    return 'ko';
  }
}

function storeLanguage(lang) {
  try {
    globalThis.localStorage.setItem(LANGUAGE_KEY, lang);
  } catch {
    // Refused or full storage: keep the language for this page only.
  }
}

// Stores the value as given (an unknown stored value stays until the next
// press) and shows English only for "en".
/**
 * @param {string | null} lang
 */
export function applyLanguage(lang) {
  storeLanguage(lang);
  const english = lang === 'en';
  document.body.classList.toggle('lang-en', english);
  document.body.classList.toggle('lang-ko', !english);
  document.documentElement.lang = english ? 'en' : 'ko';
  for (const button of document.querySelectorAll('.lang-switch-btn')) {
    button.textContent = english ? '한글' : 'English';
    button.setAttribute('aria-label', english ? '한국어로 변경' : 'Change to English');
  }
}

export function initLanguage() {
  applyLanguage(readStoredLanguage());
  for (const button of document.querySelectorAll('.lang-switch-btn')) {
    button.addEventListener('click', () => {
      applyLanguage(document.body.classList.contains('lang-ko') ? 'en' : 'ko');
    });
  }
}
