// The screens around the projects: the help modal, the network banner, and
// the device panel with the mobile web status on a phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PHONE, useSite } from './harness.js';
import { createProject, openWorkspace, startEditing } from './workspace-support.js';

const site = useSite();

test('the help modal opens on "?" and closes on its buttons, beside the box and on Escape', async () => {
  const page = await openWorkspace(site);
  const open = () => page.$eval('#help-structure-modal', (modal) => !modal.classList.contains('hidden'));
  for (const close of [
    () => page.click('#help-structure-modal .help-confirm'),
    () => page.click('#help-structure-modal [aria-label="설명 닫기"]'),
    () => page.mouse.click(5, 450),
    () => page.keyboard.press('Escape'),
  ]) {
    await page.click('#btn-help-structure');
    assert.equal(await open(), true);
    await close();
    assert.equal(await open(), false);
  }
  // A click inside the box keeps it open.
  await page.click('#btn-help-structure');
  await page.click('#help-structure-modal h2');
  assert.equal(await open(), true);
});

test('the help modal reads left-aligned, and the editor bar keeps its buttons right-aligned beside the file name', async () => {
  // From a wide window down to the narrowest editor panel of the wide layout.
  for (const width of [1600, 1280, 1100]) {
    const page = await openWorkspace(site, { noFolderAccess: true, options: { viewport: { width, height: 900 } } });
    await page.click('#btn-help-structure');
    assert.deepEqual(
      await page.$$eval('#help-structure-modal .help-steps li, #help-structure-modal .help-section h3, #help-structure-modal .help-tree', (els) => [
        ...new Set(els.map((el) => getComputedStyle(el).textAlign)),
      ]),
      ['left'],
      `${width}: help text`,
    );
    await page.keyboard.press('Escape');
    await createProject(page, '막대 확인', 'split');
    await startEditing(page);
    for (const name of ['index.html', 'a-very-long-file-name-for-the-class-project-page.html']) {
      const bar = await page.evaluate((shown) => {
        document.getElementById('active-tab-name').textContent = shown;
        const rect = (selector) => document.querySelector(selector).getBoundingClientRect();
        const barBox = rect('.editor-bar');
        const padding = parseFloat(getComputedStyle(document.querySelector('.editor-bar')).paddingRight);
        const nameBox = rect('#active-tab-name');
        const buttons = [...document.querySelectorAll('.editor-actions > button')].filter((b) => b.getClientRects().length > 0);
        const boxes = buttons.map((b) => b.getBoundingClientRect());
        const rows = new Map();
        for (const box of boxes) rows.set(Math.round(box.top), Math.max(rows.get(Math.round(box.top)) ?? 0, box.right));
        return {
          rightEdges: [...rows.values()].map((right) => Math.round(barBox.right - padding - right)),
          besideName: boxes.every((box) => box.left >= nameBox.right),
          nameOverlapsButtonRows: boxes.some((box) => box.top < nameBox.bottom && box.bottom > nameBox.top),
          labelRows: Math.round(rect('.editor-current-label').height / parseFloat(getComputedStyle(document.querySelector('.editor-current-label')).lineHeight)),
        };
      }, name);
      assert.ok(bar.rightEdges.every((gap) => Math.abs(gap) <= 1), `${width} ${name}: every row of buttons ends at the bar's right edge: ${bar.rightEdges}`);
      assert.equal(bar.besideName, true, `${width} ${name}: the buttons sit right of the name`);
      assert.equal(bar.nameOverlapsButtonRows, true, `${width} ${name}: on the name's row`);
      assert.equal(bar.labelRows, 1, `${width} ${name}: "현재 파일" on one line`);
    }
    await page.context().close();
  }
});

test('the network banner: orange while offline, green for a moment when back', async () => {
  const page = await openWorkspace(site);
  assert.equal(await page.isVisible('#network-status'), false);
  await page.context().setOffline(true);
  await page.waitForSelector('#network-status[data-state="offline"]');
  assert.equal(
    await page.textContent('#network-status'),
    '오프라인입니다. 저장한 프로젝트와 기본 화면은 계속 사용할 수 있지만 인터넷 이미지와 API는 작동하지 않을 수 있습니다.',
  );
  await page.context().setOffline(false);
  await page.waitForSelector('#network-status[data-state="online"]');
  assert.equal(await page.textContent('#network-status'), '인터넷에 다시 연결되었습니다.');
  await page.waitForSelector('#network-status', { state: 'hidden', timeout: 10_000 });
});

test('a phone without folder access shows the mobile web status and its device label', async () => {
  const page = await openWorkspace(site, { options: PHONE, noFolderAccess: true });
  assert.equal(await page.textContent('#device-kind-label'), '스마트폰 웹');
  assert.ok(await page.isVisible('#mobile-web-status'));
  assert.equal(await page.textContent('#mobile-web-status-title'), '모바일 웹으로 사용 중');
  assert.equal(await page.isVisible('#btn-install-web-app'), false);
  assert.equal(
    await page.textContent('[data-capability="folder"] .capability-status'),
    '브라우저 안에 저장 · 원본 자동 반영 안 됨',
  );
  // A desktop window of the same width with a mouse is a computer.
  const narrow = await openWorkspace(site, { options: { viewport: { width: 700, height: 900 } } });
  assert.equal(await narrow.textContent('#device-kind-label'), '컴퓨터 웹브라우저');
  assert.equal(await narrow.isVisible('#mobile-web-status'), false);
});
