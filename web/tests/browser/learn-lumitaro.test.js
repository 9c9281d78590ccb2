// The introduction lab: the slider runs at once in run mode and keeps to its
// one timer, the popup pauses it, swipes move it, find mode opens nothing and
// chooses the part, and the block view shows the chosen part's role blocks.
// The page clock is faked and stands still: only runFor moves it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openLessonPage, popoverOpened } from './learn-fixture.js';

const site = useSite();

const START = Date.parse('2026-03-02T09:00:00+09:00');

async function openIntroLab(options = {}) {
  const page = await openLessonPage(site, {
    hash: '#lumitaro-example',
    ...options,
    prepare: async (opened) => {
      // The installed clock runs until it is paused, and on a loaded machine more than
      // a second can pass before the pause arrives: pausing at a time already gone
      // throws. No page is loaded yet, so nothing runs in the minute skipped.
      await opened.clock.install({ time: START });
      await opened.clock.pauseAt(START + 60_000);
    },
  });
  await page.click('#learn-example-details > summary');
  return page;
}

// Everything of the lab that the tests look at, read in one go.
async function introView(page) {
  return page.evaluate(() => {
    const text = (selector) => document.querySelector(selector)?.textContent.trim() ?? null;
    const toggle = document.querySelector('#lumita-demo-toggle');
    const modal = document.querySelector('#lumita-demo-modal');
    const slides = [...document.querySelectorAll('.lumita-demo-slide')];
    return {
      mode: document.querySelector('#lumita-demo-browser').classList.contains('run-mode') ? 'run' : 'inspect',
      status: text('#lumita-demo-status'),
      transform: document.querySelector('#lumita-demo-track').style.transform,
      dots: [...document.querySelectorAll('#lumita-demo-dots span')].map((dot) => dot.classList.contains('active')),
      shownSlides: slides.filter((slide) => slide.getAttribute('aria-hidden') === 'false').map((slide) => slide.tabIndex),
      toggle: [toggle.textContent, toggle.title, toggle.getAttribute('aria-label')],
      note: text('#lumita-demo-slider-note'),
      modal: modal.hidden ? null : { title: text('#lumita-demo-modal-title'), alt: modal.querySelector('img').alt, src: modal.querySelector('img').getAttribute('src') },
      focused: document.activeElement?.id || document.activeElement?.className || null,
      targetLabel: text('#lumita-preview-target-label'),
      selection: [text('#lumita-selection-label'), text('#lumita-selected-element-name'), text('#lumita-selected-element-description')],
      layers: [...document.querySelectorAll('#lumita-layer-list .learn-code-layer')].map(
        (button) => `${button.querySelector('.learn-layer-file').textContent} | ${button.querySelector('.learn-layer-label').textContent}${button.classList.contains('active') ? ' *' : ''}`,
      ),
      selected: [...document.querySelectorAll('#lumita-demo-browser .learn-element-selected')].map((node) => node.id || node.className.split(' ')[0]),
      orange: [...document.querySelectorAll('#lumita-demo-browser .learn-target-active')].map((node) => node.id || node.className.split(' ')[0]),
    };
  });
}

async function advance(page, ms) {
  await page.clock.runFor(ms);
  return (await introView(page)).status;
}

