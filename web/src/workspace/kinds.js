// @ts-check
// File kinds by extension. The extension is the text after the last '.' of
// the path, lowercased; a path without a '.' is its own extension, so a file
// named `png` counts as an image. Media files are held as Blobs and shown in
// the media viewer; every other file is text for the editor.
const IMAGE_EXTENSIONS = new Set(['png', 'jpg', 'jpeg', 'gif', 'svg', 'webp', 'ico']);
const AUDIO_EXTENSIONS = new Set(['mp3', 'wav']);
const VIDEO_EXTENSIONS = new Set(['mp4', 'webm']);
const FONT_EXTENSIONS = new Set(['woff', 'woff2']);

/**
 * @param {string} path
 * @returns {string}
 */
export function fileExtension(path) {
  const text = String(path);
  return text.slice(text.lastIndexOf('.') + 1).toLowerCase();
}

/**
 * @param {string} path
 * @returns {boolean}
 */
export function isImageFile(path) {
  return IMAGE_EXTENSIONS.has(fileExtension(path));
}

/**
 * @param {string} path
 * @returns {boolean}
 */
export function isAudioFile(path) {
  return AUDIO_EXTENSIONS.has(fileExtension(path));
}

/**
 * @param {string} path
 * @returns {boolean}
 */
export function isVideoFile(path) {
  return VIDEO_EXTENSIONS.has(fileExtension(path));
}

/**
 * @param {string} path
 * @returns {boolean}
 */
export function isFontFile(path) {
  return FONT_EXTENSIONS.has(fileExtension(path));
}

/**
 * @param {string} path
 * @returns {boolean}
 */
export function isMediaFile(path) {
  return isImageFile(path) || isAudioFile(path) || isVideoFile(path) || isFontFile(path);
}

// The short kind label of the file list.
/**
 * @param {string} path
 * @returns {string}
 */
export function fileKindLabel(path) {
  const ext = fileExtension(path);
  if (ext === 'html' || ext === 'htm') return 'HTML';
  if (ext === 'css') return 'CSS';
  if (ext === 'js' || ext === 'mjs') return 'JS';
  if (IMAGE_EXTENSIONS.has(ext)) return 'IMG';
  if (AUDIO_EXTENSIONS.has(ext)) return 'AUDIO';
  if (VIDEO_EXTENSIONS.has(ext)) return 'VIDEO';
  if (FONT_EXTENSIONS.has(ext)) return 'FONT';
  if (ext === 'json' || ext === 'txt' || ext === 'md') return ext.toUpperCase();
  return 'FILE';
}

// The extension as the pupil reads it, from the last '/'-segment: ".css", or
// "확장자 없음" when the name has no '.', or only one at its start or end.
/**
 * @param {string} path
 * @returns {string}
 */
export function extensionLabel(path) {
  const text = String(path);
  const name = text.slice(text.lastIndexOf('/') + 1);
  const dot = name.lastIndexOf('.');
  if (dot <= 0 || dot === name.length - 1) return '확장자 없음';
  return `.${name.slice(dot + 1).toLowerCase()}`;
}
