// @ts-check
// The random picker lab block: runs only when the page holds its panel.
import { createStandardLab } from '../standard-lab.js';
import { bindPickerDemo, resetPicker, setCountEditable } from './demo.js';
import { PICKER_LESSON } from './lesson.js';

export function startPickerLab() {
  const panel = document.getElementById('learn-example-picker');
  if (!panel) return null;
  const demoPage = /** @type {HTMLElement} */ (panel.querySelector('#picker-demo-page'));
  const lab = createStandardLab(panel, PICKER_LESSON, {
    onModeChange: (mode) => setCountEditable(demoPage, mode === 'run'),
  });
  bindPickerDemo(demoPage, lab.isRunning);
  lab.setLayout('single');
  resetPicker(demoPage);
  lab.setPreviewMode('inspect');
  return lab;
}
