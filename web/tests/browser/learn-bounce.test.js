// The bounce lab in Chromium: the four set-ups and their frame documents, the
// game driven frame by frame through a stand-in animation-frame clock inside
// the sandboxed frame, the code view, and the frame's life across options and
// tabs (a fresh frame each time, never a new history entry).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openLessonPage } from './learn-fixture.js';

const site = useSite();

// The stand-in clock of a game frame: performance.now, animation frames and
// timers move only when a test says so. It runs as the first script of the
// game document (see carryStandInClock), not as an init script of the frame:
// under load Chromium sometimes ran a frame's init script after the game's
// own script, and the ball had moved on real frames before the test began.
function installStandInClock() {
  if (window === window.top || location.href !== 'about:srcdoc' || window.__clock) return;
  let now = 1000;
  let frames = [];
  let timers = [];
  let nextTimer = 1;
  performance.now = () => now;
  window.requestAnimationFrame = (callback) => frames.push(callback);
  window.setTimeout = (callback, ms = 0) => {
    timers.push({ id: nextTimer, due: now + ms, callback });
    return nextTimer++;
  };
  window.clearTimeout = (id) => {
    timers = timers.filter((timer) => timer.id !== id);
  };
  const tick = (ms) => {
    now += ms;
    const due = timers.filter((timer) => timer.due <= now).sort((a, b) => a.due - b.due);
    timers = timers.filter((timer) => timer.due > now);
    for (const timer of due) timer.callback();
  };
  // One animation frame `ms` after the last, stamped `stamp` when given.
  const frame = (ms = 16.67, stamp = undefined) => {
    tick(ms);
    const callbacks = frames;
    frames = [];
    for (const callback of callbacks) callback(stamp ?? now);
  };
  window.__clock = { tick, frame, waiting: () => frames.length };
}

// An init script of the lesson page: every game document the lab gives its
// frame gets the stand-in clock as the first script of its head. The frame's
// srcdoc attribute keeps the lab's text, so the tests read what the lab wrote.
function carryStandInClock(clockSource) {
  if (window !== window.top) return;
  const descriptor = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'srcdoc');
  const written = new WeakMap();
  Object.defineProperty(HTMLIFrameElement.prototype, 'srcdoc', {
    configurable: true,
    enumerable: descriptor.enumerable,
    get() {
      return written.has(this) ? written.get(this) : descriptor.get.call(this);
    },
    set(text) {
      written.set(this, text);
      const clock = `<script id="stand-in-clock">(${clockSource})();</script>`;
      descriptor.set.call(this, text.startsWith('<!DOCTYPE html>') ? text.replace('<head>', () => `<head>${clock}`) : text);
    },
  });
}

async function openBounceLab(options = {}) {
  const page = await openLessonPage(site, {
    hash: '#bounce-example',
    ...options,
    prepare: (opened) => opened.addInitScript(carryStandInClock, String(installStandInClock)),
  });
  await page.click('#learn-example-details > summary');
  return page;
}

// The frame that holds the game now, once its script has asked for a frame.
async function gameFrame(page) {
  const handle = await page.waitForSelector('#bounce-preview');
  // Chromium holds back the work of a frame of another origin while it is
  // out of view, the checks that clicks in it wait for included.
  await handle.scrollIntoViewIfNeeded();
  const frame = await handle.contentFrame();
  // Polled by time: the frame's own animation frames are the stand-in's.
  await frame.waitForFunction(() => window.__clock?.waiting() > 0 && typeof ballState === 'object', null, { polling: 50 });
  return frame;
}

// The middle of a game element where the pupil sees it: the frame's picture
// is scaled to its box, so a point of the game page shows at the frame's
// corner plus the point times the scale. Presses go there with the mouse,
// as the pupil's own do (Playwright's own clicks in a frame of another
// process leave the scale out).
async function gamePoint(page, frame, selector) {
  const [x, y] = await frame.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  const shown = await page.$eval('#bounce-preview', (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left + element.clientLeft, top: r.top + element.clientTop, scale: r.width / element.offsetWidth };
  });
  return { x: shown.left + x * shown.scale, y: shown.top + y * shown.scale };
}

async function pressInGame(page, frame, selector) {
  const { x, y } = await gamePoint(page, frame, selector);
  await page.mouse.click(x, y);
}

