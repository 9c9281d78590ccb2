// The random picker lab: find mode chooses code and draws nothing, run mode
// draws without repeats until every number is out, the count is clamped and
// written back, and the draw survives mode, layout and tab changes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { choosePart, labView, openLab, popoverOpened } from './learn-fixture.js';

const site = useSite();

const range = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i);

function pickerState(page) {
  return page.evaluate(() => {
    const demo = document.querySelector('#picker-demo-page');
    const field = demo.querySelector('#student-count');
    return {
      count: field.value,
      readOnly: field.readOnly,
      number: demo.querySelector('#result-number').textContent,
      message: demo.querySelector('#result-message').textContent,
      remaining: demo.querySelector('#remaining-count').textContent,
      history: [...demo.querySelectorAll('#history-list li')].map((item) =>
        item.classList.contains('picker-empty') ? `(${item.textContent})` : Number(item.textContent),
      ),
    };
  });
}

const START = {
  count: '24',
  number: '?',
  message: '번호 뽑기 버튼을 눌러 보세요.',
  remaining: '24',
  history: ['(아직 뽑힌 번호가 없습니다.)'],
};

async function run(page) {
  await page.click('[data-picker-preview-mode="run"]');
}

async function setCount(page, typed) {
  await page.fill('#student-count', typed);
  await page.press('#student-count', 'Tab');
}

test('the lab starts in find mode on the draw button, and a press there draws nothing', async () => {
  const page = await openLab(site, 'picker');
  let view = await labView(page, 'picker');
  assert.deepEqual([view.mode, view.layout, view.targetLabel], ['inspect', 'single', '코드 찾기 중']);
  assert.deepEqual(view.selection, ['화면에서 고른 부분', '번호 뽑기 버튼']);
  assert.deepEqual(view.layers, [
    ['index.html · HTML', 'html-controls'],
    ['index.html · CSS', 'css-buttons'],
    ['index.html · JavaScript', 'js-draw'],
  ]);
  assert.deepEqual(view.targets, ['drawButton']);
  assert.deepEqual(view.lines, range(105, 114));
  assert.deepEqual(await pickerState(page), { ...START, readOnly: true });

  const presses = [
    ['#draw-button', '번호 뽑기 버튼', 'drawButton'],
    ['#reset-button', '처음부터 버튼', 'resetButton'],
    ['#student-count', '학생 수 입력창', 'studentCount'],
    ['#result-number', '뽑힌 번호 결과', 'result'],
    ['#history-list', '남은 번호와 뽑힌 기록', 'history'],
  ];
  for (const [selector, name, target] of presses) {
    await choosePart(page, `#picker-demo-page ${selector}`);
    view = await labView(page, 'picker');
    assert.deepEqual([view.selection[1], view.targets], [name, [target]], selector);
  }
  // The field cannot be edited in find mode, and nothing was drawn.
  await page.focus('#student-count');
  await page.keyboard.type('7');
  assert.deepEqual(await pickerState(page), { ...START, readOnly: true });

  await page.click('#picker-demo-page #draw-button');
  await popoverOpened(page);
  assert.equal(
    await page.textContent('.learn-inspect-popover .learn-inspect-description'),
    '번호를 뽑지 않습니다. 대신 번호 뽑기 버튼을 만든 HTML과 남은 번호 배열에서 한 번호를 무작위로 고르는 JavaScript를 보여 줍니다.',
  );
  assert.deepEqual(page.errors, []);
});

test('with three pupils three draws give 1 to 3 once each, newest first, then the all-drawn message', async () => {
  const page = await openLab(site, 'picker');
  await run(page);
  assert.deepEqual(await labView(page, 'picker').then((view) => [view.targetLabel, view.selection]), [
    '번호 뽑기 실행 가능',
    ['기능 실행 중', '학생 수를 정하고 번호를 뽑아 보세요'],
  ]);
  await setCount(page, '3');
  let state = await pickerState(page);
  assert.deepEqual(state, { ...START, count: '3', remaining: '3', message: '학생 수에 맞춰 번호를 준비했습니다.', readOnly: false });

  const drawn = [];
  for (const remaining of ['2', '1', '0']) {
    await page.click('#picker-demo-page #draw-button');
    state = await pickerState(page);
    drawn.unshift(Number(state.number));
    assert.equal(state.remaining, remaining);
    assert.equal(state.message, `${state.number}번 발표자 차례입니다.`);
    assert.deepEqual(state.history, drawn);
  }
  assert.deepEqual([...drawn].sort(), [1, 2, 3]);

  const last = state.number;
  await page.click('#picker-demo-page #draw-button');
  state = await pickerState(page);
  assert.deepEqual([state.number, state.message, state.remaining, state.history], [
    last,
    '모든 번호를 뽑았습니다. 처음부터를 눌러 주세요.',
    '0',
    drawn,
  ]);

  await page.click('#picker-demo-page #reset-button');
  assert.deepEqual(await pickerState(page), {
    ...START,
    count: '3',
    remaining: '3',
    message: '처음 상태로 돌아왔습니다.',
    readOnly: false,
  });
});

test('a count out of range is clamped and written back into the field', async () => {
  const page = await openLab(site, 'picker');
  await run(page);
  for (const [typed, count] of [['50', '40'], ['', '1'], ['0', '1'], ['2.9', '2'], ['40', '40']]) {
    await setCount(page, typed);
    const state = await pickerState(page);
    assert.deepEqual([state.count, state.remaining, state.message], [count, count, '학생 수에 맞춰 번호를 준비했습니다.'], typed);
  }
  await setCount(page, '1');
  await page.click('#picker-demo-page #draw-button');
  assert.equal((await pickerState(page)).number, '1');
});

test('the draw survives find mode, the other layout and another tab', async () => {
  const page = await openLab(site, 'picker');
  await run(page);
  await setCount(page, '5');
  await page.click('#picker-demo-page #draw-button');
  await page.click('#picker-demo-page #draw-button');
  const drawn = await pickerState(page);
  assert.equal(drawn.remaining, '3');

  await page.click('[data-picker-preview-mode="inspect"]');
  assert.deepEqual(await pickerState(page), { ...drawn, readOnly: true });
  await page.click('[data-picker-layout="split"]');
  let view = await labView(page, 'picker');
  assert.deepEqual(view.fileTabs, ['index.html*', 'style.css', 'script.js']);
  assert.deepEqual(view.structure, ['코드 파일 3개', 'index.html, style.css, script.js가 내용, 꾸미기, 기능을 나누어 맡습니다.']);
  assert.deepEqual(view.layers.map(([badge]) => badge), ['index.html', 'style.css', 'script.js']);
  assert.deepEqual(view.lines, range(16, 25));
  await page.click('#learn-example-tab-oxquiz');
  await page.click('#learn-example-tab-picker');
  await run(page);
  assert.deepEqual(await pickerState(page), drawn);

  await page.click('#picker-demo-page #draw-button');
  const next = await pickerState(page);
  assert.equal(next.remaining, '2');
  assert.deepEqual(next.history.slice(1), drawn.history);
  assert.ok(!drawn.history.includes(next.history[0]));

  // The js-draw layer in the split layout opens script.js at its lines.
  await page.click('[data-picker-preview-mode="inspect"]');
  await page.click('#picker-layer-list [data-section="js-draw"]');
  view = await labView(page, 'picker');
  assert.deepEqual(view.fileTabs, ['index.html', 'style.css', 'script.js*']);
  assert.deepEqual(view.lines, range(46, 59));
  assert.deepEqual(page.errors, []);
});