test('the lab opens in run mode on the first slide and moves on every 4000 ms', async () => {
  const page = await openIntroLab();
  const view = await introView(page);
  assert.equal(view.mode, 'run');
  assert.equal(view.status, '1 / 4');
  assert.equal(view.transform, 'translateX(0%)');
  assert.deepEqual(view.dots, [true, false, false, false]);
  assert.deepEqual(view.shownSlides, [0]);
  assert.deepEqual(view.toggle, ['Ⅱ', '자동 전환 일시정지', '자동 전환 일시정지']);
  assert.equal(view.note, '4초마다 자동으로 바뀌는 중입니다. 이미지를 누르면 크게 볼 수 있습니다.');
  assert.equal(view.targetLabel, '실행: 4초 자동 전환');
  assert.deepEqual(view.selection, [
    '기능 실행 중',
    '4초 자동 이미지 슬라이드',
    '4초마다 다음 이미지로 바뀝니다. 이전, 일시정지, 다음 버튼과 이미지 확대도 직접 시험해 보세요.',
  ]);
  assert.deepEqual(view.layers, []);
  assert.equal(await page.locator('#lumita-demo-link, .lumita-demo-link').getAttribute('href'), 'https://lumitaro.example');
  assert.equal(await page.textContent('.lumita-demo-link .ko'), 'https://lumitaro.example에서 루미타 보기');

  assert.equal(await advance(page, 3999), '1 / 4');
  assert.equal(await advance(page, 1), '2 / 4');
  assert.equal((await introView(page)).transform, 'translateX(-100%)');
  assert.equal(await advance(page, 4000 * 3), '1 / 4', 'three more changes wrap around to the first slide');
  assert.deepEqual(page.errors, []);
});

test('a press on next or previous restarts the count, and both wrap around', async () => {
  const page = await openIntroLab();
  await page.clock.runFor(2000);
  await page.click('#lumita-demo-next');
  let view = await introView(page);
  assert.equal(view.status, '2 / 4');
  assert.deepEqual(view.dots, [false, true, false, false]);
  assert.equal(view.selection[1], '자동 이미지 슬라이드');
  assert.equal(view.layers.at(-1), 'index.html · JavaScript | index.html 속 조작과 확대 *');
  assert.deepEqual(view.selected, [], 'no blue outline after a run-mode action');
  assert.equal(await advance(page, 3999), '2 / 4', 'the change two seconds away did not come');
  assert.equal(await advance(page, 1), '3 / 4');

  await page.click('#lumita-demo-prev');
  await page.click('#lumita-demo-prev');
  await page.click('#lumita-demo-prev');
  assert.equal((await introView(page)).status, '4 / 4', 'previous on the first slide shows the last');
  assert.equal((await introView(page)).transform, 'translateX(-300%)');
  await page.click('#lumita-demo-next');
  assert.equal((await introView(page)).status, '1 / 4', 'next on the last slide shows the first');
  assert.equal(await advance(page, 3999), '1 / 4');
  assert.equal(await advance(page, 1), '2 / 4');
});

test('pause stops the advance until play, which starts a whole interval again', async () => {
  const page = await openIntroLab();
  await page.click('#lumita-demo-toggle');
  let view = await introView(page);
  assert.deepEqual(view.toggle, ['▶', '자동 전환 시작', '자동 전환 시작']);
  assert.equal(view.note, '자동 전환을 멈췄습니다. 재생 버튼을 누르면 다시 4초마다 바뀝니다.');
  assert.deepEqual(view.selection, ['기능 실행 중', '자동 전환을 멈췄어요', '현재 이미지에서 멈춰 있습니다. 재생 버튼을 누르면 다시 4초마다 바뀝니다.']);
  assert.equal(view.targetLabel, '실행: 자동 전환 멈춤');
  assert.equal(view.layers.find((layer) => layer.endsWith('*')), 'index.html · JavaScript | index.html 속 4초 자동 전환 *');
  assert.equal(await advance(page, 20000), '1 / 4');

  await page.click('#lumita-demo-toggle');
  view = await introView(page);
  assert.deepEqual(view.toggle, ['Ⅱ', '자동 전환 일시정지', '자동 전환 일시정지']);
  assert.equal(view.selection[1], '자동 전환을 시작했어요');
  assert.equal(view.targetLabel, '실행: 4초 자동 전환');
  assert.equal(await advance(page, 3999), '1 / 4');
  assert.equal(await advance(page, 1), '2 / 4');
});

