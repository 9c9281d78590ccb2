// What a pupil's page may do to the editor's own page in the real window: a
// history.back() from the preview leaves the editor where it is, while the editor's own
// entries within its document still work.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ORIGIN, openFixture, startApp } from '../harness/app.js';
import { appendToEditor, pageSays, typeIntoNewProject, waitForPage } from '../harness/page.js';
import { windowTitled } from '../harness/window.js';
import { usePlace } from '../harness/run.js';

// The program's leave question, had the move begun.
const LEAVE_TITLE = '페이지 나가기';
// A refused move leaves no trace in the page to wait for: the editor is watched for this
// long after the pupil's page asked for it, far longer than the move takes to begin here
// when it is let through (well under 100 ms).
const MOVE_SETTLE_MS = 2000;

const place = usePlace();

async function withApp(body) {
  const app = await startApp({ display: place.display.display, home: place.home });
  try {
    await body(app);
  } finally {
    await app.stop();
  }
}

const editorText = "window.monaco.editor.getEditors()[0].getModel().getValue()";

test("the preview's history.back() leaves the editor and its unsaved text where they are; the editor's own entries still move", async () => {
  await withApp(async ({ driver }) => {
    // An earlier document in the editor's history, for the pupil's page to step back to.
    await openFixture(driver, 'index.html');
    await driver.get(`${ORIGIN}/index.html`);
    await typeIntoNewProject(driver, 'back', '<p>my unsaved paragraph</p>');
    await driver.executeScript('window.sameDocument = true;');
    await appendToEditor(driver, "<script>history.back(); console.log('back asked');</script>");
    await waitForPage(driver, "document.getElementById('console-logs').textContent.includes('back asked')", "the pupil's page to run");
    await driver.sleep(MOVE_SETTLE_MS);
    assert.equal(windowTitled(place.display.display, LEAVE_TITLE), null, 'no leave question');
    assert.equal(await pageSays(driver, 'window.sameDocument === true && location.pathname'), '/index.html');
    assert.match(await pageSays(driver, editorText), /my unsaved paragraph/);

    const popped = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
      window.addEventListener('popstate', () => done(window.sameDocument === true), { once: true });
      history.pushState({ step: 1 }, '', location.href);
      history.back();`);
    assert.equal(popped, true);
  });
});

// A document left while its database is still being made (the start page on a new home,
// on a busy machine) must not hold it: the next document's open of the same database
// would wait for ever, and the workspace with it. Here the upgrade is kept busy for
// seconds on purpose.
test('a document left during its database upgrade holds no later open of that database', async () => {
  await withApp(async ({ driver }) => {
    await openFixture(driver, 'index.html');
    await driver.executeScript(`
      const request = indexedDB.open('left-mid-upgrade', 1);
      request.onupgradeneeded = () => {
        const store = request.result.createObjectStore('s');
        const until = Date.now() + 3000;
        let n = 0;
        const more = () => { if (Date.now() < until) store.put(n, n++).onsuccess = more; };
        more();
        window.upgrading = true;
      };`);
    await waitForPage(driver, 'window.upgrading === true', 'the upgrade to begin');
    await openFixture(driver, 'frames.html');
    const opened = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
      const request = indexedDB.open('left-mid-upgrade', 1);
      request.onsuccess = () => done('opened');
      request.onerror = () => done('failed: ' + request.error);
      request.onblocked = () => done('blocked');
      setTimeout(() => done('no answer after 15 s'), 15000);`);
    assert.equal(opened, 'opened');
  });
});