async function frames(frame, count, ms = 16.67) {
  await frame.evaluate(([count, ms]) => {
    for (let index = 0; index < count; index += 1) window.__clock.frame(ms);
  }, [count, ms]);
}

// What the game shows and holds, read in one go.
function gameView(frame) {
  return frame.evaluate(() => ({
    ball: { ...ballState },
    stage: document.querySelector('#stage-number').textContent,
    status: document.querySelector('#game-status').textContent,
    falls: document.querySelector('#fall-count').textContent,
    finish: document.querySelector('#finish-panel').hidden
      ? null
      : [document.querySelector('#finish-title').textContent, document.querySelector('#finish-button').textContent],
    left: document.querySelector('#ball').style.left,
  }));
}

// What the lab around the frame shows, read in one go.
function labView(page) {
  return page.evaluate(() => {
    const text = (selector) => document.querySelector(selector).textContent.trim();
    const pressed = (attribute) =>
      [...document.querySelectorAll(`[${attribute}][aria-pressed="true"].active`)].map((button) => button.getAttribute(attribute));
    const frame = document.querySelector('#bounce-preview');
    return {
      layout: pressed('data-bounce-mode'),
      ballStyle: pressed('data-bounce-ball-style'),
      running: text('#bounce-preview-mode-label'),
      summary: text('#bounce-structure-summary'),
      tree: [...document.querySelectorAll('#bounce-project-tree > div')].map(
        (row) => `${row.classList.contains('project-tree-depth-2') ? '  ' : ''}${row.textContent}`,
      ),
      fileCount: text('#bounce-file-count'),
      note: text('#bounce-file-note'),
      roleMap: [...document.querySelectorAll('[data-bounce-role]')].map(
        (button) =>
          `${button.dataset.bounceRole}${button.classList.contains('active') ? '*' : ''}: ${button.querySelector('[data-bounce-role-file]').textContent} / ${button.querySelector('[data-bounce-role-detail]').textContent}`,
      ),
      tabs: [...document.querySelectorAll('#bounce-file-tabs button')].map(
        (tab) => `${tab.dataset.file}${tab.getAttribute('aria-selected') === 'true' ? '*' : ''}: ${tab.textContent}`,
      ),
      rows: [...document.querySelectorAll('#bounce-code-lines .bounce-code-row')].map((row) => ({
        number: Number(row.querySelector('.learn-line-number').textContent),
        code: row.querySelector('code').textContent,
        role: row.dataset.role,
        tag: row.querySelector('.bounce-role-tag').textContent,
        label: row.getAttribute('aria-label'),
        related: row.classList.contains('related'),
        selected: row.classList.contains('selected') && row.getAttribute('aria-pressed') === 'true',
      })),
      gaps: document.querySelectorAll('#bounce-code-lines .learn-code-gap').length,
      hiddenNote: Boolean(document.querySelector('#bounce-code-lines .learn-code-omission')),
      explanation: [text('#bounce-role-name'), text('#bounce-role-title'), text('#bounce-role-description')],
      sandbox: frame.getAttribute('sandbox'),
      frameTitle: frame.title,
      history: history.length,
    };
  });
}

