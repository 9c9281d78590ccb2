// The bounce lab: the game's physics step and rules (its real script in a
// stand-in page), the four set-ups and the frame documents made from them,
// how the code view reads lines, and the character picture.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { base64Pieces, PIECE_LENGTH, PIECE_PICTURES, pieceModule, renderPicture } from '../../plugins/pictures.js';
import { buildBounceDocument, textDataUrl } from '../../src/learn/bounce/document.js';
import {
  BOUNCE_ROLES,
  bounceFocusLines,
  bounceLineExplanation,
  bounceLineRole,
  bounceLineRoles,
  KEY_SNIPPETS,
} from '../../src/learn/bounce/explain.js';
import { GAME_SCRIPT, gameStylesheet } from '../../src/learn/bounce/game.js';
import { buildBounceSetups, normalBallStyle, normalLayout } from '../../src/learn/bounce/setups.js';
import { createGameWorld } from './bounce-world.js';

const SETUPS = buildBounceSetups();
const close = (actual, expected, message) => assert.ok(Math.abs(actual - expected) < 1e-9, `${message}: ${actual} ≠ ${expected}`);

test('with no input the ball rises about 98 units in 21 one-frame steps, then falls back and bounces forever', () => {
  const world = createGameWorld();
  const start = world.ball();
  assert.deepEqual(start, { x: 92, y: 302, vx: 0, vy: -9.4 });
  for (let step = 0; step < 21; step += 1) world.run('moveBall(1)');
  close(start.y - world.ball().y, 98.07, 'rise after 21 steps');
  assert.ok(world.ball().vy < 0, 'still rising after 21 steps');
  world.run('moveBall(1)');
  assert.ok(world.ball().vy > 0, 'falling from the 22nd step');

  const heights = [];
  for (let step = 0; step < 2000; step += 1) {
    world.run('moveBall(1); checkStageResult();');
    heights.push(world.ball().y);
  }
  assert.equal(Math.max(...heights), 302, 'lands on the start platform, never below it');
  assert.ok(Math.min(...heights) > 302 - 99, 'never rises higher than one jump');
  assert.equal(world.run('falls'), 0);
  assert.equal(world.ball().x, 92);
});

test('one physics step: controls, walls, landing margins and rising through platforms', () => {
  // [what, ball before, held directions, expected after one step (only the keys given)]
  const cases = [
    ['both arrows held: friction, not movement', { x: 300, y: 100, vx: 0, vy: 0 }, ['left', 'right'], { x: 300, vx: 0 }],
    ['right held speeds up by 0.5', { x: 300, y: 100, vx: 0, vy: 0 }, ['right'], { x: 300.5, vx: 0.5 }],
    ['speed is capped at 4.5', { x: 300, y: 100, vx: 4.4, vy: 0 }, ['right'], { x: 304.5, vx: 4.5 }],
    ['no input: speed times 0.86', { x: 300, y: 100, vx: 2, vy: 0 }, [], { vx: 1.72 }],
    ['left wall returns 35 % of the speed', { x: 2, y: 100, vx: -4.5, vy: 0 }, ['left'], { x: 0, vx: 1.575 }],
    ['right wall returns 35 % of the speed', { x: 688, y: 100, vx: 4.5, vy: 0 }, ['right'], { x: 690, vx: -1.575 }],
    // Stage 1's second platform: x 178..290, top 294; the ball's bottom is y + 30.
    ['crossing a top on the way down lands and jumps', { x: 200, y: 262, vx: 0, vy: 3 }, [], { y: 264, vy: -9.4 }],
    ['rising through a platform is free', { x: 200, y: 270, vx: 0, vy: -6 }, [], { y: 264.43, vy: -5.57 }],
    ['overlapping a corner by 3 units passes it', { x: 151, y: 262, vx: 0, vy: 3 }, [], { y: 265.43 }],
    ['overlapping a corner by 4 units lands', { x: 152, y: 262, vx: 0, vy: 3 }, [], { y: 264, vy: -9.4 }],
    ['bottom 3 units below the top still lands', { x: 200, y: 267, vx: 0, vy: 0 }, [], { y: 264, vy: -9.4 }],
    ['bottom 4 units below the top falls through', { x: 200, y: 268, vx: 0, vy: 0 }, [], { y: 268.43 }],
  ];
  for (const [what, before, held, expected] of cases) {
    const world = createGameWorld();
    world.run(`Object.assign(ballState, ${JSON.stringify(before)});`);
    for (const direction of held) world.run(`controls.${direction} = true;`);
    world.run('moveBall(1)');
    const after = world.ball();
    for (const [key, value] of Object.entries(expected)) close(after[key], value, `${what}: ${key}`);
  }
});

