// @ts-check
// The timetable lab block: runs only when the page holds its panel.
import { createStandardLab } from '../standard-lab.js';
import { bindTimetableDemo, selectDay, START_MESSAGE } from './demo.js';
import { TIMETABLE_LESSON } from './lesson.js';

export function startTimetableLab() {
  const panel = document.getElementById('learn-example-timetable');
  if (!panel) return null;
  const lab = createStandardLab(panel, TIMETABLE_LESSON);
  const demoPage = /** @type {HTMLElement} */ (panel.querySelector('#timetable-demo-page'));
  bindTimetableDemo(demoPage, lab.isRunning);
  lab.setLayout('single');
  selectDay(demoPage, 0, START_MESSAGE);
  lab.setPreviewMode('inspect');
  return lab;
}
