// @ts-check
// The bounce game as pupils read it: its stylesheet (one per ball style, the
// same but for the `.ball` rule), its body markup (one per ball style) and its
// script (one for all). Every set-up of the lab is made from these texts, and
// the frame runs exactly what the code view shows.
//
// The game script is pupils' code: it keeps to plain strings and + (no
// template literals), so that it can sit in this module's own template
// literal as it stands.

/** How the ball is drawn: a CSS circle or the character picture. @typedef {'circle' | 'image'} BallStyle */

/** @type {BallStyle[]} */
export const BALL_STYLES = ['circle', 'image'];

export const IMAGE_PATH = 'images/bounce-monster.png';

const STYLE_BEFORE_BALL = `* {
  box-sizing: border-box;
}

body {
  margin: 0;
  font-family: "Noto Sans KR", "Malgun Gothic", sans-serif;
  background: #e8eef5;
  color: #0f172a;
}

.ball-page {
  width: min(100%, 760px);
  margin: 0 auto;
  padding: 16px;
}

.game-header {
  display: flex;
  flex-wrap: wrap;
  align-items: flex-end;
  justify-content: space-between;
  gap: 4px 12px;
}

.game-label {
  margin: 0;
  color: #1d4ed8;
  font-size: 13px;
  font-weight: 700;
}

h1 {
  margin: 2px 0 0;
  font-size: 22px;
}

.stage-count {
  margin: 0;
  font-weight: 700;
}

.game-guide {
  margin: 8px 0 12px;
  color: #334155;
  font-size: 14px;
}

.game-card {
  padding: 12px;
  border-radius: 14px;
  background: #ffffff;
  box-shadow: 0 6px 18px rgba(15, 23, 42, 0.12);
}

.game-status {
  display: flex;
  justify-content: space-between;
  gap: 12px;
  margin-bottom: 10px;
  font-size: 14px;
}

.game-world {
  position: relative;
  width: 100%;
  aspect-ratio: 2 / 1;
  overflow: hidden;
  border-radius: 10px;
  background: #dff2ff;
  touch-action: none;
}

.game-world:focus {
  outline: 4px solid #f59e0b;
  outline-offset: -4px;
}

.game-world::before,
.game-world::after {
  content: "";
  position: absolute;
  right: 0;
  bottom: 0;
  left: 0;
}

.game-world::before {
  height: 18%;
  background: #b7dfc2;
}

.game-world::after {
  height: 7%;
  background: #87b393;
}

.platform {
  position: absolute;
  z-index: 2;
  border-top: 4px solid #34a36f;
  border-radius: 6px 6px 0 0;
  background: #176b4c;
}

.goal {
  position: absolute;
  z-index: 3;
  border-left: 4px solid #334155;
}

.goal span {
  position: absolute;
  top: 0;
  left: 0;
  min-width: 45px;
  padding: 2px 6px;
  border-radius: 0 6px 6px 0;
  background: #facc15;
  color: #713f12;
  font-size: 12px;
  font-weight: 700;
  text-align: center;
}
`;

const BALL_RULES = {
  circle: `
.ball {
  position: absolute;
  z-index: 5;
  width: 4.1667%;
  aspect-ratio: 1;
  border: 3px solid #991b1b;
  border-radius: 50%;
  background: #ef4444;
  box-shadow: inset -4px -4px 0 #b91c1c, 0 4px 8px rgba(15, 23, 42, 0.25);
  will-change: left, top;
}
`,
  image: `
.ball {
  position: absolute;
  z-index: 5;
  width: 4.1667%;
  height: 8.3333%;
  object-fit: contain;
  pointer-events: none;
  user-select: none;
  filter: drop-shadow(0 4px 4px rgba(15, 23, 42, 0.3));
  will-change: left, top;
}
`,
};

