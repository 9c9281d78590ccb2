// The workspace's panel layout in Chromium: the wide, rows and compact
// layouts across window sizes, the collapse buttons, the compact navigation,
// and the full-screen preview with its history entry and the back button.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { createProject, editorText, openWorkspace, startEditing, storedRecords, typeInEditor } from './workspace-support.js';

const site = useSite();

// Waits until no CSS transition runs and two frames have passed without a
// new one: the script fits the preview panel on the next frame, which may
// start a transition of its own.
async function settle(page, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  const quiet = () =>
    new Promise((resolve) => {
      const running = () => document.getAnimations().some((a) => a.constructor.name === 'CSSTransition');
      requestAnimationFrame(() => requestAnimationFrame(() => resolve(!running())));
    });
  while (!(await page.evaluate(quiet))) {
    if (Date.now() > deadline) throw new Error('the layout kept moving');
  }
}

// A browser-storage project with the three starter files, opened in a
// window of the given size.
async function openProject(options, name = '배치') {
  const page = await openWorkspace(site, { noFolderAccess: true, options });
  await createProject(page, name, 'split');
  await settle(page);
  return page;
}

function measure() {
  const box = (selector) => {
    const element = document.querySelector(selector);
    if (!element || getComputedStyle(element).display === 'none') return null;
    const r = element.getBoundingClientRect();
    return { left: Math.round(r.left), top: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height), bottom: Math.round(r.bottom), right: Math.round(r.right) };
  };
  const main = document.querySelector('.workspace-main');
  const actions = getComputedStyle(document.querySelector('.editor-actions'));
  return {
    nav: box('#mobile-workspace-nav'),
    sidebar: box('#sidebar-panel'),
    editor: box('#editor-panel'),
    preview: box('#workspace-preview-panel'),
    console: box('.console-panel'),
    collapsed: ['sidebar-panel', 'editor-panel', 'workspace-preview-panel'].filter((id) => document.getElementById(id).classList.contains('collapsed')),
    toggles: ['#btn-toggle-sidebar', '#btn-toggle-preview', '#btn-toggle-editor-view'].filter((s) => box(s)),
    mainWidth: main.clientWidth,
    title: box('#project-title'),
    badge: box('#project-mode-badge'),
    projectRow: box('.workspace-project'),
    mainScrolls: getComputedStyle(main).overflowY,
    headerColumns: getComputedStyle(document.querySelector('.workspace-header')).gridTemplateColumns.split(' ').length,
    navScrolls: getComputedStyle(document.querySelector('.workspace-nav')).overflowX,
    actionColumns: actions.display === 'grid' ? actions.gridTemplateColumns.split(' ').length : 0,
    // The editor bar: the rows its shown buttons sit on, and the file name's box.
    barRows: new Set([...document.querySelectorAll('.editor-actions > *')].filter((b) => box(`#${b.id}`)).map((b) => box(`#${b.id}`).top)).size,
    bar: box('.editor-bar'),
    fileName: box('#active-tab-name'),
    fileNameCut: (({ scrollWidth, clientWidth }) => scrollWidth > clientWidth)(document.getElementById('active-tab-name')),
    pageScroll: [document.documentElement.scrollWidth - innerWidth, document.documentElement.scrollHeight - innerHeight],
  };
}

const clamp = (low, value, high) => Math.min(high, Math.max(low, value));
const near = (a, b, tolerance = 2) => Math.abs(a - b) <= tolerance;

