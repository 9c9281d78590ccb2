// @ts-check
// How the bounce lab reads its code: which role each line plays, which lines
// matter most for a role (the `focus` scope), and what a clicked line does.
// Plain data and functions; nothing touches the page.
import { visibleLineIndices } from '../lines.js';

/** A role of the game's code, and the key of a file that holds only it. @typedef {'html' | 'css' | 'js'} BounceRole */

export const BOUNCE_ROLES = {
  html: {
    name: 'HTML · 내용과 구조',
    title: '게임 무대, 움직이는 대상, 조작 버튼과 완료 화면을 만들어요',
    description: 'HTML 태그로 게임에 필요한 화면 요소와 읽는 순서를 정합니다.',
    fallback: '이 줄은 화면에 놓을 요소나 HTML 문서의 구조를 정하는 부분입니다.',
  },
  css: {
    name: 'CSS · 모양과 화면 배치',
    title: '공 또는 이미지 캐릭터, 발판, 목표와 조작 버튼을 꾸며요',
    description: '선택자와 속성을 사용해 게임의 크기와 위치를 정하고 작은 화면에도 맞춥니다.',
    fallback: '이 줄은 선택한 화면 요소의 크기, 위치, 색 또는 배치를 정하는 부분입니다.',
  },
  js: {
    name: 'JavaScript · 게임 규칙과 움직임',
    title: '자동 점프, 좌우 조작, 충돌, 추락 복귀와 단계 이동을 처리해요',
    description:
      'JavaScript가 두 스테이지의 시작점·발판·목표 좌표를 읽습니다. 게임이 실행되는 동안 공이나 캐릭터의 위치와 속도를 반복해서 계산하고, 발판 착지·추락·목표 도착 여부를 판단합니다.',
    fallback:
      '이 JavaScript 줄은 현재 스테이지와 공의 위치 같은 값을 읽거나, 이동·충돌·단계 전환 중 하나를 실행합니다. 위 제목에서 이 줄과 연결된 기능을 확인하세요.',
  },
};

// A role as the lab keeps it: anything unknown is 'html'.
/**
 * @param {unknown} role
 * @returns {BounceRole}
 */
export function normalRole(role) {
  return typeof role === 'string' && Object.hasOwn(BOUNCE_ROLES, role) ? /** @type {BounceRole} */ (role) : 'html';
}

// A line is a key line of its role when it contains one of these texts.
export const KEY_SNIPPETS = {
  html: ['<div id="game-world"', 'id="ball"', 'data-direction="left"', 'data-direction="right"', 'id="finish-panel"'],
  css: ['.game-world {', 'aspect-ratio: 2 / 1;', '.platform {', '.ball {', 'object-fit: contain;', '.move-button {'],
  js: [
    'const GRAVITY = 0.43;',
    'const JUMP_SPEED = -9.4;',
    'function moveBall(',
    'ballState.vy = JUMP_SPEED;',
    'function checkStageResult(',
    'function gameLoop(',
    'requestAnimationFrame(gameLoop);',
    'document.addEventListener("keydown"',
  ],
};

// Lines shown for a role that has no key line in the file.
const FALLBACK_LINE_COUNT = 12;

// Lines of context on each side of a key line.
const FOCUS_CONTEXT = 1;