const STYLE_AFTER_BALL = `
.move-button {
  position: absolute;
  bottom: 10px;
  z-index: 8;
  display: grid;
  place-items: center;
  width: 62px;
  height: 48px;
  border: 0;
  border-radius: 12px;
  background: rgba(15, 23, 42, 0.72);
  color: #ffffff;
  font: inherit;
  font-size: 20px;
  line-height: 1;
  touch-action: none;
  cursor: pointer;
}

.move-button small {
  font-size: 11px;
}

.move-left {
  left: 10px;
}

.move-right {
  right: 10px;
}

.move-button:hover,
.move-button.pressed {
  background: #1d4ed8;
}

.finish-panel {
  position: absolute;
  inset: 0;
  z-index: 20;
  display: grid;
  place-content: center;
  gap: 8px;
  background: rgba(15, 23, 42, 0.78);
  color: #ffffff;
  text-align: center;
}

/* display: grid를 쓰면 hidden이 무시되므로 숨김을 다시 정합니다. */
.finish-panel[hidden] {
  display: none;
}

.finish-panel h2 {
  margin: 0;
  font-size: 24px;
}

.finish-panel p {
  margin: 0;
}

#finish-button {
  justify-self: center;
  padding: 8px 20px;
  border: 0;
  border-radius: 999px;
  background: #facc15;
  color: #422006;
  font: inherit;
  font-weight: 700;
  cursor: pointer;
}

.game-actions {
  display: flex;
  align-items: center;
  justify-content: space-between;
  gap: 10px;
  margin-top: 12px;
  font-size: 14px;
}

.game-actions p {
  margin: 0;
}

#restart-stage {
  padding: 8px 14px;
  border: 1px solid #94a3b8;
  border-radius: 8px;
  background: #ffffff;
  font: inherit;
  cursor: pointer;
}

@media (max-width: 480px) {
  .move-button {
    bottom: 7px;
    width: 52px;
    height: 42px;
  }

  .move-left {
    left: 7px;
  }

  .move-right {
    right: 7px;
  }

  .game-actions {
    flex-direction: column;
    align-items: stretch;
  }
}`;

// The words that name what bounces: "공을"/"공은" or "캐릭터를"/"캐릭터는".
const BALL_WORDS = {
  circle: { object: '공을', topic: '공은' },
  image: { object: '캐릭터를', topic: '캐릭터는' },
};

const BALL_ELEMENTS = {
  circle: '<div id="ball" class="ball" aria-hidden="true"></div>',
  image: `<img id="ball" class="ball" src="${IMAGE_PATH}" alt="자동으로 튀는 둥근 요괴 캐릭터">`,
};

/**
 * @param {BallStyle} ballStyle
 * @returns {string}
 */
export function gameStylesheet(ballStyle) {
  return STYLE_BEFORE_BALL + BALL_RULES[ballStyle] + STYLE_AFTER_BALL;
}

// The body's content, indented as it sits inside <body>.
/**
 * @param {BallStyle} ballStyle
 * @returns {string}
 */
export function gameBody(ballStyle) {
  const words = BALL_WORDS[ballStyle];
  return `  <main class="ball-page">
    <header class="game-header">
      <div>
        <p class="game-label">바운스볼 미션</p>
        <h1>자동으로 튀는 ${words.object} 목표까지!</h1>
      </div>
      <p class="stage-count">스테이지 <strong id="stage-number">1</strong> / 2</p>
    </header>
    <p class="game-guide">${words.topic} 스스로 계속 점프해요. 화면 양쪽 버튼을 누르거나 키보드 ← → 키로 움직이세요.</p>

    <section class="game-card" aria-label="바운스볼 게임">
      <div class="game-status">
        <strong id="game-status" aria-live="polite">스테이지 1 시작!</strong>
        <span>추락 <b id="fall-count">0</b>회</span>
      </div>
      <div id="game-world" class="game-world" tabindex="0" aria-label="바운스볼 게임 무대">
        <div id="platform-layer" aria-hidden="true"></div>
        <div id="goal" class="goal" aria-hidden="true"><span>목표</span></div>
        ${BALL_ELEMENTS[ballStyle]}
        <button class="move-button move-left" type="button" data-direction="left" aria-label="왼쪽으로 움직이기">
          <span aria-hidden="true">←</span><small aria-hidden="true">왼쪽</small>
        </button>
        <button class="move-button move-right" type="button" data-direction="right" aria-label="오른쪽으로 움직이기">
          <span aria-hidden="true">→</span><small aria-hidden="true">오른쪽</small>
        </button>
        <div id="finish-panel" class="finish-panel" hidden>
          <h2 id="finish-title">두 스테이지 완성!</h2>
          <p>목표 지점까지 잘 도착했어요.</p>
          <button id="finish-button" type="button">완료</button>
        </div>
      </div>
    </section>

    <div class="game-actions">
      <p>${words.topic} 발판에 닿을 때마다 자동으로 다시 뛰어요.</p>
      <button id="restart-stage" type="button">현재 스테이지 다시 시작</button>
    </div>
  </main>`;
}