test('the popup shows the pressed slide, holds the slider and gives it back on close', async () => {
  const page = await openIntroLab();
  await page.click('.lumita-demo-slide[data-slide-index="0"]');
  let view = await introView(page);
  assert.deepEqual(view.modal, {
    title: '별똥별 낚시',
    alt: '별똥별을 낚는 낚시꾼 캐릭터들 확대 이미지',
    src: new URL('learn/lumitaro-cometfish.png', site.url()).href,
  });
  // The transparent picture stands on the slide's own dark ground, not on the white popup.
  const grounds = await page.evaluate(() =>
    ['.lumita-demo-slide[data-slide-index="0"]', '#lumita-demo-modal img'].map((selector) => getComputedStyle(document.querySelector(selector)).backgroundColor),
  );
  assert.equal(grounds[1], grounds[0]);
  assert.equal(view.toggle[0], '▶');
  assert.equal(view.focused, 'lumita-demo-close');
  assert.deepEqual(view.selection, ['기능 실행 중', '별똥별 낚시 확대 화면', 'JavaScript가 누른 이미지의 주소와 제목을 확대 화면에 넣었습니다.']);
  assert.equal(view.targetLabel, '실행: 선택한 이미지 확대');
  assert.equal(await advance(page, 12000), '1 / 4', 'no change while the popup is open');

  await page.keyboard.press('Escape');
  view = await introView(page);
  assert.equal(view.modal, null);
  assert.equal(view.toggle[0], 'Ⅱ');
  assert.equal(view.focused, 'lumita-demo-slide');
  assert.deepEqual(view.selection.slice(0, 2), ['기능 실행 중', '자동 이미지 슬라이드']);
  assert.equal(await advance(page, 3999), '1 / 4');
  assert.equal(await advance(page, 1), '2 / 4');

  // Paused before: closing keeps it paused.
  await page.click('#lumita-demo-toggle');
  await page.click('.lumita-demo-slide[data-slide-index="1"]');
  await page.click('#lumita-demo-close');
  assert.equal((await introView(page)).toggle[0], '▶');
  assert.equal(await advance(page, 12000), '2 / 4');
});

// Touches of the slider section, as a finger gives them.
async function swipe(page, fromX, toX) {
  await page.evaluate(
    ([from, to]) => {
      const slider = document.querySelector('#lumita-demo-slider');
      const touch = (x) => new Touch({ identifier: 1, target: slider, clientX: x, clientY: 200 });
      slider.dispatchEvent(new TouchEvent('touchstart', { touches: [touch(from)], changedTouches: [touch(from)], bubbles: true }));
      slider.dispatchEvent(new TouchEvent('touchend', { touches: [], changedTouches: [touch(to)], bubbles: true }));
    },
    [fromX, toX],
  );
}

test('a swipe of 40 px either way moves one slide and swallows the click after it; 39 px moves nothing', async () => {
  const page = await openIntroLab({ hasTouch: true });
  const cases = [
    // [move in px, status after, popup opens on the click that follows]
    [-39, '1 / 4', true],
    [39, '1 / 4', true],
    [-40, '2 / 4', false],
    [40, '1 / 4', false],
    [80, '4 / 4', false],
  ];
  for (const [move, status, popup] of cases) {
    await swipe(page, 300, 300 + move);
    const view = await introView(page);
    assert.equal(view.status, status, `${move} px`);
    await page.click(`.lumita-demo-slide[data-slide-index="${Number(status[0]) - 1}"]`);
    assert.equal((await introView(page)).modal !== null, popup, `${move} px: popup`);
    if (popup) await page.click('#lumita-demo-close');
  }
  // A swipe restarts the count.
  await page.clock.runFor(2000);
  await swipe(page, 300, 200);
  assert.equal((await introView(page)).status, '1 / 4');
  assert.equal(await advance(page, 3999), '1 / 4');
  assert.equal(await advance(page, 1), '2 / 4');
});

test('no slide changes while the lab is hidden or the document is', async () => {
  const page = await openIntroLab();
  await page.click('#learn-example-tab-timetable');
  assert.equal(await advance(page, 20000), '1 / 4');
  await page.click('#learn-example-tab-lumita');
  assert.equal(await advance(page, 3999), '1 / 4', 'coming back starts a whole interval');
  assert.equal(await advance(page, 1), '2 / 4');

  const setVisibility = (state) =>
    page.evaluate((value) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => value });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
  await setVisibility('hidden');
  assert.equal(await advance(page, 20000), '2 / 4');
  await setVisibility('visible');
  assert.equal(await advance(page, 4000), '3 / 4');
  // Still one interval: four seconds more give one change, not two.
  assert.equal(await advance(page, 4000), '4 / 4');
});

