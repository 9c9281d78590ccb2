// @ts-check
// The four project set-ups of the bounce lab, one per layout and ball style:
// the same game as one index.html or as index.html, style.css and script.js,
// with a ball drawn by CSS or a character picture from an images folder.
// Built once at start from the game texts (game.js); plain data only.
import { BALL_STYLES, gameBody, gameStylesheet, GAME_SCRIPT, IMAGE_PATH } from './game.js';

/** One index.html, or index.html, style.css and script.js. @typedef {'single' | 'split'} BounceLayout */
/** @typedef {import('./explain.js').BounceRole} BounceRole */
/** @typedef {import('./game.js').BallStyle} BallStyle */
/** A code file of a set-up, keyed by the role it holds (or 'html' for all three). @typedef {{ name: string, roleLabel: string, code: string }} BounceFile */
/** A row of the project tree. @typedef {{ branch: string, name: string, detail: string, depth: number }} TreeRow */
/**
 * One set-up: its texts, files and tree, and the stylesheet and script that a
 * split index.html links.
 * @typedef {object} BounceSetup
 * @property {BounceLayout} layout
 * @property {BallStyle} ballStyle
 * @property {string} runningLabel
 * @property {string} fileCount
 * @property {{ lead: string, rest: string }} summary
 * @property {string} note
 * @property {Partial<Record<BounceRole, BounceFile>>} files
 * @property {Record<BounceRole, string>} roleFiles
 * @property {TreeRow[]} tree
 * @property {string} stylesheet
 * @property {string} script
 */

/** @type {BounceLayout[]} */
export const LAYOUTS = ['single', 'split'];

export const TREE_ROOT = 'bounce-ball/';

const IMAGE_NOTE =
  '투명 PNG는 캐릭터의 모양을 보여 줍니다. HTML의 <img src="images/bounce-monster.png">가 그림을 불러오고, JavaScript는 이미지 요소의 left와 top을 바꾸며 30×30 사각형을 기준으로 발판·벽·목표 충돌을 계산합니다.';

const IMAGE_SUMMARY_REST = '과 images 폴더의 캐릭터 이미지가 함께 있어요.';

// Per layout, then per ball style where the two differ. A summary is an
// optional lead (shown in bold) and the rest of the sentence.
const SETUP_TEXTS = {
  single: {
    circle: {
      runningLabel: 'index.html 하나 · CSS 공 실행 중',
      fileCount: '코드 파일 1개 · 코드 역할 3개',
      summary: { lead: '', rest: 'index.html 한 파일 안에 세 가지 코드 역할이 함께 있어요.' },
      note: 'index.html의 기본 HTML 안에 <style>로 CSS, <script>로 JavaScript를 함께 넣었습니다.',
    },
    image: {
      runningLabel: 'index.html 하나 · 이미지 캐릭터 실행 중',
      fileCount: '코드 파일 1개 + 이미지 1개',
      summary: { lead: 'index.html', rest: IMAGE_SUMMARY_REST },
      note: IMAGE_NOTE,
    },
    files: { html: { name: 'index.html', roleLabel: 'HTML + CSS + JavaScript' } },
    roleFiles: { html: 'index.html', css: 'index.html의 <style>', js: 'index.html의 <script>' },
  },
  split: {
    circle: {
      runningLabel: '세 코드 파일 · CSS 공 실행 중',
      fileCount: '코드 파일 3개 · 역할별 분리',
      summary: { lead: '', rest: '세 파일이 한 가지 코드 역할씩 나누어 맡아요.' },
      note: 'index.html이 <link>로 style.css를, <script src>로 script.js를 연결합니다.',
    },
    image: {
      runningLabel: '세 코드 파일 · 이미지 캐릭터 실행 중',
      fileCount: '코드 파일 3개 + 이미지 1개',
      summary: { lead: '세 코드 파일', rest: IMAGE_SUMMARY_REST },
      note: IMAGE_NOTE,
    },
    files: {
      html: { name: 'index.html', roleLabel: 'HTML' },
      css: { name: 'style.css', roleLabel: 'CSS' },
      js: { name: 'script.js', roleLabel: 'JavaScript' },
    },
    roleFiles: { html: 'index.html', css: 'style.css', js: 'script.js' },
  },
};