test('a step counts the frames since the last one, between 0 and 1.8', () => {
  // [what, milliseconds since the last frame, time stamp given to the frame, expected rise of the first step]
  const cases = [
    ['one frame', 16.67, undefined, 9.4 - 0.43],
    ['a long pause counts as 1.8 frames', 5000, undefined, (9.4 - 0.43 * 1.8) * 1.8],
    // A first time stamp earlier than the script's start: the ball stays put.
    ['a stamp before the start moves nothing', 0, -8, 0],
  ];
  for (const [what, ms, stamp, rise] of cases) {
    const world = createGameWorld();
    world.frame(ms, stamp);
    close(302 - world.ball().y, rise, what);
    assert.equal(world.ball().vy < 0, true, `${what}: still jumping`);
  }
});

test('the goal passes on one unit of overlap, not on touching edges', () => {
  // Stage 1's goal is x 670..704, y 190..246.
  const cases = [
    ['touching its left edge', 640, 200, false],
    ['one unit over its left edge', 641, 200, true],
    ['touching its top edge', 680, 160, false],
    ['one unit below its top edge', 680, 161, true],
    ['touching its bottom edge', 680, 246, false],
  ];
  for (const [what, x, y, passes] of cases) {
    const world = createGameWorld();
    world.run(`Object.assign(ballState, { x: ${x}, y: ${y} }); checkStageResult();`);
    assert.equal(world.run('changingStage'), passes, what);
    assert.equal(
      world.elements['game-status'].textContent,
      passes ? '스테이지 1 성공! 잠시 후 스테이지 2로 이동해요.' : '스테이지 1 시작!',
      what,
    );
  }
});

test('stage 1 goal: the ball waits 700 ms, then stage 2 starts with a jump; the last goal opens the finish panel', () => {
  const world = createGameWorld();
  world.run('Object.assign(ballState, { x: 660, y: 200 });');
  world.frame();
  const frozen = world.ball();
  world.frame(683); // 700 ms after the goal less one frame
  assert.deepEqual(world.ball(), frozen, 'no step while the change is pending');
  assert.equal(world.run('currentStageIndex'), 0);
  world.tick(20);
  assert.equal(world.run('currentStageIndex'), 1);
  assert.equal(world.elements['stage-number'].textContent, 2);
  assert.equal(world.elements['game-status'].textContent, '스테이지 2 시작!');
  assert.deepEqual(world.ball(), { x: 76, y: 300, vx: 0, vy: -9.4 });
  assert.equal(world.elements['platform-layer'].children.length, 6);
  assert.deepEqual({ ...world.elements.goal.style }, { left: '93.33333333333333%', top: '47.22222222222222%', width: '4.722222222222222%', height: '15.555555555555555%' });

  world.run('Object.assign(ballState, { x: 670, y: 180 }); checkStageResult();');
  assert.equal(world.elements['finish-panel'].hidden, false);
  assert.equal(world.elements['game-status'].textContent, '스테이지 2의 목표에 도착했어요. 완료 버튼을 눌러 보세요!');
  assert.equal(world.pendingTimers(), 0);
  const finished = world.ball();
  world.frame();
  assert.deepEqual(world.ball(), finished, 'no step once finished');

  const finish = world.elements['finish-button'];
  world.run('falls = 3;');
  finish.dispatch('click');
  assert.deepEqual(
    [world.elements['finish-title'].textContent, finish.textContent, world.elements['game-status'].textContent],
    ['게임 완료!', '처음부터 다시', '두 스테이지를 모두 완료했어요!'],
  );
  finish.dispatch('click');
  assert.equal(world.run('currentStageIndex'), 0);
  assert.equal(world.elements['fall-count'].textContent, 0);
  assert.equal(world.elements['finish-panel'].hidden, true);
  assert.deepEqual([world.elements['finish-title'].textContent, finish.textContent], ['두 스테이지 완성!', '완료']);
  assert.equal(world.elements['game-status'].textContent, '스테이지 1 시작!');
});