export const GAME_SCRIPT = `// 게임 세계의 크기와 움직임을 정하는 값입니다. (y는 아래로 갈수록 커져요.)
const WORLD_WIDTH = 720;
const WORLD_HEIGHT = 360;
const BALL_SIZE = 30;
const GRAVITY = 0.43;
const JUMP_SPEED = -9.4;
const MOVE_ACCELERATION = 0.5;
const MAX_MOVE_SPEED = 4.5;
const MOVE_FRICTION = 0.86;

// 스테이지마다 시작점, 발판, 목표를 데이터로 적어 둡니다.
const STAGES = [
  {
    start: { x: 92, y: 302 },
    platforms: [
      { x: 0, y: 332, width: 150, height: 28 },
      { x: 178, y: 294, width: 112, height: 16 },
      { x: 322, y: 248, width: 112, height: 16 },
      { x: 462, y: 300, width: 92, height: 16 },
      { x: 580, y: 246, width: 140, height: 18 },
    ],
    goal: { x: 670, y: 190, width: 34, height: 56 },
  },
  {
    start: { x: 76, y: 300 },
    platforms: [
      { x: 0, y: 330, width: 122, height: 30 },
      { x: 150, y: 274, width: 100, height: 16 },
      { x: 282, y: 318, width: 92, height: 18 },
      { x: 398, y: 252, width: 96, height: 16 },
      { x: 520, y: 294, width: 82, height: 16 },
      { x: 626, y: 226, width: 94, height: 18 },
    ],
    goal: { x: 672, y: 170, width: 34, height: 56 },
  },
];

const ball = document.getElementById("ball");
const gameWorld = document.getElementById("game-world");
const platformLayer = document.getElementById("platform-layer");
const goal = document.getElementById("goal");
const stageNumber = document.getElementById("stage-number");
const status = document.getElementById("game-status");
const fallCount = document.getElementById("fall-count");
const restartButton = document.getElementById("restart-stage");
const finishPanel = document.getElementById("finish-panel");
const finishTitle = document.getElementById("finish-title");
const finishButton = document.getElementById("finish-button");
const moveButtons = document.querySelectorAll("[data-direction]");

const ballState = { x: 0, y: 0, vx: 0, vy: JUMP_SPEED };
const controls = { left: false, right: false };
let currentStageIndex = 0;
let falls = 0;
let changingStage = false;
let gameFinished = false;
let finishConfirmed = false;
let stageChangeTimer = null;
let previousTime = performance.now();

// 게임 세계의 좌표를 무대 크기에 대한 %로 바꾸어 요소를 놓습니다.
function setRectangle(element, rectangle) {
  element.style.left = (rectangle.x / WORLD_WIDTH) * 100 + "%";
  element.style.top = (rectangle.y / WORLD_HEIGHT) * 100 + "%";
  element.style.width = (rectangle.width / WORLD_WIDTH) * 100 + "%";
  element.style.height = (rectangle.height / WORLD_HEIGHT) * 100 + "%";
}

function renderStage() {
  const stage = STAGES[currentStageIndex];
  platformLayer.replaceChildren();
  stage.platforms.forEach((platform) => {
    const block = document.createElement("div");
    block.className = "platform";
    setRectangle(block, platform);
    platformLayer.appendChild(block);
  });
  setRectangle(goal, stage.goal);
  stageNumber.textContent = currentStageIndex + 1;
}

// 공의 크기는 CSS가 정하고, JavaScript는 위치만 바꿉니다.
function renderBall() {
  ball.style.left = (ballState.x / WORLD_WIDTH) * 100 + "%";
  ball.style.top = (ballState.y / WORLD_HEIGHT) * 100 + "%";
}

function loadStage(stageIndex, message) {
  clearTimeout(stageChangeTimer);
  stageChangeTimer = null;
  currentStageIndex = stageIndex;
  const stage = STAGES[stageIndex];
  // 시작할 때마다 위로 뛰어오르며 출발합니다.
  Object.assign(ballState, { x: stage.start.x, y: stage.start.y, vx: 0, vy: JUMP_SPEED });
  changingStage = false;
  gameFinished = false;
  finishConfirmed = false;
  finishPanel.hidden = true;
  finishTitle.textContent = "두 스테이지 완성!";
  finishButton.textContent = "완료";
  status.textContent = message || "스테이지 " + (stageIndex + 1) + " 시작!";
  renderStage();
  renderBall();
}

function restartStageAfterFall() {
  falls += 1;
  fallCount.textContent = falls;
  loadStage(currentStageIndex, "떨어졌어요. 이 스테이지의 처음부터 다시 시작해요.");
}

// 두 사각형이 조금이라도 겹치면 true입니다. 변끼리 닿기만 하면 겹친 것이 아니에요.
function rectanglesOverlap(first, second) {
  return (
    first.x < second.x + second.width &&
    first.x + first.width > second.x &&
    first.y < second.y + second.height &&
    first.y + first.height > second.y
  );
}

// 공의 아랫면이 이번 움직임에서 발판 윗면을 지나갔는지 찾습니다.
// 양쪽 3만큼의 여유 덕분에 발판 모서리는 스치고 지나갈 수 있어요.
function findLandingPlatform(previousY, nextY) {
  const previousBottom = previousY + BALL_SIZE;
  const nextBottom = nextY + BALL_SIZE;
  return STAGES[currentStageIndex].platforms.find((platform) => {
    return (
      previousBottom <= platform.y + 3 &&
      nextBottom >= platform.y &&
      ballState.x + BALL_SIZE > platform.x + 3 &&
      ballState.x < platform.x + platform.width - 3
    );
  });
}

function moveBall(delta) {
  const previousY = ballState.y;
  const direction = (controls.right ? 1 : 0) - (controls.left ? 1 : 0);
  if (direction !== 0) {
    ballState.vx += direction * MOVE_ACCELERATION * delta;
  } else {
    ballState.vx *= MOVE_FRICTION ** delta;
  }
  ballState.vx = Math.max(-MAX_MOVE_SPEED, Math.min(MAX_MOVE_SPEED, ballState.vx));
  ballState.vy += GRAVITY * delta;
  ballState.x += ballState.vx * delta;
  ballState.y += ballState.vy * delta;

  // 벽에 닿으면 속도의 35%만 남겨 반대쪽으로 튕겨 나옵니다.
  if (ballState.x < 0) {
    ballState.x = 0;
    ballState.vx = Math.abs(ballState.vx) * 0.35;
  }
  if (ballState.x + BALL_SIZE > WORLD_WIDTH) {
    ballState.x = WORLD_WIDTH - BALL_SIZE;
    ballState.vx = -Math.abs(ballState.vx) * 0.35;
  }

  // 내려오는 중에만 착지를 확인하므로 올라갈 때는 발판을 통과해요.
  if (ballState.vy >= 0) {
    const platform = findLandingPlatform(previousY, ballState.y);
    if (platform) {
      ballState.y = platform.y - BALL_SIZE;
      ballState.vy = JUMP_SPEED;
    }
  }
}

function checkStageResult() {
  if (ballState.y > WORLD_HEIGHT + BALL_SIZE) {
    restartStageAfterFall();
    return;
  }
  const ballBox = { x: ballState.x, y: ballState.y, width: BALL_SIZE, height: BALL_SIZE };
  if (changingStage || gameFinished || !rectanglesOverlap(ballBox, STAGES[currentStageIndex].goal)) {
    return;
  }
  if (currentStageIndex < STAGES.length - 1) {
    changingStage = true;
    status.textContent =
      "스테이지 " + (currentStageIndex + 1) + " 성공! 잠시 후 스테이지 " + (currentStageIndex + 2) + "로 이동해요.";
    stageChangeTimer = setTimeout(() => {
      loadStage(currentStageIndex + 1);
    }, 700);
  } else {
    gameFinished = true;
    finishPanel.hidden = false;
    status.textContent = "스테이지 " + (currentStageIndex + 1) + "의 목표에 도착했어요. 완료 버튼을 눌러 보세요!";
  }
}

// 화면이 새로 그려질 때마다 불려서 공을 조금씩 움직입니다.
function gameLoop(currentTime) {
  // 흐른 시간을 1/60초 화면 수로 셉니다. 오래 멈췄어도 1.8화면까지만 움직여요.
  const delta = Math.min(Math.max((currentTime - previousTime) / 16.67, 0), 1.8);
  previousTime = currentTime;
  if (!changingStage && !gameFinished) {
    moveBall(delta);
    checkStageResult();
    renderBall();
  }
  requestAnimationFrame(gameLoop);
}

function setControl(direction, pressed) {
  controls[direction] = pressed;
  moveButtons.forEach((button) => {
    if (button.dataset.direction === direction) {
      button.classList.toggle("pressed", pressed);
    }
  });
}

function clearControls() {
  setControl("left", false);
  setControl("right", false);
}

moveButtons.forEach((button) => {
  const direction = button.dataset.direction;
  button.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    button.setPointerCapture(event.pointerId);
    setControl(direction, true);
    gameWorld.focus({ preventScroll: true });
  });
  ["pointerup", "pointercancel", "lostpointercapture"].forEach((type) => {
    button.addEventListener(type, () => setControl(direction, false));
  });
});

document.addEventListener("keydown", (event) => {
  if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
    event.preventDefault();
    setControl(event.key === "ArrowLeft" ? "left" : "right", true);
  }
});

document.addEventListener("keyup", (event) => {
  if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
    setControl(event.key === "ArrowLeft" ? "left" : "right", false);
  }
});

window.addEventListener("blur", clearControls);

restartButton.addEventListener("click", () => {
  loadStage(currentStageIndex, "현재 스테이지를 처음부터 다시 시작했어요.");
  gameWorld.focus();
});

finishButton.addEventListener("click", () => {
  if (!finishConfirmed) {
    finishConfirmed = true;
    finishTitle.textContent = "게임 완료!";
    finishButton.textContent = "처음부터 다시";
    status.textContent = "두 스테이지를 모두 완료했어요!";
    return;
  }
  falls = 0;
  fallCount.textContent = falls;
  loadStage(0);
});

loadStage(0);
requestAnimationFrame(gameLoop);`;