export const ROLE_DETAILS = { html: 'HTML · 내용과 구조', css: 'CSS · 모양과 배치', js: 'JavaScript · 기능과 움직임' };

const HEAD_START = [
  '<!DOCTYPE html>',
  '<html lang="ko">',
  '<head>',
  '  <meta charset="UTF-8">',
  '  <meta name="viewport" content="width=device-width, initial-scale=1.0">',
  '  <title>바운스볼 놀이터</title>',
];

// Unlike the standard labs' files, the blank lines of an embedded stylesheet
// or script are indented too: the text is the one that runs, line by line.
/**
 * @param {string} text
 * @param {string} [blanks]
 * @returns {string}
 */
export function indentText(text, blanks = '    ') {
  return text
    .split('\n')
    .map((line) => blanks + line)
    .join('\n');
}

function singleIndex(ballStyle) {
  return [
    ...HEAD_START,
    '  <style>',
    indentText(gameStylesheet(ballStyle)),
    '  </style>',
    '</head>',
    '<body>',
    gameBody(ballStyle),
    '  <script>',
    indentText(GAME_SCRIPT),
    '  </script>',
    '</body>',
    '</html>',
  ].join('\n');
}

function splitIndex(ballStyle) {
  return [
    ...HEAD_START,
    '  <link rel="stylesheet" href="style.css">',
    '</head>',
    '<body>',
    gameBody(ballStyle),
    '  <script src="script.js"></script>',
    '</body>',
    '</html>',
  ].join('\n');
}

function treeRows(layout, ballStyle) {
  const codeRows = Object.values(SETUP_TEXTS[layout].files).map(({ name, roleLabel }) => ({
    branch: '├─',
    name,
    detail: roleLabel,
    depth: 1,
  }));
  if (ballStyle !== 'image') {
    codeRows.at(-1).branch = '└─';
    return codeRows;
  }
  return [
    ...codeRows,
    { branch: '└─', name: 'images/', detail: '이미지 폴더', depth: 1 },
    { branch: '└─', name: IMAGE_PATH.split('/').at(-1), detail: '예제용 원본 캐릭터', depth: 2 },
  ];
}

/**
 * @param {BounceLayout} layout
 * @param {BallStyle} ballStyle
 * @returns {BounceSetup}
 */
function buildSetup(layout, ballStyle) {
  const texts = SETUP_TEXTS[layout];
  const stylesheet = gameStylesheet(ballStyle);
  const code = {
    html: layout === 'single' ? singleIndex(ballStyle) : splitIndex(ballStyle),
    css: stylesheet,
    js: GAME_SCRIPT,
  };
  const files = Object.fromEntries(
    Object.entries(texts.files).map(([key, file]) => [key, { ...file, code: code[key] }]),
  );
  return {
    layout,
    ballStyle,
    ...texts[ballStyle],
    files,
    roleFiles: texts.roleFiles,
    tree: treeRows(layout, ballStyle),
    // The texts that a split index.html links; the frame gets them inline.
    stylesheet,
    script: GAME_SCRIPT,
  };
}

/**
 * @param {BounceLayout} layout
 * @param {BallStyle} ballStyle
 * @returns {string}
 */
export function setupKey(layout, ballStyle) {
  return `${layout}:${ballStyle}`;
}

// The four set-ups by setupKey.
/** @returns {Record<string, BounceSetup>} */
export function buildBounceSetups() {
  /** @type {Record<string, BounceSetup>} */
  const setups = {};
  for (const layout of LAYOUTS) {
    for (const ballStyle of BALL_STYLES) setups[setupKey(layout, ballStyle)] = buildSetup(layout, ballStyle);
  }
  return setups;
}

// An option's value as the lab keeps it: anything unknown is the first one.
/**
 * @param {unknown} value
 * @returns {BounceLayout}
 */
export function normalLayout(value) {
  return value === 'split' ? 'split' : 'single';
}

/**
 * @param {unknown} value
 * @returns {BallStyle}
 */
export function normalBallStyle(value) {
  return value === 'image' ? 'image' : 'circle';
}