test('the four set-ups: options, running label, project tree, role map, file tabs and the frame document', async () => {
  const page = await openBounceLab();
  const history = (await labView(page)).history;
  const imageNote =
    '투명 PNG는 캐릭터의 모양을 보여 줍니다. HTML의 <img src="images/bounce-monster.png">가 그림을 불러오고, JavaScript는 이미지 요소의 left와 top을 바꾸며 30×30 사각형을 기준으로 발판·벽·목표 충돌을 계산합니다.';
  const singleRoles = ['html*: index.html / HTML · 내용과 구조', 'css: index.html의 <style> / CSS · 모양과 배치', 'js: index.html의 <script> / JavaScript · 기능과 움직임'];
  const splitRoles = ['html*: index.html / HTML · 내용과 구조', 'css: style.css / CSS · 모양과 배치', 'js: script.js / JavaScript · 기능과 움직임'];
  const splitTabs = ['html*: index.htmlHTML', 'css: style.cssCSS', 'js: script.jsJavaScript'];
  const cases = [
    {
      layout: 'single',
      ballStyle: 'circle',
      running: 'index.html 하나 · CSS 공 실행 중',
      summary: 'index.html 한 파일 안에 세 가지 코드 역할이 함께 있어요.',
      tree: ['bounce-ball/', '└─index.htmlHTML + CSS + JavaScript'],
      fileCount: '코드 파일 1개 · 코드 역할 3개',
      note: 'index.html의 기본 HTML 안에 <style>로 CSS, <script>로 JavaScript를 함께 넣었습니다.',
      roleMap: singleRoles,
      tabs: ['html*: index.htmlHTML + CSS + JavaScript'],
    },
    {
      layout: 'split',
      ballStyle: 'circle',
      running: '세 코드 파일 · CSS 공 실행 중',
      summary: '세 파일이 한 가지 코드 역할씩 나누어 맡아요.',
      tree: ['bounce-ball/', '├─index.htmlHTML', '├─style.cssCSS', '└─script.jsJavaScript'],
      fileCount: '코드 파일 3개 · 역할별 분리',
      note: 'index.html이 <link>로 style.css를, <script src>로 script.js를 연결합니다.',
      roleMap: splitRoles,
      tabs: splitTabs,
    },
    {
      layout: 'split',
      ballStyle: 'image',
      running: '세 코드 파일 · 이미지 캐릭터 실행 중',
      summary: '세 코드 파일과 images 폴더의 캐릭터 이미지가 함께 있어요.',
      tree: ['bounce-ball/', '├─index.htmlHTML', '├─style.cssCSS', '├─script.jsJavaScript', '└─images/이미지 폴더', '  └─bounce-monster.png예제용 원본 캐릭터'],
      fileCount: '코드 파일 3개 + 이미지 1개',
      note: imageNote,
      roleMap: splitRoles,
      tabs: splitTabs,
    },
    {
      layout: 'single',
      ballStyle: 'image',
      running: 'index.html 하나 · 이미지 캐릭터 실행 중',
      summary: 'index.html과 images 폴더의 캐릭터 이미지가 함께 있어요.',
      tree: ['bounce-ball/', '├─index.htmlHTML + CSS + JavaScript', '└─images/이미지 폴더', '  └─bounce-monster.png예제용 원본 캐릭터'],
      fileCount: '코드 파일 1개 + 이미지 1개',
      note: imageNote,
      roleMap: singleRoles,
      tabs: ['html*: index.htmlHTML + CSS + JavaScript'],
    },
  ];
  for (const expected of cases) {
    // The options are clicked in an order that changes one of them at a time.
    await page.click(`[data-bounce-mode="${expected.layout}"]`);
    await page.click(`[data-bounce-ball-style="${expected.ballStyle}"]`);
    const view = await labView(page);
    const what = `${expected.layout} + ${expected.ballStyle}`;
    assert.deepEqual([view.layout, view.ballStyle], [[expected.layout], [expected.ballStyle]], what);
    for (const key of ['running', 'summary', 'tree', 'fileCount', 'note', 'roleMap', 'tabs']) {
      assert.deepEqual(view[key], expected[key], `${what}: ${key}`);
    }
    assert.equal(view.sandbox, 'allow-scripts', what);
    assert.equal(view.frameTitle, '바운스볼 예제 실행 화면', what);
    assert.equal(view.history, history, `${what}: no history entry`);

    // The document the frame runs: its stylesheet and script (from data:
    // URLs in split), and the picture at its size or the CSS ball.
    const frame = await gameFrame(page);
    const inside = await frame.evaluate(() => {
      const ball = document.querySelector('#ball');
      return {
        title: document.title,
        world: getComputedStyle(document.querySelector('.game-world')).aspectRatio,
        platforms: document.querySelectorAll('#platform-layer .platform').length,
        ball: ball.tagName === 'IMG' ? [ball.complete, ball.naturalWidth, ball.naturalHeight, ball.src.slice(0, 22)] : getComputedStyle(ball).borderRadius,
        stylesheets: [...document.styleSheets].map((sheet) => (sheet.href ?? 'inline').slice(0, 13)),
        script: [...document.scripts].filter((script) => script.id !== 'stand-in-clock').map((script) => (script.src.startsWith('data:text/javascript;') ? 'data:' : script.src || 'inline')),
        origin: window.origin,
      };
    });
    assert.deepEqual(
      inside,
      {
        title: '바운스볼 놀이터',
        world: '2 / 1',
        platforms: 5,
        ball: expected.ballStyle === 'image' ? [true, 64, 64, 'data:image/png;base64,'] : '50%',
        stylesheets: [expected.layout === 'split' ? 'data:text/css' : 'inline'],
        script: [expected.layout === 'split' ? 'data:' : 'inline'],
        origin: 'null',
      },
      what,
    );
  }
  assert.deepEqual(page.errors, []);
});

