// @ts-check
// Page script of the workspace page (index.html): the site shell, then the
// workspace itself, started once the document has been parsed.
import './site/site.js';
import { initWorkspacePage } from './workspace/init.js';

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', initWorkspacePage, { once: true });
} else {
  initWorkspacePage();
}
