// @ts-check
// Start of the lesson page, once, after the site shell: every lab block in
// page order (a block whose panel is missing does nothing), then the check
// quiz and the AI request builder, then the example of the address with the
// disclosure closed (routing.js shows both components for it), and last the
// inspect popover.
import { startBounceLab } from './bounce/lab.js';
import { createCheckQuiz } from './check/check-quiz.js';
import { createPromptBuilder } from './check/prompt-builder.js';
import { startIntroLab } from './lumitaro/lab.js';
import { createInspectPopover } from './popover.js';
import { startRouting } from './routing.js';
import { learnState } from './state.js';
import { startOxQuizLab } from './oxquiz/lab.js';
import { startPickerLab } from './picker/lab.js';
import { startTimetableLab } from './timetable/lab.js';
import { startTodoLab } from './todo/lab.js';
import { startWeatherLab } from './weather/lab.js';

const LAB_BLOCKS = [startTimetableLab, startPickerLab, startOxQuizLab, startTodoLab, startWeatherLab, startIntroLab, startBounceLab];

function startCheckComponents() {
  const check = document.getElementById('learn-example-check');
  if (check) learnState.checkQuiz = createCheckQuiz(check);
  const request = document.getElementById('learn-ai-request');
  if (request) learnState.promptBuilder = createPromptBuilder(request);
}

export function startLessonPage() {
  for (const startLab of LAB_BLOCKS) startLab();
  startCheckComponents();
  startRouting();
  createInspectPopover();
}
