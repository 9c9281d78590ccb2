// A desktop project's live preview in the real window: the page at the preview origin
// gets its stylesheets, its images (by a relative and by a root-relative address) and
// the JSON its script fetches, all from the editor's memory. An edited stylesheet of the
// project's root folder is pushed into the running page, which keeps its state; a
// nested stylesheet with url()s and an HTML edit reload the page.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { noisePng } from '../harness/noise-png.js';
import { answerPageDialog, click, newProjectWithFiles, pageSays, waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const NAME = 'preview-files';

// 3 x 2 pixels.
const PICTURE = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGP4z8DwH4YZkDkAm34L9XKwuTwAAAAASUVORK5CYII=',
  'base64',
);

const FILES = {
  'index.html': [
    '<!doctype html>',
    '<html lang="ko">',
    '<head>',
    '<meta charset="utf-8">',
    '<link rel="stylesheet" href="style.css">',
    '<link rel="stylesheet" href="css/deep.css">',
    '</head>',
    '<body>',
    '<h1 id="title">미리보기 확인</h1>',
    '<img id="picture" src="img/a.png" alt="">',
    '<img id="rooted" src="/img/a.png" alt="">',
    '<div id="tile"></div>',
    '<script src="script.js"></script>',
    '</body>',
    '</html>',
    '',
  ].join('\n'),
  'style.css': 'body { background-color: rgb(1, 2, 3); }\n#title { color: rgb(10, 20, 30); }\n',
  // A sheet in a folder, whose url() counts from that folder.
  'css/deep.css': '#tile { width: 3px; height: 2px; background-image: url(../img/a.png); }\n',
  // Counts the page's loads in the preview origin's session, and marks this load.
  'script.js': [
    "sessionStorage.setItem('loads', String(Number(sessionStorage.getItem('loads') || 0) + 1));",
    'window.loadMark = Math.random();',
    "fetch('data.json').then((res) => res.json()).then((data) => { window.fetched = data; });",
    '',
  ].join('\n'),
  'data.json': '{ "class": "3학년 2반", "pupils": 24 }\n',
  'img/a.png': PICTURE,
};

// What the preview frame's page shows, read inside the frame; null while there is no
// such page (it is loading, or the frame was put back for a new load).
const FRAME_STATE = `(() => {
  const title = document.getElementById('title');
  const picture = document.getElementById('picture');
  const rooted = document.getElementById('rooted');
  const tile = document.getElementById('tile');
  if (document.readyState !== 'complete' || !title || !window.fetched) return null;
  return {
    origin: location.origin,
    background: getComputedStyle(document.body).backgroundColor,
    title: getComputedStyle(title).color,
    titleSize: getComputedStyle(title).fontSize,
    picture: [picture.naturalWidth, picture.naturalHeight],
    rooted: [rooted.naturalWidth, rooted.naturalHeight],
    tile: getComputedStyle(tile).backgroundImage,
    fetched: window.fetched,
    text: document.body.innerText.trim(),
    loads: Number(sessionStorage.getItem('loads')),
    mark: window.loadMark,
  };
})()`;

// The frame's state, or null. The frame element is taken out and put back for each
// load, so it is found again every time.
async function frameState() {
  const { driver } = ctx;
  try {
    await driver.switchTo().frame(await driver.findElement(By.id('preview-frame')));
    return await driver.executeScript(`return ${FRAME_STATE}`);
  } catch {
    return null;
  } finally {
    await driver.switchTo().defaultContent();
  }
}

function waitForFrame(condition, what, timeoutMs = 30000) {
  return waitUntil(
    async () => {
      const state = await frameState();
      return state && condition(state) ? state : null;
    },
    timeoutMs,
    150,
    what,
  );
}

const editorText = () => pageSays(ctx.driver, 'window.monaco.editor.getEditors()[0].getModel().getValue()');

async function openInEditor(path) {
  await click(ctx.driver, `#file-list .file-item[data-path="${path}"]`);
  await waitForPage(ctx.driver, `document.getElementById('active-tab-name').textContent === ${JSON.stringify(path)}`, `${path} to open`);
  await waitForPage(ctx.driver, `window.monaco.editor.getEditors()[0].getModel().getValue() === ${JSON.stringify(FILES[path] ?? '')}`, `${path} in the editor`);
}

// Types into the open file through the code editor, at its start or (atEnd) its end,
// and saves it, so that the next file opens without a question. The caret is placed
// through the editor's interface: WebDriver's key chords may leave Control held in
// this driver, which turns the typed text into shortcuts. Keys may go to the frame that
// WebDriver last switched into until a click lands in the page, whatever has the focus:
// the frame is read before the file is opened with a click, never between the two.
async function typeInto(text, { atEnd = false } = {}) {
  const { driver } = ctx;
  const before = await editorText();
  await driver.executeScript(
    `const editor = window.monaco.editor.getEditors()[0];
     const model = editor.getModel();
     editor.setPosition(arguments[0] ? model.getPositionAt(model.getValueLength()) : { lineNumber: 1, column: 1 });
     editor.focus();`,
    atEnd,
  );
  await driver.actions().sendKeys(text).perform();
  const expected = atEnd ? before + text : text + before;
  await waitUntil(async () => (await editorText()) === expected, 10000, 100, 'the typed text').catch(async (error) => {
    assert.equal(await editorText(), expected, error.message);
  });
  await click(driver, '#btn-save-file');
  await waitForPage(driver, "document.getElementById('btn-save-file').textContent === '저장'", 'the save');
  return expected;
}

