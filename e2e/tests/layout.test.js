// The workspace's panel layout in the real window, at its default size
// (980 x 760: the rows layout, sidebar folded) and at its minimum size
// (860 x 640), with a desktop project open: the page never scrolls as a
// whole, the sidebar and the editor share the first row, the preview panel
// takes the row below, the collapse buttons work, and previews leave no
// history entry behind.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { click, pageSays, waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();

const MEASURE = `(() => {
  const box = (id) => {
    const e = document.getElementById(id);
    if (getComputedStyle(e).display === 'none') return null;
    const r = e.getBoundingClientRect();
    return { top: Math.round(r.top), bottom: Math.round(r.bottom), width: Math.round(r.width), height: Math.round(r.height) };
  };
  return {
    inner: [innerWidth, innerHeight],
    pageScroll: [document.documentElement.scrollWidth - innerWidth, document.documentElement.scrollHeight - innerHeight],
    nav: box('mobile-workspace-nav'),
    sidebar: box('sidebar-panel'),
    editor: box('editor-panel'),
    preview: box('workspace-preview-panel'),
    mainWidth: document.querySelector('.workspace-main').clientWidth,
    collapsed: ['sidebar-panel', 'editor-panel', 'workspace-preview-panel'].filter((id) => document.getElementById(id).classList.contains('collapsed')),
    moving: document.getAnimations().some((a) => a.constructor.name === 'CSSTransition'),
  };
})()`;

async function settledLayout() {
  return waitUntil(async () => {
    const m = await pageSays(ctx.driver, MEASURE);
    return m.moving ? null : m;
  }, 10000, 150, 'the panels to stop moving');
}

function expectRows(m, height) {
  const where = `${m.inner[0]} x ${m.inner[1]}`;
  assert.deepEqual(m.pageScroll, [0, 0], `${where}: the page itself never scrolls`);
  assert.equal(m.nav, null, `${where}: no compact navigation with a mouse`);
  assert.deepEqual(m.collapsed, ['sidebar-panel'], `${where}: the sidebar opens folded at 1080 px or less`);
  assert.equal(m.sidebar.width, 56, `${where}: sidebar strip`);
  assert.equal(m.sidebar.height, Math.min(620, Math.max(420, height - 170)), `${where}: first row height`);
  assert.equal(m.editor.top, m.sidebar.top, `${where}: the editor shares the first row`);
  assert.equal(m.editor.width, m.mainWidth - 56, `${where}: the editor fills the first row`);
  assert.ok(m.preview.top >= m.sidebar.bottom, `${where}: the preview panel is below`);
  assert.equal(m.preview.width, m.mainWidth, `${where}: the preview panel takes the full row`);
}

test('the rows layout at the default and the minimum window size', async () => {
  const { driver } = ctx;
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page');
  await click(driver, '#btn-new-project');
  await (await driver.findElement(By.id('new-project-name'))).sendKeys('배치 확인');
  await click(driver, '#new-project-next');
  await click(driver, '[data-starter-mode="split"]');
  await click(driver, '.project-created-confirm');
  await waitForPage(driver, "!document.getElementById('workspace-view').classList.contains('hidden')", 'the workspace view');
  await waitForPage(driver, "document.getElementById('preview-address').value === '미리보기: index.html'", 'the preview');

  const first = await settledLayout();
  assert.deepEqual(first.inner, [980, 760]);
  expectRows(first, 760);

  // Renders (three presses of the refresh button) add no history entry.
  const entries = await pageSays(driver, 'history.length');
  for (let i = 0; i < 3; i += 1) await click(driver, '#btn-refresh-preview');
  await waitForPage(driver, "document.getElementById('preview-frame').contentWindow !== null", 'the frame');
  assert.equal(await pageSays(driver, 'history.length'), entries);

  await driver.manage().window().setRect({ width: 860, height: 640 });
  await waitUntil(async () => (await pageSays(driver, 'innerWidth')) === 860, 5000, 100, 'the window to shrink');
  const small = await settledLayout();
  assert.deepEqual(small.inner, [860, 640]);
  expectRows(small, 640);

  // The sidebar's button opens it where it was folded.
  await click(driver, '#btn-toggle-sidebar');
  const opened = await settledLayout();
  assert.deepEqual(opened.collapsed, []);
  assert.equal(opened.sidebar.width, 240);
  assert.equal(await pageSays(driver, "document.getElementById('btn-toggle-sidebar').textContent"), '파일 메뉴 숨기기');
  await driver.manage().window().setRect({ width: 980, height: 760 });
});
