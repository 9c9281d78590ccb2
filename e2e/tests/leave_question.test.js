// The leave-the-page question is the program's own, in Korean, with the page's text:
// WebKit's is English. Under WebDriver WebKit accepts a leave question unseen, so the
// question is shown by build/tests/programs/leave_question, which puts the program's
// question over a real web view whose page objects to being left.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { REPO } from '../harness/app.js';
import { start, waitUntil, withTimeout } from '../harness/processes.js';
import { windowTitled, xdotool } from '../harness/window.js';
import { usePlace } from '../harness/run.js';

const PROBE = join(REPO, 'build', 'tests', 'programs', 'leave_question');

const place = usePlace();

function probeWindow() {
  try {
    return xdotool(place.display.display, 'search', '--onlyvisible', '--name', '^leave-question$').split('\n').filter(Boolean)[0] ?? null;
  } catch {
    return null;
  }
}

const printed = (probe) => probe.output().split('\n').filter(Boolean);
const questions = (probe) => printed(probe).filter((line) => line.startsWith('question\t')).map((line) => line.split('\t').slice(1));

// A press through the X server: WebKit asks before leaving only a page that was pressed.
function press(id) {
  xdotool(place.display.display, 'mousemove', '--window', id, '200', '150', 'click', '1');
}

test('leaving a page that objects asks in Korean with the page\'s text; staying keeps the page, leaving leaves', async () => {
  const probe = start(PROBE, ['stay', 'leave'], { env: { ...place.home.env, DISPLAY: place.display.display } });
  const id = await waitUntil(probeWindow, 20000, 100, 'the probe window');
  await waitUntil(() => printed(probe).includes('loaded'), 20000, 100, 'the page');
  press(id);
  await waitUntil(() => questions(probe).length >= 1, 20000, 100, 'the first question');
  assert.deepEqual(questions(probe)[0], [
    '페이지 나가기',
    '저장하지 않은 코드가 있어요.',
    '나가면 저장하지 않은 코드가 사라질 수 있습니다.',
    '나가기|머무르기',
  ]);
  assert.ok(!printed(probe).includes('left'), 'staying keeps the page');

  // Still the same page, which objects again; this time the pupil leaves.
  // The answered question is gone before the page takes a press again.
  await waitUntil(() => !windowTitled(place.display.display, '페이지 나가기'), 10000, 100, 'the question to go');
  press(id);
  assert.deepEqual(await withTimeout(probe.exited, 20000, 'the probe to end'), { code: 0, signal: null });
  assert.equal(questions(probe).length, 2);
  assert.ok(printed(probe).includes('left'));
});