let first;

test('a desktop project\'s preview shows its stylesheets, its images and the JSON its script fetches', async () => {
  const { driver } = ctx;
  await newProjectWithFiles(driver, ctx.home, NAME, FILES);

  first = await waitForFrame(() => true, 'the project page in the preview');
  const { loads, mark, titleSize, ...shown } = first;
  // The project's own preview origin (its host made from a hash of its folder).
  // (Read from the address: Node gives no origin of a scheme it does not know.)
  const origin = (await pageSays(driver, "document.getElementById('preview-frame').src")).match(/^ovelin:\/\/[^/]+/)?.[0];
  assert.match(origin, /^ovelin:\/\/preview-[0-9a-f]{32}$/);
  assert.deepEqual(shown, {
    origin,
    background: 'rgb(1, 2, 3)',
    title: 'rgb(10, 20, 30)',
    picture: [3, 2],
    rooted: [3, 2],
    tile: `url("${origin}/virtual-server/img/a.png")`,
    fetched: { class: '3학년 2반', pupils: 24 },
    text: '미리보기 확인',
  });
  assert.equal(await pageSays(driver, "document.getElementById('preview-address').value"), '미리보기: index.html');
});

test('an edit of the root stylesheet is pushed into the running page without a reload', async () => {
  const { driver } = ctx;
  const before = await waitForFrame(() => true, 'the page before the edit');
  await openInEditor('style.css');
  if ((await pageSays(driver, "document.getElementById('btn-toggle-edit').getAttribute('aria-pressed')")) !== 'true') {
    await click(driver, '#btn-toggle-edit');
  }
  // At its end: the pushed text is the whole file, whose own later rules would win.
  FILES['style.css'] = await typeInto('#title { color: rgb(4, 5, 6); }', { atEnd: true });
  const pushed = await waitForFrame((s) => s.title === 'rgb(4, 5, 6)', 'the pushed stylesheet');
  // The same load: its mark, its count and what its script fetched are kept.
  assert.deepEqual([pushed.mark, pushed.loads, pushed.fetched], [before.mark, before.loads, first.fetched]);
  assert.equal(pushed.background, 'rgb(1, 2, 3)');
});

test('an edit of a nested stylesheet or of the page reloads the page with the edit', async () => {
  const cases = [
    // Pushed as a style element of the page, its url() would count from index.html.
    {
      path: 'css/deep.css',
      text: '#title { font-size: 31px; } ',
      shows: (s) => s.titleSize === '31px' && s.tile === first.tile,
    },
    { path: 'index.html', text: '끝에 더한 글', atEnd: true, shows: (s) => s.text.endsWith('끝에 더한 글') },
  ];
  for (const { path, text, atEnd, shows } of cases) {
    const before = await waitForFrame(() => true, 'the page before the edit');
    await openInEditor(path);
    FILES[path] = await typeInto(text, { atEnd });
    const after = await waitForFrame((s) => s.mark !== before.mark, `the reload after the edit of ${path}`);
    const shown = shows(after) ? after : await waitForFrame(shows, `the edit of ${path}`);
    assert.ok(shown.loads > before.loads, `${path}: counted as a new load`);
    assert.deepEqual([shown.picture, shown.rooted, shown.fetched], [[3, 2], [3, 2], first.fetched], path);
  }
});

test('a picture changed on disk shows its new bytes at the next render', async () => {
  const { driver } = ctx;
  const before = await waitForFrame(() => true, 'the page before the change');
  // The frame's pictures were given before: the next render is answered from what the
  // program keeps of them, unless the page's file is another one.
  const folder = join(ctx.home.desktop, '오벨린 스쿨 프로젝트', NAME);
  writeFileSync(join(folder, 'img/b.png'), PICTURE);
  writeFileSync(join(folder, 'img/a.png'), noisePng({ width: 5, height: 4 }));
  await click(driver, '#btn-new-file');
  await answerPageDialog(driver, 'more-notes.txt');
  await waitForPage(driver, "document.querySelector('#file-list [data-path=\"img/b.png\"]')", 'the folder read again');
  const after = await waitForFrame((s) => s.mark !== before.mark && s.picture[0] === 5, 'the changed picture');
  assert.deepEqual([after.picture, after.rooted], [[5, 4], [5, 4]]);
  assert.equal(after.background, 'rgb(1, 2, 3)');
});
