// The code editor on a desktop browser: loaded from our own origin only, one
// model per file with its language, read-only while editing is off, the save
// shortcut, undo and redo, and going to a line and column.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openEditorFixture, waitForCodeEditor } from './editor-fixture.js';
import { useSite } from './harness.js';

const site = useSite();

const FILES = {
  'index.html': '<!DOCTYPE html>\n<html>\n  <body>\n    <h1>우리 반</h1>\n  </body>\n</html>\n',
  'style.css': 'h1 { color: red; }\n',
  'script.mjs': 'export const a = 1;\n',
  'data.json': '{ "a": 1 }\n',
  'notes.md': '# 메모\n',
  'app.js': 'console.log(1);\n',
};

const openFixture = (options) => openEditorFixture(site, FILES, options);

const editorValue = (page) => page.evaluate(() => window.monaco.editor.getEditors()[0].getModel().getValue());

test('the code editor loads from our own origin and keeps one model per file', async () => {
  const { page, requests } = await openFixture();
  await page.evaluate(() => window.fixture.editor.openFile('index.html'));
  await waitForCodeEditor(page);

  assert.deepEqual(page.blocked, []);
  const outside = requests.filter((url) => !url.startsWith(site.server.origin + '/') && !/^(data|blob):/.test(url));
  assert.deepEqual(outside, []);
  assert.ok(requests.includes(`${site.server.origin}/monaco/vs/loader.js`), 'loader from the build');
  assert.ok(requests.includes(`${site.server.origin}/monaco/vs/editor/editor.main.js`), 'editor from the build');

  const shown = await page.evaluate(async () => {
    const { editor, state } = window.fixture;
    const languages = {};
    for (const path of Object.keys(state.projectFiles)) {
      await editor.openFile(path);
      languages[path] = window.monaco.editor.getEditors()[0].getModel().getLanguageId();
    }
    await editor.openFile('index.html');
    return {
      languages,
      models: window.monaco.editor.getModels().map((model) => model.uri.path),
      names: [...document.querySelectorAll('#active-tab-name, #selected-file-action-name')].map((el) => [el.textContent, el.title]),
      hosts: ['editor-container', 'image-preview-container'].map((id) => document.getElementById(id).classList.contains('hidden')),
      textArea: document.querySelector('textarea.basic-code-editor') !== null,
    };
  });
  assert.deepEqual(shown.languages, {
    'index.html': 'html',
    'style.css': 'css',
    'script.mjs': 'html',
    'data.json': 'json',
    'notes.md': 'html',
    'app.js': 'javascript',
  });
  assert.deepEqual(shown.models.sort(), Object.keys(FILES).map((path) => `/${path}`).sort());
  assert.deepEqual(shown.names, [['index.html', 'index.html'], ['index.html', 'index.html']]);
  assert.deepEqual(shown.hosts, [false, true]);
  assert.equal(shown.textArea, false);
  assert.equal(await editorValue(page), FILES['index.html']);
  assert.deepEqual(page.errors, []);
});

test('editing off is read-only; editing on stores each edit, saves on Ctrl+S, undoes and redoes', async () => {
  const { page } = await openFixture();
  await page.evaluate(() => window.fixture.editor.openFile('style.css'));
  await waitForCodeEditor(page);
  // The read-only shade is the read-only text area's colour, #1a1a1a.
  const shade = () =>
    page.$eval('#monaco-editor-container', (el) => [
      el.classList.contains('read-only-mask'),
      getComputedStyle(el.querySelector('.monaco-editor-background')).backgroundColor,
    ]);
  assert.deepEqual(await shade(), [true, 'rgb(26, 26, 26)']);

  await page.click('#monaco-editor-container .view-lines');
  await page.keyboard.type('zzz');
  assert.equal(await editorValue(page), FILES['style.css'], 'read-only editor took typing');
  assert.deepEqual(await page.evaluate(() => window.fixture.callsOf('markEdited')), []);

  // The edit toggle switches editing on, then opens the file again.
  await page.evaluate(async () => {
    window.fixture.state.editingEnabled = true;
    await window.fixture.editor.openFile('style.css');
  });
  assert.deepEqual(await shade(), [false, 'rgb(30, 30, 30)']);
  await page.keyboard.press('Control+End');
  await page.keyboard.type('abc');
  const edited = `${FILES['style.css']}abc`;
  assert.equal(await page.evaluate(() => window.fixture.state.projectFiles['style.css']), edited);
  const after = await page.evaluate(() => window.fixture.calls.map((call) => call[0]));
  assert.ok(after.includes('markEdited') && after.includes('schedulePreviewUpdate'));

  await page.keyboard.press('Control+s');
  assert.deepEqual(await page.evaluate(() => window.fixture.callsOf('saveOpenFile')), [['saveOpenFile', 'style.css', edited]]);

  const steps = await page.evaluate(() => {
    const { editor, state } = window.fixture;
    const undone = editor.guardedEditorHistory('undo');
    const afterUndo = state.projectFiles['style.css'];
    const redone = editor.guardedEditorHistory('redo');
    return { undone, afterUndo, redone, afterRedo: state.projectFiles['style.css'] };
  });
  assert.deepEqual(steps, { undone: true, afterUndo: FILES['style.css'], redone: true, afterRedo: edited });

  // Switching files and back keeps each file's own history in its model.
  await page.evaluate(async () => {
    await window.fixture.editor.openFile('index.html');
    await window.fixture.editor.openFile('style.css');
    window.fixture.editor.editorUndo();
  });
  assert.equal(await editorValue(page), FILES['style.css']);
  assert.deepEqual(page.errors, []);
});

