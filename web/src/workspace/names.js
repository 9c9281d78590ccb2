// @ts-check
// The page's name rules. The desktop app checks again on the native side;
// in the browser modes these are the only checks, so they mirror the native
// rules: the same ignored names and the same 21 web file types.
import { fileExtension } from './kinds.js';

// The ignored names that do not begin with '.' (every hidden name is ignored
// by its leading dot). "ovelin-native" is the folder of the desktop program's
// native sources and "cmakecache.txt" its build tool's cache file: the same two
// tool-chain entries as the native list.
export const IGNORED_NAMES = Object.freeze([
  'node_modules',
  'dist',
  'build',
  'target',
  'ovelin-native',
  'coverage',
  '__pycache__',
  'package-lock.json',
  'pnpm-lock.yaml',
  'yarn.lock',
  'cmakecache.txt',
]);

export const ALLOWED_WEB_EXTENSIONS = Object.freeze([
  'html', 'htm', 'css', 'js', 'mjs', 'json', 'txt', 'md',
  'png', 'jpg', 'jpeg', 'gif', 'svg', 'webp', 'ico',
  'mp3', 'wav', 'mp4', 'webm', 'woff', 'woff2',
]);

const IGNORED = new Set(IGNORED_NAMES);
const ALLOWED = new Set(ALLOWED_WEB_EXTENSIONS);

/**
 * @param {string} name
 * @returns {boolean}
 */
export function isIgnoredName(name) {
  const text = String(name);
  return text.startsWith('.') || IGNORED.has(text.toLowerCase());
}

/**
 * @param {string} path
 * @returns {boolean}
 */
export function isIgnoredPath(path) {
  return String(path).split('/').some(isIgnoredName);
}

/**
 * @param {string} path
 * @returns {boolean}
 */
export function isAllowedWebFile(path) {
  return ALLOWED.has(fileExtension(path));
}

export const PROJECT_NAME_MAX_LENGTH = 40;
const FORBIDDEN_FOLDER_CHARACTERS = /[<>:"/\\|?*\u0000-\u001f]/;
// Whole name, ASCII case ignored, alone or followed by '.' and anything.
const RESERVED_DEVICE_NAME = /^(?:con|prn|aux|nul|com[1-9]|lpt[1-9])(?:\.[\s\S]*)?$/i;

// The message of the first rule a new project's name breaks, or '' when the
// name is valid. Every rule looks at the trimmed name, which is also the name
// that a flow goes on with. The length counts UTF-16 code units.
/**
 * @param {string} name
 * @returns {string}
 */
export function checkProjectName(name) {
  const trimmed = String(name ?? '').trim();
  if (trimmed === '') return '프로젝트 이름을 적어 주세요.';
  if (trimmed.length > PROJECT_NAME_MAX_LENGTH) return '프로젝트 이름은 40글자보다 짧게 적어 주세요.';
  if (trimmed.startsWith('.')) return '점으로 시작하는 이름은 사용할 수 없습니다.';
  if (FORBIDDEN_FOLDER_CHARACTERS.test(trimmed)) return '폴더 이름에 사용할 수 없는 기호가 들어 있습니다.';
  if (/[. ]$/.test(trimmed)) return '이름 끝에는 점이나 빈칸을 넣을 수 없습니다.';
  if (RESERVED_DEVICE_NAME.test(trimmed)) return '컴퓨터에서 사용할 수 없는 폴더 이름입니다. 다른 이름을 적어 주세요.';
  return '';
}

// The message of the first rule a file name (to create or rename) breaks, or
// '' when it is valid. Only top-level names are supported.
/**
 * @param {string} name
 * @returns {string}
 */
export function checkFileName(name) {
  const text = String(name ?? '');
  if (text === '' || text !== text.trim()) return '파일 이름 앞뒤에 빈칸을 넣지 말아 주세요.';
  if (text.includes('/') || text.includes('\\')) {
    return '이번 기능은 프로젝트 폴더 바로 안의 파일 이름만 지원합니다. 예: index.html';
  }
  if (text === '.' || text.includes('..')) return '프로젝트 폴더 밖으로 나가는 이름은 사용할 수 없습니다.';
  if (isIgnoredName(text)) return '숨김 파일이나 시스템 폴더 이름은 사용할 수 없습니다.';
  if (!isAllowedWebFile(text)) {
    return '만들 수 있는 파일은 html, css, js, json, txt, md, 이미지, 소리, 영상 파일입니다.';
  }
  return '';
}

const koreanOrder = new Intl.Collator('ko');

// A sorted copy: the top-level index.html first, the rest in Korean order.
/**
 * @param {Iterable<string>} paths
 * @returns {string[]}
 */
export function sortFileNames(paths) {
  return [...paths].sort((a, b) => {
    if (a === b) return 0;
    if (a === 'index.html') return -1;
    if (b === 'index.html') return 1;
    return koreanOrder.compare(a, b);
  });
}
