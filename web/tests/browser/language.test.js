// The Korean/English switch: applied at once, shared by all pages through
// site-lang, kept across reloads, and harmless when storage is refused.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PAGES, useSite } from './harness.js';

const site = useSite();

// What the page shows of its language: classes, attribute, buttons, twins.
async function languageState(page) {
  return page.evaluate(() => {
    // checkVisibility also sees through closed disclosures.
    const shown = (el) => el.checkVisibility();
    const buttons = [...document.querySelectorAll('.lang-switch-btn')];
    return {
      bodyClasses: ['lang-ko', 'lang-en'].filter((name) => document.body.classList.contains(name)),
      lang: document.documentElement.lang,
      buttons: buttons.map((b) => [b.textContent, b.getAttribute('aria-label')]),
      koShown: [...document.querySelectorAll('.ko')].filter(shown).length,
      koTotal: document.querySelectorAll('.ko').length,
      enShown: [...document.querySelectorAll('.en')].filter(shown).length,
      enTotal: document.querySelectorAll('.en').length,
      stored: localStorage.getItem('site-lang'),
    };
  });
}

// Twins inside a hidden container (e.g. a closed disclosure) are not shown in
// either language, so compare against the twins that could be shown at all.
async function visibleTwinCounts(page) {
  return page.evaluate(() => {
    const inHiddenPlace = (el) => el.closest('.hidden, details:not([open]) > :not(summary), [hidden]');
    const count = (selector) => [...document.querySelectorAll(selector)].filter((el) => !inHiddenPlace(el)).length;
    return { ko: count('.ko'), en: count('.en') };
  });
}

function assertKorean(state, possible) {
  assert.deepEqual(state.bodyClasses, ['lang-ko']);
  assert.equal(state.lang, 'ko');
  assert.ok(state.buttons.length > 0);
  for (const button of state.buttons) assert.deepEqual(button, ['English', 'Change to English']);
  assert.equal(state.enShown, 0, 'an English twin is visible');
  assert.equal(state.koShown, possible.ko, 'a Korean twin is hidden');
}

function assertEnglish(state, possible) {
  assert.deepEqual(state.bodyClasses, ['lang-en']);
  assert.equal(state.lang, 'en');
  for (const button of state.buttons) assert.deepEqual(button, ['한글', '한국어로 변경']);
  assert.equal(state.koShown, 0, 'a Korean twin is visible');
  assert.equal(state.enShown, possible.en, 'an English twin is hidden');
}

test('first visit shows Korean and stores "ko"', async () => {
  const page = await site.newPage();
  for (const path of PAGES) {
    await page.goto(site.url(path));
    await page.waitForFunction(() => document.body.classList.contains('lang-ko'));
    const state = await languageState(page);
    assertKorean(state, await visibleTwinCounts(page));
    assert.equal(state.stored, 'ko');
  }
  assert.deepEqual(page.errors, []);
});

test('the switch applies at once and every page and reload keeps it', async () => {
  const page = await site.newPage();
  await page.goto(site.url('guide.html'));
  await page.click('.lang-switch-btn');
  const state = await languageState(page);
  assertEnglish(state, await visibleTwinCounts(page));
  assert.equal(state.stored, 'en');

  for (const path of PAGES) {
    await page.goto(site.url(path));
    await page.waitForFunction(() => document.body.classList.contains('lang-en'));
    assertEnglish(await languageState(page), await visibleTwinCounts(page));
  }
  await page.reload();
  await page.waitForFunction(() => document.body.classList.contains('lang-en'));

  await page.click('.lang-switch-btn');
  const back = await languageState(page);
  assertKorean(back, await visibleTwinCounts(page));
  assert.equal(back.stored, 'ko');
  assert.deepEqual(page.errors, []);
});

test('a stored value other than ko and en shows Korean and stays until a press', async () => {
  const page = await site.newPage();
  await page.goto(site.url('basics.html'));
  await page.evaluate(() => localStorage.setItem('site-lang', 'fr'));
  await page.reload();
  await page.waitForFunction(() => document.body.classList.contains('lang-ko'));
  const state = await languageState(page);
  assertKorean(state, await visibleTwinCounts(page));
  assert.equal(state.stored, 'fr');
  await page.click('.lang-switch-btn');
  assert.equal((await languageState(page)).stored, 'en');
});

test('both language buttons of the workspace page change together', async () => {
  const page = await site.newPage();
  await page.goto(site.url('index.html'));
  await page.waitForFunction(() => document.body.classList.contains('lang-ko'));
  const labels = () => page.$$eval('.lang-switch-btn', (all) => all.map((b) => [b.textContent, b.ariaLabel]));
  assert.equal((await labels()).length, 2, 'home header and workspace navigation');
  await page.click('#home-view .lang-switch-btn');
  assert.deepEqual(await labels(), [['한글', '한국어로 변경'], ['한글', '한국어로 변경']]);
  // The workspace view is hidden on the home view, so press its button directly.
  await page.$$eval('.lang-switch-btn', (all) => all[1].click());
  assert.deepEqual(await labels(), [['English', 'Change to English'], ['English', 'Change to English']]);
  assert.equal(await page.evaluate(() => localStorage.getItem('site-lang')), 'ko');
});

for (const refusal of ['getter throws', 'getItem and setItem throw']) {
  test(`the switch still works when localStorage refuses access (${refusal})`, async () => {
    const page = await site.newPage();
    await page.addInitScript((mode) => {
      const refuse = () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
      if (mode === 'getter throws') {
        Object.defineProperty(window, 'localStorage', { configurable: true, get: refuse });
      } else {
        Storage.prototype.getItem = refuse;
        Storage.prototype.setItem = refuse;
      }
    }, refusal);
    await page.goto(site.url('privacy.html'));
    await page.waitForFunction(() => document.body.classList.contains('lang-ko'));
    await page.click('.lang-switch-btn');
    const state = await page.evaluate(() => ({
      classes: document.body.className,
      lang: document.documentElement.lang,
      label: document.querySelector('.lang-switch-btn').textContent,
    }));
    assert.match(state.classes, /\blang-en\b/);
    assert.equal(state.lang, 'en');
    assert.equal(state.label, '한글');
    assert.deepEqual(page.errors, []);
  });
}
