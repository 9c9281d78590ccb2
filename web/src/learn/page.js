// Start of the lesson page, once, after the site shell: every lab block in
// page order (a block whose panel is missing does nothing), then the example
// of the address with the disclosure closed, and last the inspect popover.
// The check quiz and the AI request builder, once the page has them, are
// created between the labs and the routing (routing.js shows them).
import { createInspectPopover } from './popover.js';
import { startRouting } from './routing.js';
import { startTimetableLab } from './timetable/lab.js';

const LAB_BLOCKS = [startTimetableLab];

export function startLessonPage() {
  for (const startLab of LAB_BLOCKS) startLab();
  startRouting();
  createInspectPopover();
}