test('in find mode nothing of the demo acts, by click, middle click or key, and the part is chosen', async () => {
  const page = await openIntroLab();
  const opened = [];
  page.context().on('page', (other) => opened.push(other.url()));
  await page.click('[data-lumita-preview-mode="inspect"]');
  let view = await introView(page);
  assert.equal(view.mode, 'inspect');
  assert.equal(view.note, '코드 찾기에서는 이미지나 버튼의 기능을 실행하지 않습니다. 누른 부분과 관련된 코드만 보여 줍니다.');
  assert.equal(view.toggle[0], '▶');
  assert.equal(view.selection[0], '코드 찾기 · 기능은 실행되지 않아요');
  assert.equal(view.selection[1], '소개 페이지 전체');
  assert.equal(await advance(page, 12000), '1 / 4', 'no advance in find mode');

  // Every part records any press that gets through to it.
  await page.evaluate(() => {
    window.reached = [];
    for (const node of document.querySelectorAll('#lumita-demo-page [data-lumita-element]')) {
      for (const type of ['click', 'auxclick', 'keydown']) {
        node.addEventListener(type, () => window.reached.push(`${type} ${node.className || node.id}`));
      }
    }
  });
  // Each press chooses another part than the one before it.
  const cases = [
    // [selector, how, chosen name, blue outline]
    ['#lumita-demo-dots', 'click', '이미지 슬라이드 조작 영역', 'lumita-demo-slider-controls'],
    ['.lumita-demo-link', 'middle', '루미타 웹사이트 바로가기', 'lumita-demo-link'],
    ['#lumita-demo-prev', 'click', '이전 이미지 버튼', 'lumita-demo-prev'],
    ['.lumita-demo-link', 'Enter', '루미타 웹사이트 바로가기', 'lumita-demo-link'],
    ['#lumita-demo-next', 'Enter', '다음 이미지 버튼', 'lumita-demo-next'],
    ['.lumita-demo-link', 'click', '루미타 웹사이트 바로가기', 'lumita-demo-link'],
    ['#lumita-demo-toggle', 'click', '자동 전환 재생·멈춤 버튼', 'lumita-demo-toggle'],
    ['.lumita-demo-slide[data-slide-index="0"]', 'click', '별똥별 낚시 이미지 버튼과 확대 팝업', 'lumita-demo-slide'],
    ['.lumita-demo-heading h1', 'click', '루미타 제목과 소개 글', 'lumita-demo-heading'],
  ];
  for (const [selector, how, name, outline] of cases) {
    if (how === 'click') await page.click(selector);
    else if (how === 'middle') await page.click(selector, { button: 'middle' });
    else {
      await page.focus(selector);
      await page.keyboard.press(how);
    }
    view = await introView(page);
    const where = `${how} on ${selector}`;
    assert.equal(view.selection[1], name, where);
    assert.deepEqual(view.selected, [outline], where);
    assert.equal(view.targetLabel, `코드 찾기: ${name}`, where);
    assert.equal(view.status, '1 / 4', where);
    assert.equal(view.modal, null, where);
    assert.equal(view.toggle[0], '▶', where);
  }
  assert.match(view.selection[2], / 아래 목록에서 HTML, CSS, JavaScript 항목을 누르면 실제 코드로 이동합니다\.$/);
  assert.deepEqual(view.layers, [
    'index.html · HTML | 제목과 소개 문장 내용 *',
    'index.html · CSS | 글자 크기와 간격 꾸미기',
  ]);
  assert.deepEqual(await page.evaluate(() => window.reached), [], 'no press got through to the demo');
  assert.deepEqual(opened, [], 'no link opened');
  assert.deepEqual(page.blocked, []);
  assert.equal(new URL(page.url()).hash, '#lumitaro-example');

  // The popover reads this lab's box like any other's.
  await page.click('.lumita-demo-link');
  await page.clock.runFor(20);
  await popoverOpened(page);
  assert.equal(await page.textContent('#learn-inspect-popover-title'), '루미타 웹사이트 바로가기');
  assert.deepEqual(await page.$$eval('.learn-inspect-role', (chips) => chips.map((chip) => chip.textContent)), [
    'index.html · HTML',
    'index.html · CSS',
  ]);
});

