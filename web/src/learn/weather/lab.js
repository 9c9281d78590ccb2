// @ts-check
// The weather lab block: runs only when the page holds its panel, and looks
// for it only where there is a document, so that the request module stays
// usable without a page.
import { createStandardLab } from '../standard-lab.js';
import { bindWeatherDemo, showWeatherMode } from './demo.js';
import { WEATHER_LESSON } from './lesson.js';

export function startWeatherLab() {
  if (typeof document === 'undefined') return null;
  const panel = document.getElementById('learn-example-weather');
  if (!panel) return null;
  const demoPage = /** @type {HTMLElement} */ (panel.querySelector('#weather-demo-page'));
  const lab = createStandardLab(panel, WEATHER_LESSON, { onModeChange: (mode) => showWeatherMode(demoPage, mode) });
  bindWeatherDemo(demoPage, lab.isRunning);
  lab.setLayout('single');
  lab.setPreviewMode('inspect');
  return lab;
}