test('a fall below 390 restarts the current stage, counted; restart cancels a pending change and keeps the count', () => {
  const world = createGameWorld();
  world.run('loadStage(1); Object.assign(ballState, { x: 130, y: 390.5, vy: 5 }); checkStageResult();');
  assert.equal(world.run('currentStageIndex'), 1, 'a stage 2 fall stays in stage 2');
  assert.deepEqual(world.ball(), { x: 76, y: 300, vx: 0, vy: -9.4 });
  assert.equal(world.elements['fall-count'].textContent, 1);
  assert.equal(world.elements['game-status'].textContent, '떨어졌어요. 이 스테이지의 처음부터 다시 시작해요.');
  world.run('Object.assign(ballState, { y: 390 }); checkStageResult();');
  assert.equal(world.run('falls'), 1, 'exactly 390 is not yet below the stage');

  world.run('loadStage(0); Object.assign(ballState, { x: 660, y: 200 }); checkStageResult();');
  assert.equal(world.pendingTimers(), 1);
  world.elements['restart-stage'].dispatch('click');
  assert.equal(world.pendingTimers(), 0);
  world.frame(1000);
  assert.equal(world.run('currentStageIndex'), 0);
  assert.equal(world.elements['game-status'].textContent, '현재 스테이지를 처음부터 다시 시작했어요.');
  assert.equal(world.run('falls'), 1);
});

test('buttons and arrow keys hold a direction and mark its button; blur lets go of both', () => {
  const world = createGameWorld();
  const [left, right] = world.moveButtons;
  right.dispatch('pointerdown');
  assert.deepEqual(world.value('controls'), { left: false, right: true });
  assert.equal(right.classList.contains('pressed'), true);
  for (const release of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    right.dispatch('pointerdown');
    right.dispatch(release);
    assert.equal(world.run('controls.right'), false, release);
    assert.equal(right.classList.contains('pressed'), false, release);
  }
  world.document.dispatch('keydown', { key: 'ArrowLeft' });
  world.document.dispatch('keydown', { key: 'a' });
  assert.deepEqual(world.value('controls'), { left: true, right: false });
  assert.equal(left.classList.contains('pressed'), true);
  world.document.dispatch('keyup', { key: 'ArrowLeft' });
  assert.equal(world.run('controls.left'), false);
  world.document.dispatch('keydown', { key: 'ArrowLeft' });
  world.document.dispatch('keydown', { key: 'ArrowRight' });
  world.window.dispatch('blur');
  assert.deepEqual(world.value('controls'), { left: false, right: false });
});

