// The timetable lab: find mode chooses code and leaves the demo alone, run
// mode works the demo as the lesson script does, the layout and scope switches
// move the code view, and the lesson code stays text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openTimetableLab, popoverOpened, timetableView } from './learn-fixture.js';

const site = useSite();

const START_DAY = {
  pressed: [0],
  buttons: [0],
  headCells: [0],
  bodyCells: [0, 0, 0, 0, 0],
  name: '월요일',
  subjects: '국어 · 수학 · 과학 · 체육 · 음악',
  message: '요일 버튼을 누르면 선택한 요일의 수업을 강조합니다.',
};

const DAY_CONTROL_LAYERS = [
  { badge: 'index.html · HTML', label: '월~금 버튼과 data-day', section: 'html-day-controls', active: true },
  { badge: 'index.html · CSS', label: '다섯 버튼의 배치와 선택 색', section: 'css-day-controls', active: false },
  { badge: 'index.html · JavaScript', label: '버튼 클릭을 요일 선택으로 연결', section: 'js-day-events', active: false },
];

const range = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i);

test('the lab starts in find mode on the day buttons, in one index.html', async () => {
  const page = await openTimetableLab(site);
  const view = await timetableView(page);
  assert.equal(view.mode, 'inspect');
  assert.equal(view.targetLabel, '코드 찾기 중');
  assert.deepEqual(view.selection, {
    label: '화면에서 고른 부분',
    name: '요일 선택 버튼',
    description:
      '코드 찾기에서는 요일이 바뀌지 않습니다. 대신 요일 버튼을 만든 HTML, 선택한 버튼의 색을 정한 CSS, 버튼 클릭을 요일 선택 함수와 연결한 JavaScript를 보여 줍니다.',
  });
  assert.deepEqual(view.layers, DAY_CONTROL_LAYERS);
  assert.deepEqual(view.targets, ['dayControls']);
  assert.deepEqual(view.structure, ['코드 파일 1개', 'HTML, CSS, JavaScript 코드를 index.html 안에 함께 넣습니다.']);
  assert.deepEqual(view.tree, ['class-schedule/', '└─index.htmlHTML + CSS + JavaScript']);
  assert.deepEqual(view.fileTabs, ['index.html*']);
  assert.equal(view.section, 'html-day-controls');
  assert.deepEqual(view.lines, range(109, 115));
  assert.deepEqual(view.related, range(109, 115));
  assert.equal(view.hiddenNote, true);
  assert.deepEqual(view.explanation, {
    file: 'index.html',
    kind: 'HTML · 내용과 표 구조',
    title: '월요일부터 금요일까지 선택 버튼을 만들어요',
  });
  assert.deepEqual(view.day, START_DAY);
  assert.deepEqual(page.errors, []);
});

test('in find mode a press chooses the part under it and the demo stays as it was', async () => {
  const page = await openTimetableLab(site);
  await page.click('#timetable-demo-page .day-buttons [data-day="4"]');
  await popoverOpened(page);
  let view = await timetableView(page);
  assert.equal(view.selection.name, '요일 선택 버튼');
  assert.deepEqual(view.day, START_DAY);
  assert.deepEqual(view.popover, {
    open: true,
    narrow: false,
    title: '요일 선택 버튼',
    description: '선택한 버튼의 색을 정한 CSS, 버튼 클릭을 요일 선택 함수와 연결한 JavaScript를 보여 줍니다.',
    chips: ['index.html · HTML', 'index.html · CSS', 'index.html · JavaScript'],
  });

  await page.click('#timetable-demo-page #today-button');
  view = await timetableView(page);
  assert.equal(view.selection.name, '오늘 보기 버튼');
  assert.deepEqual(view.targets, ['todayButton']);
  assert.deepEqual(view.layers.map((layer) => layer.section), ['html-heading', 'css-heading', 'js-today']);
  assert.deepEqual(view.related, range(101, 108));
  assert.deepEqual(view.day, START_DAY);

  // The innermost marked part wins: a table cell belongs to the table.
  await page.keyboard.press('Escape');
  await page.click('#timetable-demo-page tbody td[data-day="2"] >> nth=0');
  view = await timetableView(page);
  assert.equal(view.selection.name, '요일과 교시 시간표');
  assert.deepEqual(view.day, START_DAY);

  // Keyboard: Enter on a focusable part chooses it; Space on a day button
  // chooses the buttons and presses nothing.
  await page.focus('#timetable-demo-page .schedule-summary');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#learn-inspect-popover-title')?.textContent === '선택한 요일의 수업 요약');
  view = await timetableView(page);
  assert.equal(view.selection.name, '선택한 요일의 수업 요약');
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('learn-inspect-popover')), true);
  await page.focus('#timetable-demo-page .day-buttons [data-day="3"]');
  await page.keyboard.press('Space');
  view = await timetableView(page);
  assert.equal(view.selection.name, '요일 선택 버튼');
  assert.deepEqual(view.day, START_DAY);
  assert.deepEqual(page.errors, []);
});