test('the game step by step: a backwards first stamp, the rise, the wall, the goal edge, the 700 ms stage change and a fall', async () => {
  const page = await openBounceLab();
  const frame = await gameFrame(page);
  const start = await gameView(frame);
  assert.deepEqual(start.ball, { x: 92, y: 302, vx: 0, vy: -9.4 });
  assert.deepEqual([start.stage, start.status, start.falls, start.finish], ['1', '스테이지 1 시작!', '0', null]);

  // A first frame stamped before the script started leaves the ball where it was.
  await frame.evaluate(() => window.__clock.frame(0, 990));
  assert.deepEqual((await gameView(frame)).ball, start.ball);
  // The next frame comes one frame length after that stamp.
  await frame.evaluate(() => window.__clock.frame(6.67));
  await frames(frame, 20);
  const risen = await gameView(frame);
  assert.ok(Math.abs(302 - risen.ball.y - 98.07) < 1e-6, `rise after 21 frames: ${302 - risen.ball.y}`);
  assert.equal(risen.left, '12.7778%', 'the ball is drawn at its x as a share of the world');
  await frames(frame, 40);
  assert.equal((await gameView(frame)).ball.vy < 0, true, 'bounced off the start platform again');

  // The left wall gives back 35 % of the speed.
  await frame.evaluate(() => Object.assign(ballState, { x: 2, y: 100, vx: -4.5, vy: 0 }));
  await frame.evaluate(() => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft' })));
  await frames(frame, 1);
  const wall = (await gameView(frame)).ball;
  assert.deepEqual([wall.x, Math.round(wall.vx * 1000) / 1000], [0, 1.575]);
  await frame.evaluate(() => document.dispatchEvent(new KeyboardEvent('keyup', { key: 'ArrowLeft' })));

  // Touching the goal's edge does not pass; one unit of overlap does.
  const check = (x) => frame.evaluate((x) => {
    Object.assign(ballState, { x, y: 200, vx: 0, vy: 0 });
    checkStageResult();
  }, x);
  await check(640);
  assert.equal((await gameView(frame)).status, '스테이지 1 시작!');
  await check(641);
  assert.equal((await gameView(frame)).status, '스테이지 1 성공! 잠시 후 스테이지 2로 이동해요.');
  const frozen = (await gameView(frame)).ball;
  await frames(frame, 41); // 683 ms
  assert.deepEqual([(await gameView(frame)).ball, (await gameView(frame)).stage], [frozen, '1']);
  await frame.evaluate(() => window.__clock.tick(17));
  const second = await gameView(frame);
  assert.deepEqual(
    [second.ball, second.stage, second.status],
    [{ x: 76, y: 300, vx: 0, vy: -9.4 }, '2', '스테이지 2 시작!'],
  );
  assert.equal(await frame.evaluate(() => document.querySelectorAll('#platform-layer .platform').length), 6);

  // Falling below the stage restarts stage 2, not stage 1.
  await frame.evaluate(() => Object.assign(ballState, { x: 130, y: 385, vx: 0, vy: 6 }));
  await frames(frame, 1);
  const fallen = await gameView(frame);
  assert.deepEqual(
    [fallen.stage, fallen.falls, fallen.status],
    ['2', '1', '떨어졌어요. 이 스테이지의 처음부터 다시 시작해요.'],
  );
  assert.deepEqual([fallen.ball.x, fallen.ball.vx], [76, 0]);
  assert.deepEqual(page.errors, []);
});

test('the finish panel takes two presses; restart cancels a pending stage change and hides the panel', async () => {
  const page = await openBounceLab();
  const frame = await gameFrame(page);
  const reachGoal = () => frame.evaluate(() => {
    Object.assign(ballState, { x: 660, y: 200, vx: 0, vy: 0 });
    checkStageResult();
  });
  await reachGoal();
  await pressInGame(page, frame, '#restart-stage');
  await frames(frame, 60);
  const restarted = await gameView(frame);
  assert.deepEqual([restarted.stage, restarted.status], ['1', '현재 스테이지를 처음부터 다시 시작했어요.']);
  assert.equal(await frame.evaluate(() => document.activeElement.id), 'game-world');

  await reachGoal();
  await frames(frame, 43);
  assert.equal((await gameView(frame)).stage, '2');
  await frame.evaluate(() => {
    falls = 2;
    Object.assign(ballState, { x: 670, y: 180, vx: 0, vy: 0 });
  });
  await frames(frame, 1);
  const finished = await gameView(frame);
  assert.deepEqual(
    [finished.finish, finished.status],
    [['두 스테이지 완성!', '완료'], '스테이지 2의 목표에 도착했어요. 완료 버튼을 눌러 보세요!'],
  );
  await frames(frame, 10);
  assert.deepEqual((await gameView(frame)).ball, finished.ball, 'the ball stays while the panel shows');

  await pressInGame(page, frame, '#finish-button');
  const confirmed = await gameView(frame);
  assert.deepEqual([confirmed.finish, confirmed.status], [['게임 완료!', '처음부터 다시'], '두 스테이지를 모두 완료했어요!']);
  await pressInGame(page, frame, '#finish-button');
  const again = await gameView(frame);
  assert.deepEqual(
    [again.finish, again.stage, again.falls, again.status, again.ball],
    [null, '1', '0', '스테이지 1 시작!', { x: 92, y: 302, vx: 0, vy: -9.4 }],
  );

  // The restart button also hides the panel.
  await frame.evaluate(() => {
    loadStage(1);
    Object.assign(ballState, { x: 670, y: 180 });
    checkStageResult();
  });
  await pressInGame(page, frame, '#restart-stage');
  assert.deepEqual([(await gameView(frame)).finish, (await gameView(frame)).stage], [null, '2']);
  assert.deepEqual(page.errors, []);
});

test('a held screen button moves the ball, and single and split agree frame for frame', async () => {
  const page = await openBounceLab();
  // Right held for 40 frames, both for 10, none for 30, left for 20, at
  // uneven frame lengths (a long one among them).
  const run = async () => {
    const frame = await gameFrame(page);
    const middle = await gamePoint(page, frame, '[data-direction="right"]');
    const trace = [];
    const steps = [
      [40, 16.67],
      [10, 8],
      [30, 33],
      [1, 500],
      [20, 16.67],
    ];
    await page.mouse.move(middle.x, middle.y);
    await page.mouse.down();
    assert.deepEqual(
      await frame.evaluate(() => [controls.right, document.querySelector('[data-direction="right"]').classList.contains('pressed'), document.activeElement.id]),
      [true, true, 'game-world'],
    );
    for (const [index, [count, ms]] of steps.entries()) {
      if (index === 1) await frame.evaluate(() => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft' })));
      if (index === 2) {
        await page.mouse.up();
        await frame.evaluate(() => document.dispatchEvent(new KeyboardEvent('keyup', { key: 'ArrowLeft' })));
      }
      if (index === 4) await frame.evaluate(() => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft' })));
      for (let step = 0; step < count; step += 1) {
        await frame.evaluate((ms) => window.__clock.frame(ms), ms);
        trace.push((await gameView(frame)).ball);
      }
    }
    assert.equal(await frame.evaluate(() => document.querySelector('[data-direction="right"]').classList.contains('pressed')), false);
    return trace;
  };
  const single = await run();
  assert.ok(single[39].x > 150, `held right moves the ball: x ${single[39].x}`);
  await page.click('[data-bounce-mode="split"]');
  const split = await run();
  assert.deepEqual(split, single);
  assert.deepEqual(page.errors, []);
});

test('the code view: key lines per role, line roles and explanations, the role map, file tabs and the scope', async () => {
  const page = await openBounceLab();
  const frame = await gameFrame(page);
  let view = await labView(page);
  // single: the HTML role's key lines with a line around each, in runs.
  assert.ok(view.rows.every((row) => row.role === 'html' && row.tag === 'HTML' && row.related));
  assert.ok(view.rows.some((row) => row.code.includes('<div id="game-world"')));
  assert.ok(view.hiddenNote);
  assert.deepEqual(view.explanation, [
    'HTML · 내용과 구조',
    '게임 무대, 움직이는 대상, 조작 버튼과 완료 화면을 만들어요',
    'HTML 태그로 게임에 필요한 화면 요소와 읽는 순서를 정합니다.',
  ]);
  const worldRow = view.rows.find((row) => row.code.includes('<div id="game-world"'));
  assert.equal(worldRow.label, `index.html ${worldRow.number}번 줄, HTML · 내용과 구조`);

  // The CSS role in single: only CSS lines around its key texts.
  await page.click('[data-bounce-role="css"]');
  view = await labView(page);
  assert.deepEqual(view.roleMap.map((entry) => entry.split(':')[0]), ['html', 'css*', 'js']);
  assert.ok(view.rows.every((row) => row.role === 'css' && row.related));
  assert.ok(view.gaps > 0, 'runs of key lines apart are set off by gap lines');
  for (const text of ['.game-world {', 'aspect-ratio: 2 / 1;', '.platform {', '.ball {', '.move-button {']) {
    assert.ok(view.rows.some((row) => row.code.includes(text)), text);
  }
  assert.equal(view.rows.some((row) => row.code.includes('object-fit: contain;')), false, 'no picture in the circle style');

  // The whole file: the <style> line is a CSS line; a click explains it.
  await page.click('#learn-example-bounce [data-code-scope="all"]');
  view = await labView(page);
  const lineCount = view.rows.length;
  assert.equal(view.hiddenNote, false);
  assert.equal(view.rows[0].code, '<!DOCTYPE html>');
  const style = view.rows.find((row) => row.code === '  <style>');
  assert.deepEqual([style.role, style.tag], ['css', 'CSS']);
  await page.click(`#bounce-code-lines .bounce-code-row:nth-of-type(${style.number})`);
  view = await labView(page);
  assert.deepEqual(view.rows.filter((row) => row.selected).map((row) => row.number), [style.number]);
  assert.deepEqual(view.explanation.slice(0, 2), [`CSS · 모양과 화면 배치 · index.html ${style.number}줄`, 'CSS · 모양과 화면 배치에 포함된 코드예요']);
  const landing = view.rows.find((row) => row.code.trim() === 'ballState.vy = JUMP_SPEED;');
  await page.click(`#bounce-code-lines .bounce-code-row:nth-of-type(${landing.number})`);
  view = await labView(page);
  assert.deepEqual(view.explanation.slice(0, 2), [`JavaScript · 게임 규칙과 움직임 · index.html ${landing.number}줄`, '발판에 닿은 공을 자동으로 다시 위로 튕겨요']);
  assert.deepEqual(view.roleMap.map((entry) => entry.split(':')[0]), ['html', 'css', 'js*']);
  assert.ok(view.rows.filter((row) => row.related).every((row) => row.role === 'js'));
  // In the whole file a role button only marks the role and scrolls to it.
  await page.click('[data-bounce-role="css"]');
  view = await labView(page);
  assert.equal(view.rows.length, lineCount);
  assert.equal(view.rows.some((row) => row.selected), false);
  const scrolled = await page.evaluate(() => {
    const list = document.querySelector('#bounce-code-lines');
    const first = list.querySelector('.bounce-code-row[data-role="css"]');
    return Math.round(first.getBoundingClientRect().top - list.getBoundingClientRect().top);
  });
  assert.equal(scrolled, 16);

  // split: a role button opens its file; a file tab opens a file and makes it the role.
  await page.click('#learn-example-bounce [data-code-scope="focus"]');
  await page.click('[data-bounce-mode="split"]');
  const splitFrame = await gameFrame(page);
  await frames(splitFrame, 30);
  const before = await gameView(splitFrame);
  await page.evaluate(() => {
    document.querySelector('#bounce-preview').dataset.seen = 'yes';
  });
  await page.click('[data-bounce-role="js"]');
  view = await labView(page);
  assert.deepEqual(view.tabs.map((tab) => tab.split(':')[0]), ['html', 'css', 'js*']);
  assert.ok(view.rows.every((row) => row.role === 'js' && row.label.startsWith('script.js ')));
  assert.ok(view.rows.some((row) => row.code === 'const GRAVITY = 0.43;'));
  await page.click('#bounce-file-tabs [data-file="css"]');
  view = await labView(page);
  assert.deepEqual(view.tabs.map((tab) => tab.split(':')[0]), ['html', 'css*', 'js']);
  assert.deepEqual(view.roleMap.map((entry) => entry.split(':')[0]), ['html', 'css*', 'js']);
  assert.equal(view.rows[0].label.startsWith('style.css '), true);

  // Neither the tab nor the role map nor the scope restarted the game.
  assert.equal(await page.evaluate(() => document.querySelector('#bounce-preview').dataset.seen), 'yes');
  assert.deepEqual(await gameView(splitFrame), before);
  await frames(splitFrame, 1);
  assert.notDeepEqual((await gameView(splitFrame)).ball, before.ball);
  assert.equal(frame.isDetached(), true, 'the single game went with its frame');
  assert.deepEqual(page.errors, []);
});

test('tabs and options: each new game gets a fresh frame, other tabs the pause page, and history never grows', async () => {
  const page = await openBounceLab();
  const history = (await labView(page)).history;
  const frameDocument = () =>
    page.evaluate(() => {
      const frame = document.querySelector('#bounce-preview');
      const marked = frame.dataset.seen === 'yes';
      frame.dataset.seen = 'yes';
      const kind = frame.srcdoc.startsWith('<!DOCTYPE html>\n<html lang="ko">') ? 'game' : frame.srcdoc;
      return { srcdoc: kind, marked, sandbox: frame.getAttribute('sandbox'), frames: document.querySelectorAll('iframe#bounce-preview').length };
    });
  const first = await frameDocument();
  assert.deepEqual([first.srcdoc, first.marked, first.sandbox, first.frames], ['game', false, 'allow-scripts', 1]);

  // Moving the game on, then choosing another tab: the pause page, in a fresh frame.
  const playing = await gameFrame(page);
  await frames(playing, 20);
  await page.click('#learn-example-tab-timetable');
  const paused = await frameDocument();
  assert.deepEqual([paused.srcdoc, paused.marked, paused.sandbox], ['<!doctype html><html lang="ko"><title>일시 정지</title></html>', false, 'allow-scripts']);
  const pauseFrame = await (await page.$('#bounce-preview')).contentFrame();
  await pauseFrame.waitForFunction(() => document.title === '일시 정지', null, { polling: 50 });
  await page.click('#learn-example-tab-picker');
  assert.equal((await frameDocument()).marked, true, 'the pause page stays while other examples change');

  // Back to the game, and selecting it again: a new game each time.
  for (const step of ['back', 'again']) {
    await page.click('#learn-example-tab-bounce');
    assert.equal((await frameDocument()).marked, false, step);
    const game = await gameView(await gameFrame(page));
    assert.deepEqual([game.ball, game.stage, game.falls], [{ x: 92, y: 302, vx: 0, vy: -9.4 }, '1', '0'], step);
  }
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowRight');
  await page.click('[data-bounce-ball-style="image"]');
  await page.click('[data-bounce-mode="split"]');
  assert.equal((await frameDocument()).marked, false);
  assert.equal((await labView(page)).history, history);
  assert.equal(await page.evaluate(() => location.hash), '#bounce-example');
  assert.deepEqual(page.errors, []);
});

test('a page opened on another example holds the pause page until the bounce tab is chosen', async () => {
  const page = await openLessonPage(site, { hash: '#weather-api-example' });
  const [srcdoc, history] = await page.evaluate(() => [document.querySelector('#bounce-preview').srcdoc, window.history.length]);
  assert.equal(srcdoc, '<!doctype html><html lang="ko"><title>일시 정지</title></html>');
  await page.click('#learn-example-tab-bounce');
  const game = await (await page.$('#bounce-preview')).contentFrame();
  await game.waitForFunction(() => typeof ballState === 'object');
  assert.equal(await game.title(), '바운스볼 놀이터');
  assert.equal(await page.evaluate(() => window.history.length), history);
  assert.deepEqual(page.errors, []);
});
