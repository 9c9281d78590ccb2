// A pupil's loop that never ends, in a browser project in Chromium: the page is built in
// memory, so the engine's lines are the built page's, yet the console names the loop's
// own line of index.html, explains in Korean, and "코드 위치 열기" puts the caret on the
// loop. The workspace goes on answering: the fixed page shows in the preview at once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { createProject, openWorkspace, startEditing, typeInEditor, waitForEditor, waitForPreviewText } from './workspace-support.js';

const site = useSite();

// The forgotten i++ on line 6.
const ENDLESS = [
  '<!doctype html>',
  '<html><head><meta charset="utf-8"></head><body>',
  '<p id="out">멈춤</p>',
  '<script>',
  'let i = 0;',
  'while (i < 10) { console.log(i); }',
  '</script>',
  '</body></html>',
].join('\n');

const FIXED = ENDLESS.replace('console.log(i); }', 'i++; }\ndocument.getElementById(\'out\').textContent = \'센 수: \' + i;');

const stoppedLoops = (page) =>
  page.$$eval('#console-logs .log-item.error', (items) =>
    items
      .map((item) => ({
        id: Number(item.dataset.consoleEntryId),
        label: item.querySelector('.log-level').textContent,
        place: item.querySelector('.log-location')?.textContent ?? '',
        buttons: [...item.querySelectorAll('button')].map((b) => b.textContent),
        message: item.querySelector('.log-message').textContent,
      }))
      .filter((entry) => entry.label === 'InfiniteLoopError'),
  );

test('an endless loop in a browser project is stopped and named at its own line, and the workspace goes on', async () => {
  const page = await openWorkspace(site, { noFolderAccess: true });
  await createProject(page, '끝없는 반복');
  await waitForEditor(page);
  await startEditing(page);
  await typeInEditor(page, ENDLESS);
  await page.waitForFunction(
    () => [...document.querySelectorAll('#console-logs .log-level')].some((label) => label.textContent === 'InfiniteLoopError'),
    null,
    { timeout: 30_000 },
  );
  const [stopped, ...more] = await stoppedLoops(page);
  assert.deepEqual(more, [], 'stopped once');
  assert.deepEqual([stopped.place, stopped.buttons], ['index.html · 6줄 1칸', ['이 오류를 AI 질문으로 복사', '코드 위치 열기']]);
  assert.match(stopped.message, /^InfiniteLoopError: index\.html 6줄의 반복문이 1초가 넘도록 끝나지 않아 멈췄습니다\. .*i\+\+/);

  await page.click(`[data-console-open-location="${stopped.id}"]`);
  await page.waitForFunction(() => {
    const editor = window.monaco?.editor.getEditors()[0];
    if (editor) return editor.getPosition().lineNumber === 6 && editor.getPosition().column === 1;
    const area = document.querySelector('textarea.basic-code-editor');
    return area && area.value.slice(0, area.selectionStart).split('\n').length === 6;
  });

  await typeInEditor(page, FIXED);
  await waitForPreviewText(page, '센 수: 10');
  assert.deepEqual((await stoppedLoops(page)).length, 1, 'the fixed page runs to its end');
  await page.context().close();
});