test('run mode works the demo: day buttons, and "오늘 보기" on a Wednesday and on a Saturday', async () => {
  const cases = [
    ['Wednesday', '2026-03-04T10:00:00+09:00', 2, '수요일', '영어 · 체육 · 국어 · 사회 · 수학', '오늘 수업을 표시했습니다.'],
    ['Saturday', '2026-03-07T10:00:00+09:00', 0, '월요일', '국어 · 수학 · 과학 · 체육 · 음악', '주말이라 다음 월요일 수업을 보여 줍니다.'],
  ];
  for (const [day, time, index, name, subjects, message] of cases) {
    const page = await openTimetableLab(site, { prepare: (p) => p.clock.setFixedTime(new Date(time)) });
    await page.click('[data-timetable-preview-mode="run"]');
    let view = await timetableView(page);
    assert.equal(view.mode, 'run');
    assert.equal(view.targetLabel, '요일 버튼 실행 가능');
    assert.deepEqual(view.selection, {
      label: '기능 실행 중',
      name: '요일이나 오늘 보기 버튼을 눌러 보세요',
      description:
        '요일 버튼을 누르면 같은 data-day 숫자를 가진 시간표 열에 selected 클래스가 붙고, 오늘 보기는 현재 날짜의 요일 숫자를 계산합니다.',
    });
    assert.equal(view.layersShown, false);
    assert.deepEqual(view.targets, []);
    assert.deepEqual(view.related, range(109, 115), 'the code view keeps what it showed');

    await page.click('#timetable-demo-page .day-buttons [data-day="4"]');
    view = await timetableView(page);
    assert.deepEqual(view.day, {
      pressed: [4],
      buttons: [4],
      headCells: [4],
      bodyCells: [4, 4, 4, 4, 4],
      name: '금요일',
      subjects: '국어 · 수학 · 음악 · 과학 · 미술',
      message: '선택한 요일의 수업을 강조했습니다.',
    });

    await page.click('#timetable-demo-page #today-button');
    view = await timetableView(page);
    assert.deepEqual(view.day, {
      pressed: [index],
      buttons: [index],
      headCells: [index],
      bodyCells: [index, index, index, index, index],
      name,
      subjects,
      message,
    }, day);
    assert.equal(view.popover.open, false, `${day}: no popover in run mode`);

    // Back in find mode the day stays and the last part is chosen again.
    await page.click('[data-timetable-preview-mode="inspect"]');
    view = await timetableView(page);
    assert.equal(view.selection.name, '요일 선택 버튼');
    assert.equal(view.day.name, name);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('the chosen day survives a change of example and of layout', async () => {
  const page = await openTimetableLab(site);
  await page.click('[data-timetable-preview-mode="run"]');
  await page.click('#timetable-demo-page .day-buttons [data-day="1"]');
  await page.click('#learn-example-tab-picker');
  await page.click('#learn-example-tab-timetable');
  await page.click('[data-timetable-layout="split"]');
  const view = await timetableView(page);
  assert.equal(view.mode, 'run');
  assert.equal(view.day.name, '화요일');
  assert.deepEqual(view.day.bodyCells, [1, 1, 1, 1, 1]);
});

test('the layout switch moves the chosen part to its code in the other layout', async () => {
  const page = await openTimetableLab(site);
  await page.click('#timetable-demo-page #today-button');
  await page.click('[data-timetable-layout="split"]');
  let view = await timetableView(page);
  assert.deepEqual(view.structure, ['코드 파일 3개', 'index.html, style.css, script.js가 내용, 꾸미기, 기능을 나누어 맡습니다.']);
  assert.deepEqual(view.tree, ['class-schedule/', '├─index.htmlHTML', '├─style.cssCSS', '└─script.jsJavaScript']);
  assert.deepEqual(view.fileTabs, ['index.html*', 'style.css', 'script.js']);
  assert.equal(view.section, 'html-heading');
  assert.deepEqual(view.related, range(10, 17));
  assert.deepEqual(view.layers.map((layer) => layer.badge), ['index.html', 'style.css', 'script.js']);

  await page.click('#timetable-layer-list [data-section="js-today"]');
  view = await timetableView(page);
  assert.deepEqual(view.fileTabs, ['index.html', 'style.css', 'script.js*']);
  assert.equal(view.currentFile, 'script.js');
  assert.deepEqual(view.lines, range(35, 45));
  assert.deepEqual(view.layers.map((layer) => layer.active), [false, false, true]);
  assert.deepEqual(view.explanation, {
    file: 'script.js',
    kind: 'JavaScript · 요일 선택 기능',
    title: '오늘 보기 버튼으로 현재 요일을 찾아요',
  });
  const splitCode = await page.$$eval('#timetable-code-lines .learn-code-line code', (codes) => codes.map((c) => c.textContent));

  await page.click('[data-timetable-layout="single"]');
  await page.click('#timetable-layer-list [data-section="js-today"]');
  view = await timetableView(page);
  assert.deepEqual(view.fileTabs, ['index.html*']);
  assert.deepEqual(view.lines, range(179, 189));
  assert.deepEqual(view.layers.map((layer) => layer.badge), ['index.html · HTML', 'index.html · CSS', 'index.html · JavaScript']);
  const singleCode = await page.$$eval('#timetable-code-lines .learn-code-line code', (codes) => codes.map((c) => c.textContent));
  assert.deepEqual(singleCode, splitCode.map((line) => (line === ' ' ? ' ' : `    ${line}`)));

  // A file tab opens that file at its first section.
  await page.click('[data-timetable-layout="split"]');
  await page.click('#timetable-file-tabs .learn-file-tab >> text=style.css');
  view = await timetableView(page);
  assert.equal(view.currentFile, 'style.css');
  assert.equal(view.section, 'css-page');
  assert.deepEqual(view.lines, range(1, 18));
  assert.deepEqual(page.errors, []);
});

test('the whole file shows every line with the section marked and centred; a line press moves the section', async () => {
  const page = await openTimetableLab(site);
  await page.click('#learn-example-timetable [data-code-scope="all"]');
  // The centring happens on the next animation frame.
  await page.waitForFunction(() => document.querySelector('#timetable-code-lines').scrollTop > 0);
  let view = await timetableView(page);
  assert.deepEqual(view.lines, range(1, 192));
  assert.deepEqual(view.related, range(109, 115));
  assert.equal(view.hiddenNote, false);
  const centring = await page.evaluate(() => {
    const list = document.querySelector('#timetable-code-lines');
    const first = list.querySelector('.related');
    return { scrollTop: list.scrollTop, expected: Math.max(0, first.offsetTop - list.clientHeight / 2), max: list.scrollHeight - list.clientHeight };
  });
  assert.ok(Math.abs(centring.scrollTop - Math.min(centring.expected, centring.max)) <= 1, JSON.stringify(centring));
  assert.equal(
    await page.$eval('#learn-example-timetable [data-code-scope-note]', (note) => note.textContent),
    '현재 선택한 파일의 처음부터 끝까지 모든 코드를 표시합니다.',
  );

  // Line 130 is in the table section.
  await page.click('#timetable-code-lines .learn-code-line >> nth=129');
  view = await timetableView(page);
  assert.equal(view.section, 'html-table');
  assert.deepEqual(view.related, range(121, 143));
  assert.deepEqual(view.active, [130]);
  assert.equal(view.explanation.title, '요일과 교시가 만나는 시간표를 만들어요');

  // The menu lists every section of the file once, in file order.
  const options = await page.$$eval('#timetable-section-select option', (all) => all.map((o) => [o.value, o.textContent]));
  assert.equal(options.length, 19);
  assert.deepEqual(options[0], ['html-setup', 'HTML · index.html 하나로 시간표를 시작해요']);
  assert.deepEqual(options[1], ['css-page', 'CSS · 전체 화면의 글꼴, 배경과 너비를 정해요']);
  assert.deepEqual(options.at(-2), ['js-today', 'JavaScript · 오늘 보기 버튼으로 현재 요일을 찾아요']);

  await page.selectOption('#timetable-section-select', 'css-summary');
  view = await timetableView(page);
  assert.deepEqual(view.related, range(66, 76));
  assert.deepEqual(view.active, []);
  assert.equal(view.explanation.kind, 'CSS · 모양과 배치');

  await page.click('#learn-example-timetable [data-code-scope="focus"]');
  view = await timetableView(page);
  assert.deepEqual(view.lines, range(66, 76));
  assert.equal(view.hiddenNote, true);
  assert.deepEqual(page.errors, []);
});

test('lesson code is text in the page, never markup', async () => {
  const page = await openTimetableLab(site);
  await page.click('#learn-example-timetable [data-code-scope="all"]');
  const code = await page.evaluate(() => {
    const list = document.querySelector('#timetable-code-lines');
    const codes = [...list.querySelectorAll('.learn-code-line code')];
    return {
      elementsInCode: codes.filter((c) => c.children.length > 0).length,
      tables: list.querySelectorAll('table, main, script, style, button:not(.learn-code-line)').length,
      tableLine: codes.find((c) => c.textContent.includes('<table class="schedule-table">'))?.textContent,
      emptyLines: codes.filter((c) => c.textContent === ' ').length,
    };
  });
  assert.equal(code.elementsInCode, 0);
  assert.equal(code.tables, 0);
  assert.equal(code.tableLine, '      <table class="schedule-table">');
  assert.equal(code.emptyLines, 9);
});