test('the four set-ups: labels, files, role files and project trees', () => {
  const tree = (setup) => setup.tree.map((row) => `${'  '.repeat(row.depth - 1)}${row.branch} ${row.name} ${row.detail}`);
  const files = (setup) => Object.entries(setup.files).map(([key, file]) => `${key}: ${file.name} ${file.roleLabel}`);
  const cases = [
    [
      'single:circle',
      'index.html 하나 · CSS 공 실행 중',
      '코드 파일 1개 · 코드 역할 3개',
      ['└─ index.html HTML + CSS + JavaScript'],
    ],
    [
      'single:image',
      'index.html 하나 · 이미지 캐릭터 실행 중',
      '코드 파일 1개 + 이미지 1개',
      ['├─ index.html HTML + CSS + JavaScript', '└─ images/ 이미지 폴더', '  └─ bounce-monster.png 예제용 원본 캐릭터'],
    ],
    [
      'split:circle',
      '세 코드 파일 · CSS 공 실행 중',
      '코드 파일 3개 · 역할별 분리',
      ['├─ index.html HTML', '├─ style.css CSS', '└─ script.js JavaScript'],
    ],
    [
      'split:image',
      '세 코드 파일 · 이미지 캐릭터 실행 중',
      '코드 파일 3개 + 이미지 1개',
      [
        '├─ index.html HTML',
        '├─ style.css CSS',
        '├─ script.js JavaScript',
        '└─ images/ 이미지 폴더',
        '  └─ bounce-monster.png 예제용 원본 캐릭터',
      ],
    ],
  ];
  assert.deepEqual(Object.keys(SETUPS), cases.map(([key]) => key));
  for (const [key, runningLabel, fileCount, rows] of cases) {
    const setup = SETUPS[key];
    assert.deepEqual([setup.runningLabel, setup.fileCount], [runningLabel, fileCount], key);
    assert.deepEqual(tree(setup), rows, key);
    const split = key.startsWith('split');
    assert.deepEqual(
      files(setup),
      split ? ['html: index.html HTML', 'css: style.css CSS', 'js: script.js JavaScript'] : ['html: index.html HTML + CSS + JavaScript'],
      key,
    );
    assert.deepEqual(
      Object.values(setup.roleFiles),
      split ? ['index.html', 'style.css', 'script.js'] : ['index.html', 'index.html의 <style>', 'index.html의 <script>'],
      key,
    );
  }
  assert.equal(SETUPS['split:image'].note, SETUPS['single:image'].note);
  assert.deepEqual(SETUPS['single:image'].summary, { lead: 'index.html', rest: '과 images 폴더의 캐릭터 이미지가 함께 있어요.' });
  assert.deepEqual(
    [normalLayout('split'), normalLayout('SPLIT'), normalLayout(undefined), normalBallStyle('image'), normalBallStyle('png')],
    ['split', 'single', 'single', 'image', 'circle'],
  );
});

test('a single index.html holds the stylesheet and script indented by four blanks, empty lines too', () => {
  for (const ballStyle of ['circle', 'image']) {
    const lines = SETUPS[`single:${ballStyle}`].files.html.code.split('\n');
    const styleAt = lines.indexOf('  <style>');
    const scriptAt = lines.indexOf('  <script>');
    const stylesheet = gameStylesheet(ballStyle).split('\n');
    assert.deepEqual(lines.slice(styleAt + 1, styleAt + 1 + stylesheet.length), stylesheet.map((line) => `    ${line}`));
    assert.equal(lines[styleAt + 1 + stylesheet.length], '  </style>');
    const script = GAME_SCRIPT.split('\n');
    assert.deepEqual(lines.slice(scriptAt + 1, scriptAt + 1 + script.length), script.map((line) => `    ${line}`));
    assert.ok(lines.includes('    '), 'an empty line of the stylesheet is four blanks');
    assert.deepEqual(lines.slice(-3), ['  </script>', '</body>', '</html>']);
  }
  const split = SETUPS['split:circle'];
  assert.equal(split.files.css.code, gameStylesheet('circle'));
  assert.equal(split.files.js.code, GAME_SCRIPT);
  assert.ok(split.files.html.code.includes('  <link rel="stylesheet" href="style.css">\n</head>'));
  assert.ok(split.files.html.code.includes('  <script src="script.js"></script>\n</body>'));
});

test('loadStage holds no line that the landing explanation marks', () => {
  const lines = GAME_SCRIPT.split('\n');
  const start = lines.findIndex((line) => line.startsWith('function loadStage('));
  const end = lines.indexOf('}', start);
  const landing = lines.flatMap((line, index) => (line.includes('ballState.vy = JUMP_SPEED;') ? [index] : []));
  assert.equal(landing.length, 1, 'one landing line in the script');
  assert.ok(landing[0] < start || landing[0] > end, 'the landing line is not in loadStage');
  const moveStart = lines.findIndex((line) => line.startsWith('function moveBall('));
  assert.ok(landing[0] > moveStart, 'it is in moveBall');
});

