// @ts-check
// The texts made of console entries: an entry's label and place in the
// panel, its line in "전체 복사", and the question for an AI chat with the
// code around the error. An entry is { id, type, message, errorType,
// filePath, lineNumber, columnNumber, locationReliable } (console/console.js).

const LANGUAGES = { js: 'javascript', css: 'css' };

const NO_CODE =
  '관련 코드는 자동으로 포함하지 않았습니다. 필요한 코드가 있다면 어떤 부분을 추가로 보내야 하는지 먼저 알려 주세요.';

export function entryLabel(entry) {
  if (entry.type === 'error') return entry.errorType;
  return entry.type === 'warn' ? '주의' : '출력';
}

// The place shown in the entry's header, or '' when nothing of it is known.
export function entryLocationText(entry) {
  if (!entry.filePath && !entry.lineNumber) return '';
  let text = entry.filePath || '파일 확인 필요';
  if (entry.lineNumber) {
    text += ` · ${entry.lineNumber}줄`;
    if (entry.columnNumber) text += ` ${entry.columnNumber}칸`;
  }
  if (!entry.locationReliable) text += ' · 원본 위치 확인 필요';
  return text;
}

// One line of the whole console's copy.
export function entryCopyLine(entry) {
  let place = '';
  if (entry.filePath) place = ` ${entry.filePath}${entry.lineNumber ? `:${entry.lineNumber}` : ''}`;
  return `[${entryLabel(entry)}]${place} ${entry.message}`;
}

function languageOf(path) {
  const name = path.slice(path.lastIndexOf('/') + 1);
  const dot = name.lastIndexOf('.');
  const extension = dot === -1 ? '' : name.slice(dot + 1).toLowerCase();
  return LANGUAGES[extension] || 'html';
}

// Up to three lines either side of a trusted error line, numbered and
// right-aligned to the widest number: { first, last, language, text }, or
// null when the entry's place is not trusted or its file holds no such line.
export function errorCodeSnippet(entry, files) {
  if (!entry.locationReliable || !entry.filePath || !entry.lineNumber) return null;
  const source = files[entry.filePath];
  if (typeof source !== 'string') return null;
  const lines = source.split('\n');
  // The file may have lost the line to an edit since the error.
  if (entry.lineNumber > lines.length) return null;
  const first = Math.max(1, entry.lineNumber - 3);
  const last = Math.min(lines.length, entry.lineNumber + 3);
  const width = String(last).length;
  const numbered = [];
  for (let number = first; number <= last; number++) {
    numbered.push(`${String(number).padStart(width)} | ${lines[number - 1]}`);
  }
  return { first, last, language: languageOf(entry.filePath), text: numbered.join('\n') };
}

// How the question names the preview the pupil ran.
export function previewEnvironment({ browserProject, desktopApp }) {
  if (browserProject) return '브라우저 안 미리보기';
  return desktopApp ? '데스크톱 앱 미리보기' : '웹 미리보기';
}

function placeText(entry) {
  if (entry.locationReliable) {
    const column = entry.columnNumber ? ` · ${entry.columnNumber}번째 칸` : '';
    return `${entry.filePath} · ${entry.lineNumber}번째 줄${column}`;
  }
  if (entry.filePath) return `${entry.filePath}로 보이지만 미리보기 방식 때문에 원본 줄은 다시 확인해야 함`;
  return '파일과 줄을 자동으로 확인하지 못함';
}

// The question for an AI chat. `context`: { projectName, environment,
// openFilePath, files }.
export function buildAiQuestion(entry, context) {
  const snippet = errorCodeSnippet(entry, context.files);
  const code = snippet
    ? [`관련 코드 (${snippet.first}~${snippet.last}줄):`, `\`\`\`${snippet.language}`, snippet.text, '```']
    : [NO_CODE];
  return [
    '오벨린 스쿨에서 웹페이지를 실행했을 때 아래 오류가 발생했습니다.',
    '',
    '초보자도 이해할 수 있게 다음 순서로 답해 주세요.',
    '1. 오류가 뜻하는 내용',
    '2. 먼저 확인할 파일과 코드 부분',
    '3. 필요한 경우 전체 코드를 다시 쓰지 말고 바꿀 부분만 전후로 비교',
    '',
    `프로젝트: ${context.projectName}`,
    `실행 환경: ${context.environment}`,
    `현재 열어 둔 파일: ${context.openFilePath || '없음'}`,
    `오류 종류: ${entry.errorType}`,
    `확인된 위치: ${placeText(entry)}`,
    '오류 원문:',
    entry.message,
    '',
    ...code,
  ].join('\n');
}
