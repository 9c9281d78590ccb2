// The plain text area: at once on a touch screen up to 1080 px wide (no code
// editor requested at all), and whenever the code editor fails to load or
// takes longer than ten seconds.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openEditorFixture } from './editor-fixture.js';
import { useSite } from './harness.js';

const site = useSite();

const LINES = Array.from({ length: 100 }, (_, index) => `<p>줄 ${index + 1}</p>`);
const FILES = { 'index.html': LINES.join('\n'), 'style.css': 'body {}\n' };
const TABLET = { viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true };
const FALLBACK_ENTRY = ['addConsoleEntry', 'log', '기본 편집기로 열었습니다. 인터넷 연결을 확인한 뒤 앱을 다시 열면 코드 색상 표시 편집기를 다시 불러옵니다.'];

const textArea = (page) =>
  page.$eval('#monaco-editor-container', (host) => {
    const area = host.querySelector('textarea');
    if (!area) return null;
    const style = getComputedStyle(area);
    return {
      only: host.children.length === 1,
      className: area.className,
      wrap: area.getAttribute('wrap'),
      attributes: ['aria-label', 'spellcheck', 'autocomplete', 'autocapitalize'].map((name) => area.getAttribute(name)),
      fontSize: style.fontSize,
      readOnly: area.readOnly,
      background: style.backgroundColor,
      value: area.value,
    };
  });

test('a 1024 px touch screen edits in the text area and never requests the code editor', async () => {
  const { page, requests } = await openEditorFixture(site, FILES, TABLET);
  await page.evaluate(() => window.fixture.editor.openFile('index.html'));
  const area = await textArea(page);
  assert.deepEqual(area, {
    only: true,
    className: 'basic-code-editor basic-code-editor-wrap',
    wrap: 'soft',
    attributes: ['코드 편집기', 'false', 'off', 'off'],
    fontSize: '16px',
    readOnly: true,
    background: 'rgb(26, 26, 26)',
    value: FILES['index.html'],
  });
  assert.equal(await page.$eval('#monaco-editor-container', (el) => el.classList.contains('read-only-mask')), true);

  // Read-only while editing is off: typing changes nothing.
  await page.focus('textarea');
  await page.keyboard.type('zz');
  assert.equal((await textArea(page)).value, FILES['index.html']);

  await page.evaluate(async () => {
    window.fixture.state.editingEnabled = true;
    await window.fixture.editor.openFile('index.html');
  });
  assert.equal((await textArea(page)).readOnly, false);
  await page.keyboard.press('Control+End');
  await page.keyboard.type('!');
  const edited = `${FILES['index.html']}!`;
  assert.equal(await page.evaluate(() => window.fixture.state.projectFiles['index.html']), edited);

  // Ctrl+S and Cmd+S save and keep the browser's own save dialog away.
  const saves = [];
  for (const key of ['Control+s', 'Meta+S']) {
    await page.evaluate(() => {
      window.lastKeyPrevented = null;
      document.addEventListener('keydown', (event) => {
        if (event.key.toLowerCase() === 's') window.lastKeyPrevented = event.defaultPrevented;
      });
    });
    await page.keyboard.press(key);
    saves.push(await page.evaluate(() => window.lastKeyPrevented));
  }
  assert.deepEqual(saves, [true, true]);
  assert.deepEqual(await page.evaluate(() => window.fixture.callsOf('saveOpenFile')), [
    ['saveOpenFile', 'index.html', edited],
    ['saveOpenFile', 'index.html', edited],
  ]);

  // Another file replaces the text and the handler; showing it is no edit.
  const marks = await page.evaluate(() => window.fixture.callsOf('markEdited').length);
  await page.evaluate(() => window.fixture.editor.openFile('style.css'));
  await page.keyboard.press('Control+End');
  await page.keyboard.type('a');
  const state = await page.evaluate(() => ({ files: { ...window.fixture.state.projectFiles }, marks: window.fixture.callsOf('markEdited').length }));
  assert.deepEqual(state.files, { 'index.html': edited, 'style.css': `${FILES['style.css']}a` });
  assert.equal(state.marks, marks + 1);

  // Undo and redo go through the document's own commands.
  const steps = await page.evaluate(() => {
    const { editor } = window.fixture;
    const undone = editor.editorUndo();
    const afterUndo = document.querySelector('textarea').value;
    const redone = editor.editorRedo();
    return [undone, afterUndo, redone, document.querySelector('textarea').value];
  });
  assert.deepEqual(steps, [true, FILES['style.css'], true, `${FILES['style.css']}a`]);

  assert.equal(requests.some((url) => url.includes('/monaco/')), false, 'the code editor was requested');
  assert.deepEqual(page.blocked, []);
  assert.deepEqual(page.errors, []);
});