// The first entry whose text the clicked line contains explains it.
export const LINE_EXPLANATIONS = [
  {
    includes: 'src="images/bounce-monster.png"',
    title: 'images 폴더의 캐릭터 이미지를 게임에 놓아요',
    description:
      'src는 이미지 파일이 있는 자리를 알려 주고, alt는 그림이 보이지 않을 때 대신 읽어 주는 글입니다.',
  },
  {
    includes: 'object-fit: contain;',
    title: '캐릭터 이미지가 정해진 칸 안에 모두 보이게 해요',
    description: '투명 PNG의 비율을 지키면서 공과 같은 충돌 크기의 칸 안에 그림 전체를 맞춥니다.',
  },
  {
    includes: 'const BALL_SIZE = 30;',
    title: '공과 캐릭터가 함께 쓰는 판정 크기를 정해요',
    description:
      '그림의 투명한 부분은 따로 검사하지 않습니다. 같은 30×30 사각형으로 발판, 벽, 목표에 닿았는지 판단합니다.',
  },
  {
    includes: '<div id="game-world"',
    title: '공과 발판이 움직일 게임 무대를 만들어요',
    description: 'tabindex="0" 덕분에 무대를 한 번 누르면 키보드 방향키를 받을 수 있습니다.',
  },
  {
    includes: 'data-direction="left"',
    title: '화면을 눌러 왼쪽으로 움직이는 버튼이에요',
    description: 'data-direction 값이 JavaScript에게 어느 쪽 버튼인지 알려 줍니다.',
  },
  {
    includes: 'data-direction="right"',
    title: '화면을 눌러 오른쪽으로 움직이는 버튼이에요',
    description: '마우스나 손가락으로 누르고 있는 동안 계속 오른쪽으로 움직입니다.',
  },
  {
    includes: 'id="finish-panel"',
    title: '스테이지 2를 통과한 뒤 나타날 완료 화면이에요',
    description: '처음에는 hidden으로 숨겨 두고, 스테이지 2의 목표에 도착하면 JavaScript가 hidden을 없앱니다.',
  },
  {
    includes: '.game-world {',
    title: '게임 무대의 크기와 화면 비율을 정해요',
    description: 'aspect-ratio: 2 / 1 덕분에 창이 작아져도 무대의 가로세로 비율이 그대로 유지됩니다.',
  },
  {
    includes: '.platform {',
    title: '공이 착지할 발판의 공통 모양이에요',
    description: '발판마다 다른 위치와 길이는 JavaScript가 STAGES에서 읽어 정합니다.',
  },
  {
    includes: '.ball {',
    title: '움직이는 공의 크기, 색, 둥근 모양을 정해요',
    description: '공의 모양은 CSS가 정하고, JavaScript는 게임 중에 left와 top만 계속 바꿉니다.',
  },
  {
    includes: '.move-button {',
    title: '손가락으로 누르기 쉬운 좌우 조작 버튼을 만들어요',
    description: 'touch-action: none은 버튼을 누르는 동안 페이지가 스크롤되지 않게 막습니다.',
  },
  {
    includes: '.finish-panel {',
    title: '게임을 마쳤을 때 무대 위에 나타나는 완료 화면이에요',
    description: 'position: absolute와 inset: 0으로 게임 무대 전체를 덮습니다.',
  },
  {
    includes: 'const STAGES = [',
    title: '두 스테이지의 지도를 한곳에 모아요',
    description: '스테이지마다 시작 위치, 발판 목록, 목표를 데이터로 적어 두어 같은 규칙으로 여러 단계를 만듭니다.',
  },
  {
    includes: 'platforms: [',
    title: '현재 스테이지의 발판 좌표와 크기를 적어요',
    description: 'x와 y는 발판이 놓일 자리이고, width와 height는 발판의 크기입니다.',
  },
  {
    includes: 'goal: {',
    title: '목표 지점의 위치와 크기를 정해요',
    description: '30×30 공 사각형이 이 사각형과 겹치면 스테이지를 통과합니다.',
  },
  {
    includes: 'function loadStage(',
    title: '선택한 스테이지를 시작 모습으로 되돌려요',
    description: '공을 시작점에 놓고, 발판과 목표를 다시 만들고, 안내 문장을 바꿉니다.',
  },
  {
    includes: 'function restartStageAfterFall(',
    title: '공이 떨어지면 현재 스테이지 시작점으로 돌아가요',
    description: '추락 횟수를 하나 늘리고 같은 스테이지를 다시 불러옵니다.',
  },
  {
    includes: 'function findLandingPlatform(',
    title: '공 아래에 착지할 발판이 있는지 찾아요',
    description: '움직이기 전과 후의 공 아랫면을 발판 윗면과 비교합니다.',
  },
  {
    includes: 'function moveBall(',
    title: '중력과 좌우 입력으로 공의 다음 위치를 계산해요',
    description:
      '방향 입력은 가로 속도를, 중력은 세로 속도를 바꿉니다. 벽에 닿으면 밀려 나오고, 발판 윗면을 지나면 착지합니다.',
  },
  {
    includes: 'ballState.vy = JUMP_SPEED;',
    title: '발판에 닿은 공을 자동으로 다시 위로 튕겨요',
    description: '착지할 때마다 위쪽을 뜻하는 음수 점프 속도를 다시 넣으므로 점프 버튼이 필요 없습니다.',
  },
  {
    includes: 'function checkStageResult(',
    title: '추락했는지 또는 목표에 도착했는지 확인해요',
    description:
      '무대 아래로 떨어지면 스테이지를 다시 시작하고, 목표에 닿으면 스테이지 2로 가거나 완료 화면을 엽니다.',
  },
  {
    includes: 'currentStageIndex < STAGES.length - 1',
    title: '아직 다음 스테이지가 남았는지 확인해요',
    description: '남은 스테이지가 있으면 다음 스테이지를 불러오고, 마지막 스테이지라면 멈추고 완료 화면을 보여 줍니다.',
  },
  {
    includes: 'function gameLoop(',
    title: '게임 화면을 매 순간 새로 계산하고 그려요',
    description: 'requestAnimationFrame이 이 함수를 화면이 그려질 때마다 다시 불러 공이 부드럽게 움직입니다.',
  },
  {
    includes: 'button.addEventListener("pointerdown"',
    title: '화면의 좌우 버튼을 누르기 시작할 때를 기다려요',
    description: '누르는 순간 버튼의 data-direction을 읽고, 손을 떼거나 누르기가 취소되면 멈춥니다.',
  },
  {
    includes: 'document.addEventListener("keydown"',
    title: '키보드 방향키를 누르기 시작할 때를 기다려요',
    description: '방향키는 화면 버튼과 같은 값인 controls.left와 controls.right를 바꿉니다.',
  },
  {
    includes: 'finishButton.addEventListener("click"',
    title: '완료 버튼을 누른 뒤 완료 상태와 다시 시작을 처리해요',
    description:
      '처음 누르면 제목이 "게임 완료!", 버튼이 "처음부터 다시"로 바뀌고, 한 번 더 누르면 추락 횟수를 0으로 만들고 스테이지 1을 불러옵니다.',
  },
];

