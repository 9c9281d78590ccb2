// @ts-check
// The OX quiz lab block: runs only when the page holds its panel.
import { createStandardLab } from '../standard-lab.js';
import { bindOxQuizDemo, showQuestion } from './demo.js';
import { OXQUIZ_LESSON } from './lesson.js';

export function startOxQuizLab() {
  const panel = document.getElementById('learn-example-oxquiz');
  if (!panel) return null;
  const lab = createStandardLab(panel, OXQUIZ_LESSON);
  const demoPage = /** @type {HTMLElement} */ (panel.querySelector('#oxquiz-demo-page'));
  bindOxQuizDemo(demoPage, lab.isRunning);
  lab.setLayout('single');
  showQuestion(demoPage);
  lab.setPreviewMode('inspect');
  return lab;
}