test('going to a position in the text area places the caret and scrolls two lines above it', async () => {
  const { page } = await openEditorFixture(site, FILES, TABLET);
  const result = await page.evaluate(async () => {
    const { editor } = window.fixture;
    await editor.openFile('index.html');
    const area = document.querySelector('textarea');
    const lineHeight = parseFloat(getComputedStyle(area).lineHeight);
    const at = (line, column) => [editor.goToEditorPosition(line, column), area.selectionStart, area.selectionEnd, area.scrollTop];
    return { lineHeight, positions: [at(10, 3), at(0, 0), at(999, 999)], text: area.value };
  });
  const lineStart = (line) => LINES.slice(0, line - 1).reduce((sum, text) => sum + text.length + 1, 0);
  const { lineHeight } = result;
  assert.equal(lineHeight, 16 * 1.6);
  const [tenth, first, past] = result.positions;
  assert.deepEqual(tenth.slice(0, 3), [true, lineStart(10) + 2, lineStart(10) + 2]);
  assert.ok(Math.abs(tenth[3] - 7 * lineHeight) <= 1, `scrolled to ${tenth[3]}`);
  assert.deepEqual(first, [true, 0, 0, 0]);
  assert.deepEqual(past.slice(0, 3), [true, result.text.length, result.text.length]);
});

// The code editor's load fails in two ways; each ends in the text area,
// without wrapping, with one console entry, and no waiting caller sees it.
const FAILURES = [
  ['the loader script is missing', (page) => page.route('**/monaco/vs/loader.js', (route) => route.fulfill({ status: 404 }))],
  ['the loader reports an error', (page) => page.route('**/monaco/vs/editor/editor.main.js', (route) => route.fulfill({ status: 404 }))],
];

for (const [name, breakLoad] of FAILURES) {
  test(`the text area takes over when ${name}`, async () => {
    const { page } = await openEditorFixture(site, FILES, {}, breakLoad);
    const warnings = [];
    page.on('console', (message) => {
      if (message.type() === 'warning') warnings.push(message.text());
    });
    const outcome = await page.evaluate(async () => {
      const { editor } = window.fixture;
      // Two opens wait on the same load; the later one wins.
      const results = await Promise.allSettled([editor.openFile('style.css'), editor.openFile('index.html')]);
      return { results: results.map((result) => result.status), open: window.fixture.state.openFilePath };
    });
    assert.deepEqual(outcome, { results: ['fulfilled', 'fulfilled'], open: 'index.html' });
    const area = await textArea(page);
    assert.equal(area.wrap, 'off');
    assert.equal(area.className, 'basic-code-editor');
    assert.equal(area.fontSize, '14px');
    assert.equal(area.value, FILES['index.html']);
    assert.equal(area.only, true);
    assert.deepEqual(await page.evaluate(() => window.fixture.callsOf('addConsoleEntry')), [FALLBACK_ENTRY]);
    assert.equal(warnings.filter((text) => text.startsWith('Monaco Editor를 불러오지 못해 기본 편집기를 사용합니다.')).length, 1);

    // The choice holds for the page: no second attempt, no second entry.
    await page.evaluate(() => window.fixture.editor.openFile('style.css'));
    assert.equal((await textArea(page)).value, FILES['style.css']);
    assert.equal(await page.evaluate(() => window.fixture.callsOf('addConsoleEntry').length), 1);
  });
}

test('a loader that never answers gives way to the text area after ten seconds of waiting', async () => {
  const { page } = await openEditorFixture(site, FILES, {}, async (page) => {
    await page.clock.install();
    await page.route('**/monaco/vs/loader.js', () => {}); // never answered
  });
  // The clock stands still from here on; only runFor and fastForward move it.
  await page.clock.pauseAt(Date.now() + 60_000);
  const asked = page.waitForRequest('**/monaco/vs/loader.js');
  await page.evaluate(() => {
    window.opened = window.fixture.editor.openFile('index.html').then(() => 'opened');
  });
  await asked;
  const fellBack = async () => (await textArea(page)) !== null;

  // Nine seconds in which the thread was busy (timers fire once, late) are not
  // waiting: they count as one tick.
  await page.clock.fastForward(9_000);
  await page.clock.runFor(9_000);
  assert.equal(await fellBack(), false, 'a busy thread counted as waiting');
  await page.clock.runFor(1_000);
  assert.equal(await fellBack(), true);
  assert.equal(await page.evaluate(() => window.opened), 'opened');
  assert.equal((await textArea(page)).value, FILES['index.html']);
  assert.deepEqual(await page.evaluate(() => window.fixture.callsOf('addConsoleEntry')), [FALLBACK_ENTRY]);
});

test('an idle wait falls back at ten seconds, not before', async () => {
  const { page } = await openEditorFixture(site, FILES, {}, async (page) => {
    await page.clock.install();
    await page.route('**/monaco/vs/editor/editor.main.js', () => {}); // the loader arrives, the editor never
  });
  await page.clock.pauseAt(Date.now() + 60_000);
  const asked = page.waitForRequest('**/monaco/vs/editor/editor.main.js');
  await page.evaluate(() => void window.fixture.editor.openFile('index.html'));
  await asked;
  await page.clock.runFor(9_700);
  assert.equal(await textArea(page), null, 'fell back before the limit');
  await page.clock.runFor(600);
  assert.equal((await textArea(page))?.value, FILES['index.html']);
});
