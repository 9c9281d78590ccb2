// @ts-check
// Names shown for folder paths that the desktop dialog and the native side
// hand back (Windows or POSIX separators alike).
/**
 * @param {string | null | undefined} path
 * @returns {string}
 */
export function folderDisplayName(path) {
  const parts = String(path ?? '').split(/[/\\]+/).filter(Boolean);
  return parts.length ? parts[parts.length - 1] : '프로젝트 폴더';
}