// The code list as rows: line number, role tag and text, or the marker rows.
async function codeRows(page) {
  return page.$$eval('#lumita-code-lines > *', (rows) =>
    rows.map((row) => {
      if (!row.matches('.lumita-code-line')) return row.className;
      const mark = row.classList.contains('active') ? '>' : row.classList.contains('related') ? '+' : ' ';
      return `${mark}${row.querySelector('.learn-line-number').textContent} ${row.querySelector('.lumita-code-role').textContent}`;
    }),
  );
}

test('code lines carry their labels, and a layer shows its own lines with gaps between sections', async () => {
  const page = await openIntroLab();
  const labels = await page.$$eval('#lumita-code-lines .lumita-code-line', (rows) => rows.slice(0, 8).map((row) => row.getAttribute('aria-label')));
  assert.equal(labels[0], 'index.html 1번 줄, HTML: <!DOCTYPE html>');
  assert.equal(labels[6], 'index.html 7번 줄, HTML: <style>');
  // Then comes the gap to the body start, whose separator line is blank.
  await page.click('#learn-example-lumita [data-code-scope="all"]');
  assert.equal(
    await page.getAttribute('#lumita-code-lines .lumita-code-line[data-line-index="7"]', 'aria-label'),
    'index.html 8번 줄, CSS: 빈 줄',
  );
  await page.click('#learn-example-lumita [data-code-scope="focus"]');

  // The page object's HTML layer: setup, body start, intro, link and finish, with gaps between them.
  const rows = await codeRows(page);
  assert.deepEqual(rows.slice(0, 8), ['>1 HTML', '+2 HTML', '+3 HTML', '+4 HTML', '+5 HTML', '+6 HTML', '+7 HTML', 'learn-code-gap']);
  assert.equal(rows.at(-1), 'learn-code-omission');

  // A click on a line marks it and the part of the demo it makes, in orange.
  await page.click('#lumita-code-lines .lumita-code-line[data-line-index="108"]');
  const view = await introView(page);
  assert.deepEqual(view.selection, ['기능 실행 중', 'index.html 109번 줄', '이 코드와 연결된 화면 부분을 주황색으로 표시했습니다.']);
  assert.deepEqual(view.orange, ['lumita-demo-page']);
  assert.equal(await page.textContent('#lumita-connection-source-detail'), 'HTML · 소개 내용');
  assert.equal(await page.textContent('#lumita-connection-target'), '소개 페이지 전체');
  assert.equal(view.targetLabel, '확인: 소개 페이지 전체');
});

