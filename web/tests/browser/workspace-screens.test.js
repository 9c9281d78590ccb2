// The screens around the projects: the help modal, the network banner, and
// the device panel with the mobile web status on a phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PHONE, useSite } from './harness.js';
import { openWorkspace } from './workspace-support.js';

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