// With the character picture, `.ball {` styles an image instead of a circle.
const IMAGE_BALL_EXPLANATION = {
  includes: '.ball {',
  title: '움직이는 캐릭터 이미지의 크기와 표시 방법을 정해요',
  description:
    'img 요소에 class="ball"이 있어서 JavaScript는 이 그림을 공으로 찾고, 계산한 x와 y에 맞추어 left와 top을 옮깁니다.',
};

// The role of every line of one file. A file of its own role (style.css,
// script.js) is that role throughout; an index.html is CSS from its first
// <style> line to its first </style> line, JavaScript from <script> to
// </script> (both ends included), and HTML elsewhere.
/**
 * @param {BounceRole} fileKey
 * @param {string[]} lines
 * @returns {BounceRole[]}
 */
export function bounceLineRoles(fileKey, lines) {
  if (fileKey !== 'html') return lines.map(() => fileKey);
  const first = (tag) => lines.findIndex((line) => line.trim() === tag);
  /** @type {[BounceRole, number, number][]} */
  const ranges = [
    ['css', first('<style>'), first('</style>')],
    ['js', first('<script>'), first('</script>')],
  ];
  return lines.map((_, index) => {
    const range = ranges.find(([, start, end]) => start >= 0 && index >= start && index <= end);
    return range ? range[0] : 'html';
  });
}

/**
 * @param {BounceRole} fileKey
 * @param {string[]} lines
 * @param {number} index
 * @returns {BounceRole}
 */
export function bounceLineRole(fileKey, lines, index) {
  return bounceLineRoles(fileKey, lines)[index];
}

// The lines of `role` that the `focus` scope shows: its key lines (or, when
// it has none, its first lines) with one line of context on each side, kept
// to lines of that role.
/**
 * @param {BounceRole} fileKey
 * @param {string[]} lines
 * @param {BounceRole} role
 * @returns {number[]} 0-based line indices, ascending
 */
export function bounceFocusLines(fileKey, lines, role) {
  const roles = bounceLineRoles(fileKey, lines);
  const own = roles.flatMap((lineRole, index) => (lineRole === role ? [index] : []));
  const snippets = KEY_SNIPPETS[role] ?? [];
  let focus = own.filter((index) => snippets.some((snippet) => lines[index].includes(snippet)));
  if (focus.length === 0) focus = own.slice(0, FALLBACK_LINE_COUNT);
  return visibleLineIndices(lines.length, focus, 'focus', FOCUS_CONTEXT).filter((index) => roles[index] === role);
}

// The title and description of one clicked line.
/**
 * @param {string} text
 * @param {BounceRole} role
 * @param {import('./game.js').BallStyle} ballStyle
 * @returns {{ title: string, description: string }}
 */
export function bounceLineExplanation(text, role, ballStyle) {
  const entries = ballStyle === 'image' ? [IMAGE_BALL_EXPLANATION, ...LINE_EXPLANATIONS] : LINE_EXPLANATIONS;
  const entry = entries.find(({ includes }) => text.includes(includes));
  if (entry) return { title: entry.title, description: entry.description };
  const known = BOUNCE_ROLES[normalRole(role)];
  return { title: `${known.name}에 포함된 코드예요`, description: known.fallback };
}