test('the block view shows a part as role blocks, each opening its real lines below it', async () => {
  const page = await openIntroLab();
  await page.click('[data-lumita-preview-mode="inspect"]');
  await page.click('.lumita-demo-slide[data-slide-index="0"]');
  await page.click('[data-lumita-code-view="block"]');
  const blocks = () =>
    page.$$eval('#lumita-code-lines .learn-code-block', (nodes) =>
      nodes.map((node) => ({
        classes: [...node.classList].filter((name) => name.startsWith('learn-code-block-')).join(' '),
        depth: node.style.getPropertyValue('--block-depth'),
        title: node.querySelector('.learn-code-block-title').textContent,
        range: node.querySelector('.learn-code-block-range').textContent,
        active: node.classList.contains('active'),
        previewAfter: node.nextElementSibling?.id === 'lumita-selected-code-preview',
      })),
    );
  assert.deepEqual(await blocks(), [
    { classes: 'learn-code-block-html learn-code-block-command learn-code-block-depth-0', depth: '0', title: '이미지 버튼과 숨겨진 팝업 내용', range: 'index.html · HTML · 관련 코드 37줄', active: true, previewAfter: true },
    { classes: 'learn-code-block-css learn-code-block-command learn-code-block-depth-1', depth: '1', title: '이미지와 팝업 꾸미기', range: 'index.html · CSS · 관련 코드 41줄', active: false, previewAfter: false },
    { classes: 'learn-code-block-js learn-code-block-hat learn-code-block-depth-1', depth: '1', title: '이미지 클릭과 팝업 열기', range: 'index.html · JavaScript · 관련 코드 35줄', active: false, previewAfter: false },
  ]);
  const panel = await page.evaluate(() => ({
    workspace: !document.querySelector('#lumita-object-workspace').hidden,
    note: !document.querySelector('#lumita-block-view-note').hidden,
    scopeBar: !document.querySelector('#learn-example-lumita .learn-code-scope').hidden,
    fileTabsShown: getComputedStyle(document.querySelector('#lumita-file-tabs')).display !== 'none',
    current: document.querySelector('#lumita-current-file-name').textContent,
  }));
  assert.deepEqual(panel, { workspace: true, note: true, scopeBar: false, fileTabsShown: false, current: '이미지 확대 버튼과 팝업 · 역할 블록' });

  await page.click('#lumita-code-lines .learn-code-block-js');
  const preview = await page.evaluate(() => ({
    title: document.querySelector('#lumita-selected-code-title').textContent,
    file: [document.querySelector('#lumita-selected-code-file').textContent, document.querySelector('#lumita-selected-code-file').dataset.file],
    rows: document.querySelectorAll('#lumita-selected-code-lines .learn-selected-code-row').length,
    gaps: document.querySelectorAll('#lumita-selected-code-lines .learn-selected-code-gap').length,
    primary: document.querySelectorAll('#lumita-selected-code-lines .primary').length,
    afterJs: document.querySelector('#lumita-selected-code-preview').previousElementSibling.classList.contains('learn-code-block-js'),
    activeLayer: document.querySelector('#lumita-layer-list .learn-code-layer.active .learn-layer-label').textContent,
  }));
  assert.deepEqual(preview, {
    title: '이미지 확대 버튼과 팝업 · 이미지 클릭과 팝업 열기',
    file: ['index.html · JavaScript', 'js'],
    rows: 35,
    gaps: 2,
    primary: 1,
    afterJs: true,
    activeLayer: '이미지 클릭과 팝업 열기',
  });

  // A workspace tab chooses its object; a file tab goes back to the code view.
  await page.click('[data-lumita-object="slider"]');
  assert.equal((await blocks()).length, 4);
  assert.equal(await page.textContent('#lumita-object-name'), '자동 이미지 슬라이드');
  // A layout change keeps the block view and goes back to the whole page,
  // whose HTML in split has no body start.
  await page.click('[data-lumita-layout="split"]');
  assert.equal(await page.textContent('#lumita-object-name'), '소개 페이지 전체');
  assert.deepEqual((await blocks()).map((block) => block.range), ['index.html · HTML · 관련 코드 23줄', 'style.css · CSS · 관련 코드 22줄']);
  await page.click('[data-lumita-code-view="code"]');
  await page.click('#lumita-file-tabs .learn-file-tab:nth-child(3)');
  assert.equal(await page.textContent('#lumita-current-file-name'), 'script.js · JavaScript');
  assert.equal(await page.isHidden('#lumita-object-workspace'), true);
});

