// On phones and tablets every desktop-app link opens the notice instead of the
// download page; on computers the links lead on as usual.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PHONE, useSite } from './harness.js';

const site = useSite();

const IPHONE = {
  ...PHONE,
  userAgent:
    'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1',
  viewport: { width: 390, height: 844 },
};

// An iPad reports itself as a desktop Mac; only its touch points give it away.
const IPAD_AS_MAC = {
  userAgent:
    'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15',
  viewport: { width: 1024, height: 1366 },
  hasTouch: true,
  isMobile: true,
  macPlatform: true,
};

async function openPage(options, path) {
  const { macPlatform, ...contextOptions } = options;
  const page = await site.newPage(contextOptions);
  if (macPlatform) {
    await page.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'platform', { get: () => 'MacIntel' });
      Object.defineProperty(Navigator.prototype, 'maxTouchPoints', { get: () => 5 });
    });
  }
  await page.goto(site.url(path));
  await page.waitForFunction(() => document.body.classList.contains('lang-ko'));
  return page;
}

const noticeCount = (page) => page.locator('.desktop-app-mobile-modal').count();
const focusedText = (page) => page.evaluate(() => document.activeElement?.textContent.trim());

for (const [device, options] of [
  ['Android phone', PHONE],
  ['iPhone', IPHONE],
  ['iPad reporting MacIntel', IPAD_AS_MAC],
]) {
  test(`${device}: download page shows its mobile notice and every desktop-app link opens the notice`, async () => {
    const page = await openPage(options, 'download.html');
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('mobile-operating-system')), true);
    assert.equal(await page.locator('[data-mobile-desktop-app-notice]').isVisible(), true);

    const links = page.locator('[data-desktop-app-link]');
    const count = await links.count();
    assert.equal(count, 3, 'the navigation link and the two installer buttons');
    for (let i = 0; i < count; i += 1) {
      const link = links.nth(i);
      await link.scrollIntoViewIfNeeded();
      await link.click();
      const dialog = page.getByRole('dialog', { name: '데스크톱 앱은 컴퓨터에서 설치해요' });
      await dialog.waitFor();
      assert.equal(new URL(page.url()).pathname, '/download.html', 'the link must not be followed');
      assert.equal(await focusedText(page), '안내 닫기');
      await page.keyboard.press('Escape');
      assert.equal(await noticeCount(page), 0);
      assert.equal(await link.evaluate((el) => el === document.activeElement), true, 'focus goes back to the link');
    }
    assert.deepEqual(page.errors, []);
  });
}

test('the notice closes on its button and beside the box, and opens only once', async () => {
  const page = await openPage(PHONE, 'guide.html');
  const navLink = page.locator('.site-nav [data-desktop-app-link]');
  await navLink.click();
  assert.equal(await noticeCount(page), 1);

  // A second desktop-app link pressed while the notice is open does nothing more.
  await page.evaluate(() => document.querySelector('.site-footer [data-desktop-app-link]').click());
  assert.equal(await noticeCount(page), 1);

  const box = await page.locator('.desktop-app-mobile-modal-box').boundingBox();
  assert.ok(box.width <= 520);
  await page.mouse.click(box.x + box.width / 2, box.y + 10); // inside the box: stays open
  assert.equal(await noticeCount(page), 1);
  await page.mouse.click(5, 5); // on the overlay beside the box
  assert.equal(await noticeCount(page), 0);
  assert.equal(await navLink.evaluate((el) => el === document.activeElement), true);

  await navLink.click();
  await page.getByRole('button', { name: '안내 닫기' }).click();
  assert.equal(await noticeCount(page), 0);
  assert.equal(await navLink.evaluate((el) => el === document.activeElement), true);
});

test('the notice offers the mobile web', async () => {
  const page = await openPage(PHONE, 'basics.html');
  await page.locator('.site-footer [data-desktop-app-link]').click();
  const texts = await page.locator('.desktop-app-mobile-modal').evaluate((overlay) => ({
    role: overlay.getAttribute('role'),
    modal: overlay.getAttribute('aria-modal'),
    label: overlay.querySelector('.desktop-app-mobile-label').textContent,
    support: overlay.querySelector('[aria-label="데스크톱 앱 지원 환경"]').innerText.replace(/\s+/g, ' ').trim(),
  }));
  assert.deepEqual(texts, {
    role: 'dialog',
    modal: 'true',
    label: 'Windows · Mac 전용',
    support: '컴퓨터 데스크톱 앱과 localhost 사용 모바일 웹에서 코드 작성과 결과 보기',
  });
  await page.getByRole('link', { name: '모바일 웹 사용하기' }).click();
  await page.waitForURL(/\/index\.html$/);
  assert.equal(await noticeCount(page), 0);
});

test('on a computer the links lead on and the download page notice stays hidden', async () => {
  const page = await openPage({}, 'download.html');
  assert.equal(await page.evaluate(() => document.documentElement.classList.contains('mobile-operating-system')), false);
  assert.equal(await page.locator('[data-mobile-desktop-app-notice]').isVisible(), false);
  await page.locator('.site-nav [data-desktop-app-link]').click();
  await page.waitForURL(/\/download\.html$/);
  await page.goto(site.url('guide.html'));
  await page.locator('.site-footer [data-desktop-app-link]').click();
  await page.waitForURL(/\/download\.html$/);
  assert.equal(await noticeCount(page), 0);

  // The installer buttons point at the release files; the request is aborted
  // here because it leaves the test server, but it is attempted.
  const installer = page.locator('#downloads [data-desktop-app-link]').first();
  // The page may still be fetching its own icons: the installer's request is
  // the one that leaves for the releases.
  const installerRequest = page.waitForEvent('request', (request) => request.url().includes('/releases/download/'));
  const [request] = await Promise.all([installerRequest, installer.click()]);
  assert.match(request.url(), /\/releases\/download\/v0\.1\.17\/Ovelin-School-Local-Launcher-0\.1\.17-x64-setup\.exe$/);
  assert.equal(await noticeCount(page), 0);
});