// What each window size must show with a mouse, after the project opened at
// 1200 x 900 and the window was resized: the sidebar follows the 1080 px
// rule on every size change, the editor and preview panel stay expanded.
function expectLayout({ width, height }, m) {
  const where = `${width} x ${height}`;
  assert.deepEqual(m.pageScroll, [0, 0], `${where}: the page itself never scrolls`);
  const consoleHeight = height <= 760 ? 180 : 220;
  if (width > 600) {
    assert.equal(m.barRows, 1, `${where}: the editor's buttons on one row`);
    assert.ok(m.fileName.width >= 30 && m.fileName.right <= m.bar.right, `${where}: the file name keeps a few letters within the bar`);
  }
  if (width <= 720) {
    assert.ok(m.nav, `${where}: the compact navigation shows`);
    assert.equal(m.sidebar, null, `${where}: the sidebar takes no space`);
    assert.equal(m.preview, null, `${where}: the preview panel takes no space`);
    assert.deepEqual(m.toggles, [], `${where}: no collapse buttons`);
    assert.equal(m.editor.width, m.mainWidth, `${where}: the editor takes the width`);
    assert.equal(m.editor.height, clamp(380, Math.round(height * 0.65), 560), `${where}: editor height`);
    assert.equal(m.headerColumns, 1, `${where}: the header is one column`);
    assert.ok(m.badge.top >= m.title.bottom, `${where}: the mode badge has a line of its own`);
    assert.ok(m.badge.width < m.projectRow.width - 20, `${where}: the mode badge is as wide as its text, not the row`);
    assert.ok(m.title.right <= m.projectRow.right, `${where}: a long project name ends within its row`);
    assert.equal(m.navScrolls, width <= 600 ? 'auto' : 'visible', `${where}: navigation scrolls sideways`);
    assert.equal(m.actionColumns, width <= 600 ? 2 : 0, `${where}: editor buttons in a two-column grid`);
    return;
  }
  assert.equal(m.nav, null, `${where}: no compact navigation`);
  assert.deepEqual(m.toggles.length, 3, `${where}: the collapse buttons show`);
  assert.equal(m.console.height, consoleHeight, `${where}: console height`);
  const sidebarExpanded = width > 1080;
  assert.deepEqual(m.collapsed, sidebarExpanded ? [] : ['sidebar-panel'], `${where}: collapsed panels`);
  if (width <= 980) {
    const row = clamp(420, height - 170, 620);
    assert.equal(m.sidebar.width, 56, `${where}: the collapsed sidebar is a strip`);
    assert.equal(m.sidebar.height, row, `${where}: first row height`);
    assert.equal(m.editor.top, m.sidebar.top, `${where}: the editor shares the first row`);
    assert.equal(m.editor.width, m.mainWidth - 56, `${where}: the editor fills the first row`);
    assert.ok(m.preview.top >= m.sidebar.bottom, `${where}: the preview panel is on a row below`);
    assert.equal(m.preview.width, m.mainWidth, `${where}: the preview panel takes the full row`);
    assert.ok(m.preview.height >= 680 && m.preview.height <= 900, `${where}: preview height ${m.preview.height}`);
    assert.equal(m.mainScrolls, 'auto', `${where}: the main area scrolls`);
    return;
  }
  const sidebar = sidebarExpanded ? 280 : 56;
  const preview = Math.min(360 + 48, Math.max(380, m.mainWidth - (sidebarExpanded ? 280 : 0) - 320));
  assert.equal(m.sidebar.width, sidebar, `${where}: sidebar width`);
  assert.equal(m.preview.width, preview, `${where}: preview panel width`);
  assert.equal(m.editor.top, m.sidebar.top, `${where}: one row`);
  assert.equal(m.preview.top, m.sidebar.top, `${where}: one row`);
  assert.ok(near(m.editor.width, m.mainWidth - sidebar - preview), `${where}: the editor takes the rest`);
}

const SIZES = [1200, 1000, 900, 700, 560, 400].flatMap((width) => [700, 600].map((height) => ({ width, height })));

test('the layout at each window size with a mouse', async () => {
  const page = await openProject({ viewport: { width: 1200, height: 900 } }, '우리 반 친구들과 함께 만드는 아주 긴 이름의 웹페이지 과제');
  // A long file name, with editing on and an edit made: every button of the
  // editor bar shows.
  const longName = 'our-class-homework-about-my-favourite-animals.html';
  page.answers.push(longName);
  await page.click('#btn-new-file');
  await page.waitForFunction((name) => document.getElementById('active-tab-name').textContent === name, longName);
  await startEditing(page);
  await typeInEditor(page, '<p>x</p>');
  assert.equal(await page.getAttribute('#active-tab-name', 'title'), longName);
  assert.ok((await page.evaluate(measure)).fileNameCut, 'the long name is cut');
  expectLayout({ width: 1200, height: 900 }, await page.evaluate(measure));
  for (const size of SIZES) {
    await page.setViewportSize(size);
    await settle(page);
    expectLayout(size, await page.evaluate(measure));
  }
  // Back to wide: the compact choice leaves nothing collapsed behind.
  await page.setViewportSize({ width: 1200, height: 700 });
  await settle(page);
  expectLayout({ width: 1200, height: 700 }, await page.evaluate(measure));
  assert.deepEqual(page.errors, []);
});

