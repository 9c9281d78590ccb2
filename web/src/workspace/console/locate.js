// @ts-check
// Where an error of the previewed page comes from: its kind, read from the
// message, and the project file and line it points to, read from the
// address the frame reported.
//
// A line is trusted only when the frame's pages are the project's files
// served one by one (the desktop window's virtual server), or when the
// script that failed was named after its file by a page built in memory
// (preview/scripts.js), which keeps that file's lines. Any other line of a
// built page is the built page's own and belongs to no project file.

const ERROR_WORD = /\b[A-Za-z]+Error\b/;
const MARK = '/virtual-server/';

// The first word such as TypeError or a page's own MyError; the bare word
// Error names no kind.
export function detectErrorType(text) {
  const found = ERROR_WORD.exec(String(text ?? ''));
  return found ? found[0] : 'JavaScript 오류';
}

function lastSegment(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

// The two keys an address gives: its project-relative path, then its file
// name alone.
function addressKeys(address) {
  let path = decoded(address).split('#')[0].split('?')[0].replaceAll('\\', '/');
  const mark = path.lastIndexOf(MARK);
  if (mark !== -1) path = path.slice(mark + MARK.length);
  // A preview origin's root is the project's root: a page's root-relative
  // script is ovelin://preview-<hash>/js/app.js.
  else path = path.replace(/^ovelin:\/\/preview-[0-9a-f]+\//, '').replace(/^ovelin:\/\//, '').replace(/^\.\//, '');
  const whole = path.replace(/^\/+/, '');
  return [whole, lastSegment(whole)].filter(Boolean);
}

// The project path that the whole address (or else the reported file name)
// names, or ''. The address goes first: the file name is its last segment,
// which a file in the root folder could share. Only text files can hold a
// script's line; a name that more than one file could mean names none.
export function findProjectFileForError(fileName, source, files) {
  const candidates = Object.keys(files).filter((path) => typeof files[path] === 'string');
  const keys = [source, fileName].flatMap((address) => {
    const text = address == null ? '' : String(address);
    return text ? addressKeys(text) : [];
  });
  for (const key of keys) {
    if (candidates.includes(key)) return key;
    const matches = candidates.filter((path) => path.endsWith(`/${key}`) || lastSegment(path) === key);
    if (matches.length === 1) return matches[0];
  }
  return '';
}

// A reported line or column: a whole number, 0 when unknown.
function position(value) {
  const number = Math.trunc(Number(value));
  return Number.isFinite(number) && number > 0 ? number : 0;
}

// `linesMatchFiles`: the frame's pages are the project's files as they are
// (see the module comment).
export function locateError(fileName, source, line, column, files, linesMatchFiles) {
  const filePath = findProjectFileForError(fileName, source, files);
  const lineNumber = position(line);
  const columnNumber = position(column);
  const locationReliable =
    Boolean(filePath) && lineNumber > 0 && lineNumber <= files[filePath].split('\n').length && Boolean(linesMatchFiles);
  return { filePath, lineNumber, columnNumber, locationReliable };
}
