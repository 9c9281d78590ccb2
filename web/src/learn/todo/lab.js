// @ts-check
// The todo board lab block: runs only when the page holds its panel.
import { createStandardLab } from '../standard-lab.js';
import { boardStorage } from './board.js';
import { bindTodoDemo, loadBoard, renderBoardItems, showTodoMode } from './demo.js';
import { TODO_LESSON } from './lesson.js';

export function startTodoLab() {
  const panel = document.getElementById('learn-example-todo');
  if (!panel) return null;
  const demoPage = /** @type {HTMLElement} */ (panel.querySelector('#todo-demo-page'));
  const lab = createStandardLab(panel, TODO_LESSON, { onModeChange: (mode) => showTodoMode(demoPage, mode) });
  bindTodoDemo(demoPage, lab.isRunning);
  loadBoard(boardStorage());
  renderBoardItems(demoPage);
  lab.setLayout('single');
  lab.setPreviewMode('inspect');
  return lab;
}