async function toggleState(page, panel, button) {
  return page.evaluate(
    ([panelId, buttonId]) => {
      const b = document.getElementById(buttonId);
      const p = document.getElementById(panelId);
      return {
        collapsed: p.classList.contains('collapsed'),
        expanded: b.getAttribute('aria-expanded'),
        text: b.textContent,
        title: b.title,
        panelWidth: Math.round(p.getBoundingClientRect().width),
        panelHeight: Math.round(p.getBoundingClientRect().height),
        buttonHeight: Math.round(b.getBoundingClientRect().height),
        shown: [...p.querySelectorAll(':scope > *')].filter((e) => getComputedStyle(e).display !== 'none').length,
      };
    },
    [panel, button],
  );
}

const TOGGLES = [
  { name: 'sidebar', panel: 'sidebar-panel', button: 'btn-toggle-sidebar', shown: '파일 메뉴 숨기기', hidden: '파일 메뉴 보기', strip: 56, least: 92 },
  { name: 'editor', panel: 'editor-panel', button: 'btn-toggle-editor-view', shown: '에디터 숨기기', hidden: '에디터 보이기', strip: 64, least: 108 },
  { name: 'preview', panel: 'workspace-preview-panel', button: 'btn-toggle-preview', shown: '미리보기 숨기기', hidden: '미리보기 보기', strip: 64, least: 108 },
];

test('each collapse button folds its panel to a strip that keeps only the button, and opens it again', async () => {
  const page = await openProject({ viewport: { width: 1200, height: 700 } });
  for (const toggle of TOGGLES) {
    await page.click(`#${toggle.button}`);
    await settle(page);
    const folded = await toggleState(page, toggle.panel, toggle.button);
    assert.equal(folded.collapsed, true, toggle.name);
    assert.equal(folded.expanded, 'false', toggle.name);
    assert.equal(folded.text, toggle.hidden, toggle.name);
    assert.equal(folded.title, toggle.hidden, toggle.name);
    assert.equal(folded.panelWidth, toggle.strip, `${toggle.name}: strip width`);
    assert.equal(folded.shown, 1, `${toggle.name}: only the button's row shows`);
    assert.ok(folded.buttonHeight >= toggle.least, `${toggle.name}: button height ${folded.buttonHeight}`);
    assert.ok(folded.buttonHeight >= folded.panelHeight - 20, `${toggle.name}: the button stretches to the panel's height`);

    await page.click(`#${toggle.button}`);
    await settle(page);
    const open = await toggleState(page, toggle.panel, toggle.button);
    assert.equal(open.collapsed, false, toggle.name);
    assert.equal(open.expanded, 'true', toggle.name);
    assert.equal(open.text, toggle.shown, toggle.name);
  }
  assert.equal(await page.evaluate(() => document.querySelector('#editor-panel .monaco-editor-host').offsetHeight > 200), true);
});

test('the preview panel follows the preview width and leaves the editor its share', async () => {
  const page = await openProject({ viewport: { width: 1200, height: 700 } });
  const panelWidth = () => page.$eval('#workspace-preview-panel', (p) => [p.style.width, Math.round(p.getBoundingClientRect().width)]);
  // Web preset: 1200 + 48 is more than the 1200 - 280 - 320 the editor leaves.
  await page.click('#preview-preset-web');
  await settle(page);
  assert.deepEqual(await panelWidth(), ['600px', 600]);
  // Without the sidebar, the panel may take its width as well.
  await page.click('#btn-toggle-sidebar');
  await settle(page);
  assert.deepEqual(await panelWidth(), ['880px', 880]);
  await page.click('#preview-preset-tablet');
  await settle(page);
  assert.deepEqual(await panelWidth(), ['688px', 688]);
  // A narrow window: never below 380 px.
  await page.setViewportSize({ width: 1000, height: 700 });
  await page.click('#btn-toggle-sidebar');
  await settle(page);
  assert.deepEqual(await panelWidth(), ['400px', 400]);
  await page.setViewportSize({ width: 1040, height: 700 });
  await settle(page);
  await page.click('#preview-preset-mobile');
  await page.click('#btn-toggle-sidebar');
  await settle(page);
  assert.deepEqual(await panelWidth(), ['408px', 408], 'the sidebar folded again at 1080 px or less');
});

