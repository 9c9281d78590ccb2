// @ts-check
// Page script of the lesson page (learn.html). The site shell starts first
// (its import runs it); the lesson modules live in src/learn/.
import './site/site.js';
import { startLessonPage } from './learn/page.js';

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', startLessonPage, { once: true });
} else {
  startLessonPage();
}
