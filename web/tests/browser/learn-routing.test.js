// Which example the lesson page shows: the address hash on load and on change,
// the tabs by click and by arrow keys. The address is replaced, never pushed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openLessonPage } from './learn-fixture.js';

const site = useSite();

const TAB_ORDER = ['timetable', 'picker', 'oxquiz', 'lumita', 'todo', 'weather', 'bounce'];

async function routeState(page) {
  return page.evaluate(() => {
    const tabs = [...document.querySelectorAll('[data-learn-example]')];
    return {
      hash: location.hash,
      historyLength: history.length,
      selected: tabs.filter((tab) => tab.getAttribute('aria-selected') === 'true').map((tab) => tab.dataset.learnExample),
      active: tabs.filter((tab) => tab.classList.contains('active')).map((tab) => tab.dataset.learnExample),
      tabIndexes: tabs.map((tab) => tab.tabIndex),
      focused: document.activeElement?.dataset?.learnExample ?? null,
      detailsOpen: document.querySelector('#learn-example-details').open,
      title: document.querySelector('#learn-active-example-title').textContent,
      timetableShown: !document.querySelector('#learn-example-timetable').hidden,
    };
  });
}

function tabIndexesFor(key) {
  return TAB_ORDER.map((name) => (name === key ? 0 : -1));
}

test('the first load selects from the hash, rewrites the address in place and keeps the disclosure closed', async () => {
  const cases = [
    ['', 'timetable', '#timetable-example'],
    ['#timetable-example', 'timetable', '#timetable-example'],
    ['#lumita-example', 'lumita', '#lumitaro-example'],
    ['#profile-example', 'lumita', '#lumitaro-example'],
    ['#weather-api-example', 'weather', '#weather-api-example'],
    ['#no-such-example', 'timetable', '#timetable-example'],
  ];
  // Loading the canonical address rewrites nothing: every other address must
  // leave as many history entries as that one.
  let plainLength = null;
  for (const [hash, key, canonical] of cases) {
    const page = await openLessonPage(site, { hash });
    const state = await routeState(page);
    plainLength ??= state.historyLength;
    assert.equal(state.hash, canonical, hash);
    assert.equal(state.historyLength, plainLength, `${hash}: no history entry`);
    assert.deepEqual(state.selected, [key], hash);
    assert.deepEqual(state.active, [key], hash);
    assert.deepEqual(state.tabIndexes, tabIndexesFor(key), hash);
    assert.equal(state.detailsOpen, false, hash);
    assert.equal(state.timetableShown, key === 'timetable', hash);
    assert.deepEqual(page.errors, [], hash);
    await page.context().close();
  }
});

test('a hash changed by hand selects its example and opens the disclosure; an alias is rewritten', async () => {
  const page = await openLessonPage(site);
  await page.evaluate(() => {
    location.hash = '#ox-quiz-example';
  });
  await page.waitForFunction(() => document.querySelector('#learn-example-details').open);
  let state = await routeState(page);
  assert.equal(state.hash, '#ox-quiz-example');
  assert.deepEqual(state.selected, ['oxquiz']);
  assert.equal(state.title, 'OX 퀴즈 자세히 살펴보기');
  assert.equal(state.timetableShown, false);

  await page.evaluate(() => {
    location.hash = '#profile-example';
  });
  await page.waitForFunction(() => location.hash === '#lumitaro-example');
  state = await routeState(page);
  assert.deepEqual(state.selected, ['lumita']);
  assert.equal(state.title, '루미타 소개 자세히 살펴보기');
  assert.deepEqual(page.errors, []);
});

test('a tab click selects its example, opens the disclosure and replaces the hash', async () => {
  const page = await openLessonPage(site);
  const entries = (await routeState(page)).historyLength;
  await page.click('#learn-example-tab-todo');
  let state = await routeState(page);
  assert.equal(state.hash, '#todo-board-example');
  assert.equal(state.historyLength, entries);
  assert.deepEqual(state.selected, ['todo']);
  assert.deepEqual(state.tabIndexes, tabIndexesFor('todo'));
  assert.equal(state.detailsOpen, true);
  assert.equal(state.title, '오늘 할 일 보드 자세히 살펴보기');
  assert.equal(state.timetableShown, false);

  await page.click('#learn-example-tab-timetable');
  state = await routeState(page);
  assert.equal(state.hash, '#timetable-example');
  assert.equal(state.historyLength, entries);
  assert.equal(state.timetableShown, true);
  assert.equal(state.title, '우리 반 시간표 자세히 살펴보기');
});

test('the arrow keys move through the tabs and wrap around at both ends', async () => {
  const page = await openLessonPage(site);
  const entries = (await routeState(page)).historyLength;
  await page.focus('#learn-example-tab-timetable');
  await page.keyboard.press('ArrowLeft');
  let state = await routeState(page);
  assert.deepEqual(state.selected, ['bounce']);
  assert.equal(state.focused, 'bounce');
  assert.deepEqual(state.tabIndexes, tabIndexesFor('bounce'));
  assert.equal(state.hash, '#bounce-example');
  assert.equal(state.detailsOpen, true);

  await page.keyboard.press('ArrowRight');
  state = await routeState(page);
  assert.deepEqual(state.selected, ['timetable']);
  assert.equal(state.focused, 'timetable');

  for (const key of TAB_ORDER.slice(1)) {
    await page.keyboard.press('ArrowRight');
    state = await routeState(page);
    assert.deepEqual([state.selected, state.focused], [[key], key]);
  }

  // Other keys leave the tabs alone.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Home');
  state = await routeState(page);
  assert.deepEqual([state.selected, state.focused], [['bounce'], 'bounce']);
  assert.equal(state.historyLength, entries);
  assert.deepEqual(page.errors, []);
});