test('a collapsed preview panel between 721 and 980 px is a bar across with its button at the right', async () => {
  const page = await openProject({ viewport: { width: 900, height: 700 } });
  await page.click('#btn-toggle-preview');
  await settle(page);
  const bar = await page.evaluate(() => {
    const r = (e) => e.getBoundingClientRect();
    const panel = document.getElementById('workspace-preview-panel');
    return { panel: r(panel), button: r(document.getElementById('btn-toggle-preview')), main: document.querySelector('.workspace-main').clientWidth };
  });
  assert.equal(Math.round(bar.panel.height), 52);
  assert.equal(Math.round(bar.panel.width), bar.main);
  assert.ok(bar.button.right > bar.panel.right - 30, 'the button sits at the right');
});

function panelsShown() {
  const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
  return {
    files: shown('sidebar-panel'),
    code: shown('editor-panel'),
    preview: shown('workspace-preview-panel'),
    pressed: [...document.querySelectorAll('[data-mobile-workspace-panel]')].filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.dataset.mobileWorkspacePanel),
    active: [...document.querySelectorAll('[data-mobile-workspace-panel].active')].map((b) => b.dataset.mobileWorkspacePanel),
    fullscreen: document.body.classList.contains('mobile-preview-open'),
  };
}

test('the compact navigation shows one panel at a time', async () => {
  const page = await openProject({ viewport: { width: 700, height: 700 } });
  assert.deepEqual(await page.evaluate(panelsShown), { files: false, code: true, preview: false, pressed: ['code'], active: ['code'], fullscreen: false });
  await page.click('[data-mobile-workspace-panel="files"]');
  assert.deepEqual(await page.evaluate(panelsShown), { files: true, code: false, preview: false, pressed: ['files'], active: ['files'], fullscreen: false });
  // Choosing a file goes to its code, without a history entry.
  const length = await page.evaluate(() => history.length);
  await page.click('#file-list .file-item[data-path="style.css"]');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('editor-panel')).display !== 'none');
  assert.deepEqual(await page.evaluate(panelsShown), { files: false, code: true, preview: false, pressed: ['code'], active: ['code'], fullscreen: false });
  assert.equal(await page.evaluate(() => history.length), length);
  // The compact choice is the pupil's: the wide layout's editor state is
  // untouched, and a wider window shows all three again.
  await page.click('[data-mobile-workspace-panel="files"]');
  await page.setViewportSize({ width: 1200, height: 700 });
  await settle(page);
  assert.deepEqual(await page.evaluate(panelsShown), { files: true, code: true, preview: true, pressed: ['files'], active: ['files'], fullscreen: false });
  assert.equal(await page.textContent('#btn-toggle-editor-view'), '에디터 숨기기');
  await page.setViewportSize({ width: 700, height: 700 });
  await settle(page);
  assert.deepEqual(await page.evaluate(panelsShown), { files: true, code: false, preview: false, pressed: ['files'], active: ['files'], fullscreen: false });
});

test('with a mouse in the compact layout, another panel is shown from its top', async () => {
  // 700 x 600: the header and the navigation leave the main area less
  // than the editor's least height, so the main area scrolls.
  const page = await openProject({ viewport: { width: 700, height: 600 } });
  const tops = () =>
    page.evaluate(() => {
      const main = document.querySelector('.workspace-main');
      const top = (id) => Math.round(document.getElementById(id).getBoundingClientRect().top);
      return { scrollable: main.scrollHeight > main.clientHeight, main: Math.round(main.getBoundingClientRect().top), sidebar: top('sidebar-panel'), editor: top('editor-panel') };
    });
  const scrollDown = () => page.$eval('.workspace-main', (main) => (main.scrollTop = main.scrollHeight));
  for (const [panel, id] of [['files', 'sidebar'], ['code', 'editor']]) {
    const before = await tops();
    assert.ok(before.scrollable, `the main area scrolls before ${panel} is chosen`);
    await scrollDown();
    await page.click(`[data-mobile-workspace-panel="${panel}"]`);
    const after = await tops();
    assert.equal(after[id], after.main, `${panel}: the panel starts at the top of the main area`);
  }
  // The same panel chosen again keeps the place the pupil scrolled to.
  await scrollDown();
  const scrolled = await page.$eval('.workspace-main', (main) => main.scrollTop);
  await page.click('[data-mobile-workspace-panel="code"]');
  assert.equal(await page.$eval('.workspace-main', (main) => main.scrollTop), scrolled);
});