test('the frame document: split links become data: URLs of the same texts, the picture its own data URL', () => {
  const picture = 'data:image/png;base64,AAAA$&$1';
  const decoded = (html, attribute, prefix) => {
    const match = html.match(new RegExp(`${attribute}="(${prefix}[^"]*)"`));
    return match && decodeURIComponent(match[1].slice(prefix.length));
  };
  const cases = [
    ['single:circle', false, false],
    ['single:image', false, true],
    ['split:circle', true, false],
    ['split:image', true, true],
  ];
  for (const [key, split, image] of cases) {
    const setup = SETUPS[key];
    const html = buildBounceDocument(setup, picture);
    assert.equal(html.includes('href="style.css"') || html.includes('src="script.js"'), false, key);
    assert.equal(decoded(html, 'href', 'data:text/css;charset=utf-8,'), split ? setup.stylesheet : null, key);
    assert.equal(decoded(html, 'src', 'data:text/javascript;charset=utf-8,'), split ? GAME_SCRIPT : null, key);
    assert.equal(html.includes('images/bounce-monster.png'), false, key);
    assert.equal(html.includes(`<img id="ball" class="ball" src="${picture}"`), image, key);
    if (!split) assert.equal(html, setup.files.html.code.replace('images/bounce-monster.png', () => picture), key);
  }
  assert.equal(textDataUrl('text/css', 'a { b: "c"; }'), 'data:text/css;charset=utf-8,a%20%7B%20b%3A%20%22c%22%3B%20%7D');
});

test('line roles: a single index.html by its first style and script tags, a split file by its key', () => {
  const lines = ['<head>', '  <style>', '    a {}', '  </style>', '<body>', '  <script>', '    go();', '  </script>', '</body>', '  <style>'];
  assert.deepEqual(bounceLineRoles('html', lines), ['html', 'css', 'css', 'css', 'html', 'js', 'js', 'js', 'html', 'html']);
  assert.deepEqual(bounceLineRoles('css', ['<style>', 'a {}']), ['css', 'css']);
  assert.deepEqual(bounceLineRoles('html', ['<p>', '<script src="script.js"></script>']), ['html', 'html']);
  assert.equal(bounceLineRole('html', lines, 1), 'css');

  const single = SETUPS['single:circle'].files.html.code.split('\n');
  const styleLine = single.indexOf('  <style>');
  assert.equal(bounceLineRole('html', single, styleLine), 'css', 'the <style> line itself is CSS');
  assert.equal(bounceLineRole('html', single, styleLine - 1), 'html');
  assert.equal(bounceLineRole('html', single, single.indexOf('  </script>')), 'js');
});

test('focus lines: each role shows its key lines with one line around, kept to its own role', () => {
  // [set-up, file, role, the key texts whose lines show]
  const cases = [
    ['single:circle', 'html', 'html', KEY_SNIPPETS.html],
    ['single:circle', 'html', 'css', ['.game-world {', 'aspect-ratio: 2 / 1;', '.platform {', '.ball {', '.move-button {']],
    ['single:image', 'html', 'css', KEY_SNIPPETS.css],
    ['single:circle', 'html', 'js', KEY_SNIPPETS.js],
    ['split:circle', 'css', 'css', ['.game-world {', 'aspect-ratio: 2 / 1;', '.platform {', '.ball {', '.move-button {']],
    ['split:image', 'js', 'js', KEY_SNIPPETS.js],
    ['split:image', 'html', 'html', KEY_SNIPPETS.html],
  ];
  for (const [key, fileKey, role, snippets] of cases) {
    const lines = SETUPS[key].files[fileKey].code.split('\n');
    const roles = bounceLineRoles(fileKey, lines);
    const keyLines = lines.flatMap((line, index) =>
      roles[index] === role && KEY_SNIPPETS[role].some((snippet) => line.includes(snippet)) ? [index] : [],
    );
    const expected = [...new Set(keyLines.flatMap((index) => [index - 1, index, index + 1]))]
      .filter((index) => index >= 0 && index < lines.length && roles[index] === role)
      .sort((a, b) => a - b);
    const shown = bounceFocusLines(fileKey, lines, role);
    assert.deepEqual(shown, expected, `${key} ${fileKey} ${role}`);
    const found = snippets.filter((snippet) => shown.some((index) => lines[index].includes(snippet)));
    assert.deepEqual(found, snippets, `${key} ${role}: every key text shows`);
    assert.ok(shown.length < lines.length, `${key} ${role}: a shortened view`);
  }
  // The <style> line is CSS but sits just before `* {`: it shows only when a key line is next to it.
  const single = SETUPS['single:circle'].files.html.code.split('\n');
  assert.equal(bounceFocusLines('html', single, 'css').includes(single.indexOf('  <style>')), false);
  // A role without key lines shows its first 12 lines.
  const plain = ['<p>a</p>', '<p>b</p>', ...Array.from({ length: 20 }, (_, index) => `<i>${index}</i>`)];
  assert.deepEqual(bounceFocusLines('html', plain, 'html'), Array.from({ length: 13 }, (_, index) => index));
});