test('the split layout shows three files, the tree with the images folder, and keeps the slide', async () => {
  const page = await openIntroLab();
  await page.click('#lumita-demo-next');
  await page.click('[data-lumita-layout="split"]');
  const view = await page.evaluate(() => ({
    tabs: [...document.querySelectorAll('#lumita-file-tabs .learn-file-tab')].map((tab) => `${tab.textContent}${tab.classList.contains('active') ? '*' : ''}`),
    tree: [...document.querySelectorAll('#lumita-project-tree > *')].map((row) => row.textContent),
    guide: document.querySelector('#lumita-project-tree .lumita-image-guide-link').getAttribute('href'),
    summary: [document.querySelector('#lumita-structure-summary').textContent, document.querySelector('#lumita-structure-description').textContent],
  }));
  assert.deepEqual(view.tabs, ['index.html*', 'style.css', 'script.js']);
  assert.deepEqual(view.tree, [
    'lumitaro-intro/',
    '├─index.htmlHTML',
    '├─style.cssCSS',
    '├─script.jsJavaScript',
    '└─images/이미지 4장',
    '├─lumitaro-cometfish.png',
    '├─lumitaro-beegarden.png',
    '├─lumitaro-clockriddle.png',
    '└─lumitaro-colortrain.png',
    '내 웹페이지에 이미지가 보이는 세 가지 방법 보기',
  ]);
  assert.equal(view.guide, './guide.html#guide-images');
  assert.deepEqual(view.summary, ['코드 파일 3개 + 이미지 파일 4개', 'index.html, style.css, script.js로 코드를 나누고 같은 images 폴더의 이미지 네 장을 사용합니다.']);
  const after = await introView(page);
  assert.equal(after.status, '2 / 4');
  assert.equal(after.mode, 'run');
  assert.equal(await advance(page, 4000), '3 / 4');
});

test('the slides load their pictures at their sizes, named as the lesson data names them', async () => {
  const page = await openIntroLab();
  await page.waitForFunction(() => [...document.querySelectorAll('.lumita-demo-slide img')].every((image) => image.complete));
  const slides = await page.$$eval('.lumita-demo-slide', (nodes) =>
    nodes.map((node) => {
      const image = node.querySelector('img');
      return [node.dataset.slideTitle, node.getAttribute('aria-label'), image.getAttribute('src'), image.alt, image.naturalWidth, image.naturalHeight];
    }),
  );
  assert.deepEqual(slides, [
    ['별똥별 낚시', '별똥별 낚시 이미지 크게 보기', './learn/lumitaro-cometfish.png', '별똥별을 낚는 낚시꾼 캐릭터들', 680, 360],
    ['꿀벌 정원', '꿀벌 정원 이미지 크게 보기', './learn/lumitaro-beegarden.png', '꽃이 활짝 핀 꿀벌 정원', 680, 360],
    ['시계탑 수수께끼', '시계탑 수수께끼 이미지 크게 보기', './learn/lumitaro-clockriddle.png', '수수께끼 문제가 열린 시계탑 화면', 680, 360],
    ['색깔 열차', '색깔 열차 이미지 크게 보기', './learn/lumitaro-colortrain.png', '색깔 칸을 잇는 색깔 열차 화면', 1000, 562],
  ]);
});

test('the demo stays inside its frame at 1040, 720 and 480 px, and the layer buttons stack at 480', async () => {
  const page = await openIntroLab({ width: 1040 });
  for (const width of [1040, 720, 480]) {
    await page.setViewportSize({ width, height: 900 });
    const sizes = await page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect();
      return {
        page: document.documentElement.scrollWidth <= window.innerWidth,
        codeFirst: box('#learn-example-lumita .learn-result-panel').top < box('#learn-example-lumita .learn-code-panel').top,
        strip: getComputedStyle(document.querySelector('.lumitaro-connection')).gridTemplateColumns.split(' ').length,
      };
    });
    assert.equal(sizes.page, true, `${width}: no sideways scrolling`);
    assert.equal(sizes.codeFirst, true, `${width}: demo above code`);
    assert.equal(sizes.strip, width <= 720 ? 1 : 3, `${width}: connection strip columns`);
  }
  await page.click('[data-lumita-preview-mode="inspect"]');
  await page.click('.lumita-demo-link');
  const columns = await page.$eval('#lumita-layer-list .learn-code-layer', (node) => getComputedStyle(node).gridTemplateColumns.split(' ').length);
  assert.equal(columns, 1);
});