// The previous page of the history: the full-screen preview's entries must
// lie between it and the workspace, and nowhere else.
async function openAfterAnotherPage(options) {
  const page = await openProject(options);
  await page.goto(site.url('guide.html'));
  await page.goto(site.url('index.html'));
  await page.waitForSelector('body[data-workspace-ready]');
  await page.click('#recent-list .recent-open');
  await page.waitForSelector('#workspace-view:not(.hidden)');
  await settle(page);
  return page;
}

async function openFullScreen(page) {
  await page.click('[data-mobile-workspace-panel="preview"]');
  await page.waitForFunction(() => history.state?.ovelinMobilePreview === true);
  await page.waitForFunction(() => document.activeElement?.id === 'btn-mobile-preview-close');
}

function fullScreenShape() {
  const r = (e) => {
    const b = e.getBoundingClientRect();
    return [Math.round(b.left), Math.round(b.top), Math.round(b.width), Math.round(b.height)];
  };
  const panel = document.getElementById('workspace-preview-panel');
  const hidden = ['.server-control-row', '.console-panel', '.preview-size-controls', '.preview-resize-handle', '.preview-viewport-section > h3', '.preview-heading'];
  const toolbar = panel.querySelector('.mobile-preview-toolbar');
  return {
    panel: r(panel),
    viewport: [0, 0, innerWidth, innerHeight],
    zIndex: getComputedStyle(panel).zIndex,
    toolbarTall: toolbar.getBoundingClientRect().height >= 64,
    buttonsTall: [...toolbar.querySelectorAll('button')].every((b) => b.getBoundingClientRect().height >= 44),
    frameBottom: Math.round(document.getElementById('preview-frame').getBoundingClientRect().bottom),
    shownTools: hidden.filter((s) => getComputedStyle(panel.querySelector(s)).display !== 'none'),
  };
}

test('the full-screen preview: its entry is pushed once, the close button and the back button remove it', async () => {
  const page = await openAfterAnotherPage({ viewport: { width: 400, height: 700 } });
  const before = await page.evaluate(() => history.length);
  await openFullScreen(page);
  const shape = await page.evaluate(fullScreenShape);
  assert.deepEqual(shape.panel, shape.viewport, 'the preview covers the window');
  assert.equal(shape.zIndex, '10000');
  assert.ok(shape.toolbarTall && shape.buttonsTall, 'toolbar and buttons are large enough for a finger');
  assert.equal(shape.frameBottom, 700, 'the frame fills the rest');
  assert.deepEqual(shape.shownTools, []);
  assert.equal(await page.evaluate(() => history.length), before + 1);

  // Refreshing renders again but adds no entry that a back step would meet.
  await page.click('#btn-mobile-preview-refresh');
  await page.click('#btn-mobile-preview-refresh');
  await page.waitForTimeout(0);
  await page.waitForFunction(() => document.getElementById('preview-address').value === '브라우저 미리보기: index.html');
  assert.equal(await page.evaluate(() => history.length), before + 1);

  // Close: the entry is stepped back over, so the next back leaves the page.
  await page.click('#btn-mobile-preview-close');
  await page.waitForFunction(() => !history.state?.ovelinMobilePreview);
  assert.deepEqual((await page.evaluate(panelsShown)).pressed, ['code']);
  await page.goBack();
  assert.match(page.url(), /guide\.html$/);
});

test('the back button closes the full-screen preview, keeps unsaved code, and the next back leaves as usual', async () => {
  const page = await openAfterAnotherPage({ viewport: { width: 400, height: 700 } });
  await startEditing(page);
  await typeInEditor(page, '<h1>아직 저장 안 함</h1>');
  await openFullScreen(page);
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => !document.body.classList.contains('mobile-preview-open'));
  assert.match(page.url(), /index\.html$/);
  assert.deepEqual(await page.evaluate(panelsShown), { files: false, code: true, preview: false, pressed: ['code'], active: ['code'], fullscreen: false });
  assert.equal(await editorText(page), '<h1>아직 저장 안 함</h1>');
  assert.equal(await page.evaluate(() => history.state?.ovelinMobilePreview), undefined);
  assert.deepEqual(page.dialogs, [], 'the back gesture asked nothing');

  // Open and back once more: one entry each time.
  await openFullScreen(page);
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => !document.body.classList.contains('mobile-preview-open'));

  // Now the back button leaves the page, and the browser project has kept
  // the text: it saves itself 350 ms after the last edit, and until then the
  // page asks before it goes, as it does with any unsaved text.
  await page.waitForFunction(() => document.getElementById('sync-status').dataset.state === 'saved');
  await page.evaluate(() => history.back());
  await page.waitForURL(/guide\.html$/);
  const [record] = await storedRecords(page);
  assert.equal(record.files['index.html'], '<h1>아직 저장 안 함</h1>');
});