test('line explanations: the first entry whose text the line holds, the character variant, else the role fallback', () => {
  const cases = [
    ['    <img id="ball" class="ball" src="images/bounce-monster.png" alt="…">', 'html', 'image', 'images 폴더의 캐릭터 이미지를 게임에 놓아요'],
    ['.ball {', 'css', 'circle', '움직이는 공의 크기, 색, 둥근 모양을 정해요'],
    ['    .ball {', 'css', 'image', '움직이는 캐릭터 이미지의 크기와 표시 방법을 정해요'],
    ['      ballState.vy = JUMP_SPEED;', 'js', 'circle', '발판에 닿은 공을 자동으로 다시 위로 튕겨요'],
    ['function loadStage(stageIndex, message) {', 'js', 'circle', '선택한 스테이지를 시작 모습으로 되돌려요'],
    ['  if (currentStageIndex < STAGES.length - 1) {', 'js', 'circle', '아직 다음 스테이지가 남았는지 확인해요'],
    ['  color: #0f172a;', 'css', 'circle', 'CSS · 모양과 화면 배치에 포함된 코드예요'],
    ['let falls = 0;', 'js', 'image', 'JavaScript · 게임 규칙과 움직임에 포함된 코드예요'],
    ['</html>', 'html', 'circle', 'HTML · 내용과 구조에 포함된 코드예요'],
  ];
  for (const [text, role, ballStyle, title] of cases) assert.equal(bounceLineExplanation(text, role, ballStyle).title, title, text);
  assert.equal(bounceLineExplanation('x', 'js', 'circle').description, BOUNCE_ROLES.js.fallback);
  assert.equal(bounceLineExplanation('x', 'nothing', 'circle').description, BOUNCE_ROLES.html.fallback);
  // The landing line of the script gets the landing explanation, loadStage its own.
  const lines = GAME_SCRIPT.split('\n');
  const titles = lines.map((line) => bounceLineExplanation(line, 'js', 'circle').title);
  assert.equal(titles.filter((title) => title === '발판에 닿은 공을 자동으로 다시 위로 튕겨요').length, 1);
});

test('the character picture: a 64 x 64 palette PNG with transparency, in pieces of 96 Base64 characters', async () => {
  const picture = PIECE_PICTURES.find((entry) => entry.name === 'bounce-monster');
  const pieces = base64Pieces(await renderPicture(picture));
  assert.equal(PIECE_LENGTH, 96);
  assert.ok(pieces.length > 1);
  assert.ok(pieces.slice(0, -1).every((piece) => piece.length === 96));
  assert.ok(pieces.at(-1).length > 0 && pieces.at(-1).length <= 96);
  const bytes = Buffer.from(pieces.join(''), 'base64');
  assert.equal(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a');
  assert.equal(bytes.subarray(12, 16).toString('latin1'), 'IHDR');
  assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [64, 64]);
  const chunks = [];
  for (let at = 8; at < bytes.length; at += 12 + bytes.readUInt32BE(at)) chunks.push(bytes.subarray(at + 4, at + 8).toString('latin1'));
  assert.equal(bytes[25], 3, 'colour type: palette');
  assert.ok(chunks.includes('tRNS'), 'the palette has a transparency table');

  // The module that the page imports carries the same pieces in order.
  const source = await pieceModule(picture);
  const { PIECES } = await import(`data:text/javascript,${encodeURIComponent(source)}`);
  assert.deepEqual(PIECES, pieces);
});