// The bracket at the cursor is marked as the file shows, not in a later frame of its own:
// checked in the same task as the open, before any timer of the editor's can run.
test('a file opened shows the mark of the bracket at its cursor at once, new or kept', async () => {
  const { page } = await openFixture();
  await page.evaluate(() => window.fixture.editor.openFile('style.css'));
  await waitForCodeEditor(page);
  const marked = await page.evaluate(async () => {
    const { editor } = window.fixture;
    const marks = () =>
      window.monaco.editor
        .getEditors()[0]
        .getModel()
        .getAllDecorations()
        .filter((decoration) => decoration.options.className === 'bracket-match')
        .map(({ range }) => [range.startLineNumber, range.startColumn]);
    const shown = {};
    const opened = new Set(['style.css']);
    for (const path of ['index.html', 'style.css', 'index.html']) {
      await editor.openFile(path);
      shown[`${path} ${opened.has(path) ? 'kept' : 'new'}`] = marks();
      opened.add(path);
    }
    return shown;
  });
  assert.deepEqual(marked, {
    'index.html new': [
      [1, 1],
      [1, 15],
    ],
    'style.css kept': [],
    'index.html kept': [
      [1, 1],
      [1, 15],
    ],
  });
});

test('go-to-position clamps to the file and the models go on dispose', async () => {
  const { page } = await openFixture();
  const before = await page.evaluate(() => {
    const { editor } = window.fixture;
    return editor.goToEditorPosition(2, 2);
  });
  await page.evaluate(() => window.fixture.editor.openFile('index.html'));
  await waitForCodeEditor(page);
  const result = await page.evaluate(async () => {
    const { editor } = window.fixture;
    const instance = window.monaco.editor.getEditors()[0];
    const at = (line, column) => {
      const moved = editor.goToEditorPosition(line, column);
      const { lineNumber, column: col } = instance.getPosition();
      return [moved, lineNumber, col];
    };
    const positions = [at(0, 0), at(4, 7), at(4), at(99, 1), at(2, 99)];
    editor.disposeEditorModels();
    return { positions, models: window.monaco.editor.getModels().length, after: editor.goToEditorPosition(1, 1) };
  });
  assert.equal(before, false, 'no editor yet');
  assert.deepEqual(result.positions, [
    [true, 1, 1],
    [true, 4, 7],
    [true, 4, 1],
    [true, 7, 1],
    [true, 2, 7],
  ]);
  assert.equal(result.models, 0);
  assert.equal(result.after, false, 'no current model after dispose');
});

test('line numbers of every width stand off the editor\'s left edge and keep their distance from the code', async () => {
  const long = Array.from({ length: 1200 }, (_, i) => `<p>${i + 1}</p>`).join('\n');
  const { page } = await openEditorFixture(site, { 'short.html': 'a\nb', 'long.html': long });
  for (const [path, line] of [['short.html', 2], ['long.html', 999], ['long.html', 1200]]) {
    await page.evaluate((p) => window.fixture.editor.openFile(p), path);
    await waitForCodeEditor(page);
    await page.evaluate((l) => window.monaco.editor.getEditors()[0].revealLine(l), line);
    // Where the number's glyphs are drawn, from the editor's left edge, and
    // where the code begins.
    const drawn = await page.waitForFunction((l) => {
      const number = [...document.querySelectorAll('.margin-view-overlays .line-numbers')].find((n) => n.textContent === String(l));
      if (!number) return null;
      const edge = document.querySelector('#monaco-editor-container .monaco-editor').getBoundingClientRect().left;
      const range = document.createRange();
      range.selectNodeContents(number);
      const glyphs = range.getBoundingClientRect();
      return { left: glyphs.left - edge, right: glyphs.right - edge, code: window.monaco.editor.getEditors()[0].getLayoutInfo().contentLeft };
    }, line);
    const { left, right, code } = await drawn.jsonValue();
    assert.ok(left >= 6, `line ${line}: ${left} px from the edge`);
    assert.ok(code - right >= 20, `line ${line}: ${code - right} px before the code`);
  }
});

// The editor's CtrlCmd modifier is Cmd on Apple keyboards and Ctrl elsewhere.
const MAC = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36';
for (const [keyboard, userAgent, saves, ignored] of [
  ['Apple', MAC, 'Meta+s', 'Control+s'],
  ['other', undefined, 'Control+s', 'Meta+s'],
]) {
  test(`the save shortcut on ${keyboard} keyboards is ${saves}`, async () => {
    const { page } = await openFixture(userAgent ? { userAgent } : {});
    await page.evaluate(async () => {
      window.fixture.state.editingEnabled = true;
      await window.fixture.editor.openFile('index.html');
    });
    await waitForCodeEditor(page);
    await page.waitForSelector('#monaco-editor-container .monaco-editor.focused');
    await page.keyboard.press(ignored);
    assert.deepEqual(await page.evaluate(() => window.fixture.callsOf('saveOpenFile')), []);
    await page.keyboard.press(saves);
    const saved = await page.evaluate(() => window.fixture.callsOf('saveOpenFile'));
    assert.deepEqual(saved, [['saveOpenFile', 'index.html', FILES['index.html']]]);
  });
}