test('the preview tab switches a preview that was off on, and shows the page', async () => {
  const page = await openProject({ viewport: { width: 560, height: 700 } });
  await page.setViewportSize({ width: 1200, height: 700 });
  await settle(page);
  await page.uncheck('#server-toggle');
  await page.waitForFunction(() => document.getElementById('preview-address').value === '미리보기 꺼짐');
  await page.setViewportSize({ width: 560, height: 700 });
  await settle(page);
  await openFullScreen(page);
  assert.equal(await page.isChecked('#server-toggle'), true);
  assert.equal(await page.inputValue('#preview-address'), '브라우저 미리보기: index.html');
});

// ---------- Touch screens ----------

// A tablet: touch makes the pointer coarse, as on the device itself.
const touch = (width, height) => ({ viewport: { width, height }, hasTouch: true, isMobile: true });

// What decides the touch layout: whether the chosen panel fills the main
// area, the finger-sized buttons and whether the panels animate.
function touchLayout() {
  const box = (element) => {
    if (!element || getComputedStyle(element).display === 'none') return null;
    const r = element.getBoundingClientRect();
    return { top: Math.round(r.top), bottom: Math.round(r.bottom), height: Math.round(r.height) };
  };
  const shown = (selector) => [...document.querySelectorAll(selector)].filter((e) => e.getClientRects().length > 0);
  const heights = (selector) => shown(selector).map((b) => Math.round(b.getBoundingClientRect().height));
  const main = document.querySelector('.workspace-main');
  return {
    compact: getComputedStyle(document.getElementById('mobile-workspace-nav')).display !== 'none',
    main: box(main),
    mainScrolls: getComputedStyle(main).overflowY,
    sidebar: box(document.getElementById('sidebar-panel')),
    editor: box(document.getElementById('editor-panel')),
    sidebarCollapsed: document.getElementById('sidebar-panel').classList.contains('collapsed'),
    navButtons: heights('[data-mobile-workspace-panel]'),
    editorButtons: heights('.editor-actions .btn'),
    toggles: shown('#btn-toggle-sidebar, #btn-toggle-preview, #btn-toggle-editor-view, .preview-heading').length,
    transitions: ['sidebar-panel', 'editor-panel', 'workspace-preview-panel'].map((id) =>
      getComputedStyle(document.getElementById(id))
        .transitionDuration.split(',')
        .some((d) => parseFloat(d) > 0),
    ),
    bottom: innerHeight,
  };
}

function expectTouchCompact(m, where) {
  assert.equal(m.compact, true, `${where}: compact`);
  assert.equal(m.mainScrolls, 'hidden', `${where}: the main area does not scroll`);
  assert.equal(m.main.bottom, m.bottom, `${where}: the main area reaches the bottom`);
  assert.deepEqual(m.navButtons.filter((h) => h < 44), [], `${where}: navigation buttons ${m.navButtons}`);
  assert.equal(m.toggles, 0, `${where}: no collapse buttons or preview heading`);
  assert.deepEqual(m.transitions, [false, false, false], `${where}: panels switch without transition`);
}

test('on a touch screen 1080 px is compact and 1081 px is wide; with a mouse both are wide', async (t) => {
  const cases = [
    { name: 'touch', options: touch(1080, 800), compactAt1080: true },
    { name: 'mouse', options: { viewport: { width: 1080, height: 800 } }, compactAt1080: false },
  ];
  for (const { name, options, compactAt1080 } of cases) {
    await t.test(name, async () => {
      const page = await openProject(options);
      for (const width of [1080, 1081, 1080]) {
        const where = `${name} at ${width} px`;
        await page.setViewportSize({ width, height: 800 });
        await settle(page);
        const m = await page.evaluate(touchLayout);
        if (width === 1080 && compactAt1080) {
          expectTouchCompact(m, where);
          // The code panel fills the whole height below the navigation,
          // with buttons a finger can hit.
          assert.deepEqual([m.editor.top, m.editor.height], [m.main.top, m.main.height], `${where}: the editor fills the main area`);
          assert.ok(m.editorButtons.length > 0, `${where}: editor buttons show`);
          assert.deepEqual(m.editorButtons.filter((h) => h < 44), [], `${where}: editor buttons ${m.editorButtons}`);
          continue;
        }
        assert.equal(m.compact, false, `${where}: wide`);
        assert.equal(m.toggles, 4, `${where}: collapse buttons and the preview heading show`);
        assert.equal(m.sidebarCollapsed, width <= 1080, `${where}: the sidebar follows the 1080 px rule`);
        assert.deepEqual(m.transitions, [true, true, true], `${where}: panels animate`);
      }
      assert.deepEqual(page.errors, []);
    });
  }
});

