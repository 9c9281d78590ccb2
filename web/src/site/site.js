// @ts-check
// The site script: shared by all six pages. The four static pages load it as
// their page script; the workspace (main) and lesson (learn) scripts import it.
// It carries the language switch and the desktop-app notice for phones; the
// build puts its module-preload fallback in front of it.
import '../styles/site.css';
import { initDesktopAppNotice } from './desktop-notice.js';
import { initLanguage } from './language.js';

function start() {
  initLanguage();
  initDesktopAppNotice();
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', start, { once: true });
} else {
  start();
}
