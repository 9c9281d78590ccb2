// The keyboard in the workspace page's modals: each opens on its first
// control, Tab and Shift+Tab go round its own controls and never reach the
// page behind, and when it closes the focus is back on the control that
// opened it. Escape keeps what each modal does with it: the help modal
// closes, the project flows' modals stay.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openWorkspace } from './workspace-support.js';

const site = useSite();

async function nameProject(page) {
  await page.click('#btn-new-project');
  await page.fill('#new-project-name', '포커스 확인');
  await page.click('#new-project-next');
}

// Each modal: how the pupil gets to it (the last press on `opener`, which the
// focus comes back to, or null where that control is gone from view by then),
// its box, the control it opens on, and how it is closed.
const MODALS = [
  {
    name: 'the new project name step',
    noFolderAccess: true,
    open: (page) => page.click('#btn-new-project'),
    box: '.new-project-modal',
    first: '#new-project-name',
    opener: '#btn-new-project',
    close: (page) => page.click('#new-project-cancel'),
  },
  {
    name: 'the starter step',
    noFolderAccess: true,
    open: nameProject,
    box: '.starter-choice-modal',
    first: '[data-starter-mode="single"]',
    opener: '#btn-new-project',
    close: (page) => page.click('#starter-choice-cancel'),
  },
  {
    name: 'the new folder location step',
    open: async (page) => {
      await nameProject(page);
      await page.click('[data-starter-mode="single"]');
    },
    box: '.new-project-location-modal',
    first: '#choose-project-location',
    opener: '#btn-new-project',
    close: (page) => page.click('#cancel-project-location'),
  },
  {
    name: 'the "완료" notice',
    noFolderAccess: true,
    open: async (page) => {
      await nameProject(page);
      await page.click('[data-starter-mode="split"]');
    },
    box: '.project-created-modal',
    first: '.project-created-confirm',
    opener: null,
    close: (page) => page.click('.project-created-confirm'),
  },
  {
    name: 'the import notice',
    noFolderAccess: true,
    open: (page) => page.click('#web-start'),
    box: '.browser-import-modal',
    first: '#browser-import-confirm',
    opener: '#web-start',
    close: (page) => page.click('#browser-import-cancel'),
  },
  {
    name: 'the open-existing notice',
    open: (page) => page.click('#web-start'),
    box: '.modal-box:has(#modal-confirm)',
    first: '#modal-confirm',
    opener: '#web-start',
    close: (page) => page.click('#modal-cancel'),
  },
  {
    name: 'the help modal',
    open: (page) => page.click('#btn-help-structure'),
    box: '#help-structure-modal .modal-box',
    first: '#help-structure-modal [aria-label="설명 닫기"]',
    opener: '#btn-help-structure',
    closesOnEscape: true,
    close: (page) => page.click('#help-structure-modal .help-confirm'),
  },
];

// Where the focus is: the id or first class of the focused element, and
// whether it is inside the box.
const focusIn = (page, box) =>
  page.evaluate((selector) => {
    const active = document.activeElement;
    const shown = [...document.querySelectorAll(selector)].find((element) => element.getClientRects().length > 0);
    return {
      inside: Boolean(shown?.contains(active)),
      at: active === document.body ? 'body' : active.id || active.className || active.tagName,
      index: shown ? [...shown.querySelectorAll('button, input, a[href]')].filter((c) => c.getClientRects().length > 0).indexOf(active) : -1,
      controls: shown ? [...shown.querySelectorAll('button, input, a[href]')].filter((c) => c.getClientRects().length > 0).length : 0,
    };
  }, box);

for (const modal of MODALS) {
  test(`${modal.name}: opens on its first control, Tab stays inside, Escape does what it did, and the focus goes back`, async () => {
    const page = await openWorkspace(site, { noFolderAccess: Boolean(modal.noFolderAccess) });
    await modal.open(page);
    await page.waitForSelector(modal.box, { state: 'visible' });
    // A frame later, as the name step's own focus-and-select comes then.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.equal(await page.$eval(modal.first, (first) => first === document.activeElement), true, `${modal.name} opens on ${modal.first}`);

    const { controls } = await focusIn(page, modal.box);
    for (const [key, step] of [['Tab', 1], ['Shift+Tab', -1]]) {
      const reached = new Set();
      let last = (await focusIn(page, modal.box)).index;
      for (let i = 0; i < controls + 2; i++) {
        await page.keyboard.press(key);
        const now = await focusIn(page, modal.box);
        assert.equal(now.inside, true, `${key} ${i + 1} times from the first control left ${modal.name} for ${now.at}`);
        // Round, in order: the next control, from the last back to the first.
        assert.equal(now.index, (last + step + controls) % controls, `${key} ${i + 1}: the next control`);
        last = now.index;
        reached.add(now.index);
      }
      assert.equal(reached.size, controls, `${key} reaches all ${controls} controls of ${modal.name}`);
    }

    await page.keyboard.press('Escape');
    const shown = await page.isVisible(modal.box);
    assert.equal(shown, !modal.closesOnEscape, `Escape on ${modal.name}`);
    if (shown) await modal.close(page);
    await page.waitForSelector(modal.box, { state: 'hidden' });
    if (modal.opener) {
      assert.equal(await page.$eval(modal.opener, (opener) => opener === document.activeElement), true, `the focus is back on ${modal.opener}`);
    }
    await page.context().close();
  });
}