test('on a touch screen the files panel fills the height as the code panel does, at tablet and phone width', async () => {
  const page = await openProject(touch(900, 800));
  for (const size of [{ width: 900, height: 800 }, { width: 400, height: 700 }]) {
    const where = `${size.width} x ${size.height}`;
    await page.setViewportSize(size);
    await settle(page);
    await page.tap('[data-mobile-workspace-panel="files"]');
    // No transition to wait for: the panel is there at once.
    const files = await page.evaluate(touchLayout);
    expectTouchCompact(files, where);
    assert.equal(files.editor, null, `${where}: the editor takes no space`);
    assert.deepEqual([files.sidebar.top, files.sidebar.height], [files.main.top, files.main.height], `${where}: the sidebar fills the main area`);
    await page.tap('[data-mobile-workspace-panel="code"]');
    const code = await page.evaluate(touchLayout);
    assert.equal(code.sidebar, null, `${where}: the sidebar takes no space`);
    assert.deepEqual([code.editor.top, code.editor.height], [code.main.top, code.main.height], `${where}: the editor fills the main area`);
    assert.deepEqual(code.editorButtons.filter((h) => h < 44), [], `${where}: editor buttons ${code.editorButtons}`);
  }
});

// Turning a tablet from portrait to landscape crosses 1080 px: the open
// full-screen preview stays open over the wide layout until the pupil
// closes it, by its button or by the back gesture, and then the wide
// layout is whole again with no entry of the preview left behind.
test('turning a tablet wide keeps the full-screen preview open until it is closed', async (t) => {
  const closings = [
    { name: 'close button', close: (page) => page.tap('#btn-mobile-preview-close') },
    { name: 'back gesture', close: (page) => page.evaluate(() => history.back()) },
  ];
  for (const { name, close } of closings) {
    await t.test(name, async () => {
      const page = await openAfterAnotherPage(touch(800, 1080));
      const before = await page.evaluate(() => history.length);
      await page.tap('[data-mobile-workspace-panel="preview"]');
      await page.waitForFunction(() => history.state?.ovelinMobilePreview === true);
      for (const size of [{ width: 1280, height: 800 }, { width: 800, height: 1080 }, { width: 1280, height: 800 }]) {
        const where = `${name}, ${size.width} x ${size.height}`;
        await page.setViewportSize(size);
        await settle(page);
        const shape = await page.evaluate(fullScreenShape);
        assert.deepEqual(shape.panel, shape.viewport, `${where}: the preview still covers the window`);
        assert.equal(shape.frameBottom, size.height, `${where}: the frame fills the rest`);
        assert.ok(shape.toolbarTall && shape.buttonsTall, `${where}: toolbar and buttons large enough for a finger`);
        assert.deepEqual(shape.shownTools, [], where);
        assert.equal(await page.evaluate(() => history.length), before + 1, `${where}: still the one entry`);
      }
      await close(page);
      await page.waitForFunction(() => !document.body.classList.contains('mobile-preview-open'));
      await settle(page);
      const m = await page.evaluate(measure);
      assert.equal(m.nav, null, `${name}: wide again`);
      assert.deepEqual(m.collapsed, [], `${name}: all three panels open above 1080 px`);
      assert.equal(m.preview.width, 408, `${name}: the preview panel fits beside the editor again`);
      assert.deepEqual(m.pageScroll, [0, 0]);
      assert.equal(await page.evaluate(() => history.state?.ovelinMobilePreview), undefined);
      await page.evaluate(() => history.back());
      await page.waitForURL(/guide\.html$/);
      assert.deepEqual(page.errors, []);
    });
  }
});
