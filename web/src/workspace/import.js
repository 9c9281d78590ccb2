// @ts-check
// Importing a ZIP archive or chosen files as a new browser project, for
// browsers without folder access: what is read (archive/import-read.js), the name
// and the file list the pupil confirms, then the project opens and its
// record is written.
import { askConfirm } from './asking.js';
import { openNewBrowserProject } from './flows.js';
import { archiveSources, collectImport, fileSources } from './archive/import-read.js';
import { archiveBaseName, IMPORT_LIMITS, isZipFileName, leftOutReasonText, visibleName } from './archive/import-rules.js';
import { askProjectName, confirmFolderContents } from './modals.js';
import { loadJsZip } from './archive/archive.js';

const ZIP_UNREADABLE = 'ZIP 파일을 열지 못했습니다. 손상되지 않은 프로젝트 ZIP인지 확인해 주세요.';
const FILES_UNREADABLE = '선택한 파일을 읽지 못했습니다. 파일이 옮겨지거나 지워지지 않았는지 확인해 주세요.';
const NOTHING_FOUND = '오벨린 스쿨에서 열 수 있는 HTML, CSS, JavaScript 또는 이미지 파일을 찾지 못했습니다.';
const ADD_EMPTY_INDEX =
  '가져온 파일에 index.html이 없습니다. 미리보기를 시작할 수 있도록 내용이 없는 빈 index.html을 추가할까요?';

// Reads the choice into { folder, files, leftOut, baseName }, or null after telling
// the pupil why nothing can be imported.
/**
 * @param {File[]} chosen
 * @param {import('./archive/import-rules.js').ImportLimits} limits
 * @returns {Promise<{ folder: string, files: import('./storage/decode.js').ProjectFiles, originals: Record<string, import('./storage/file-bytes.js').OriginalBytes>, leftOut: import('./archive/import-rules.js').LeftOutName[], baseName: string } | null>}
 */
async function readChoice(chosen, limits) {
  const zip = chosen.length === 1 && isZipFileName(chosen[0].name);
  try {
    if (!zip) return { ...(await collectImport(fileSources(chosen), limits)), baseName: '' };
    const JSZip = await loadJsZip();
    const sources = await archiveSources(JSZip, chosen[0], limits);
    return { ...(await collectImport(sources, limits)), baseName: archiveBaseName(chosen[0].name) };
  } catch (error) {
    if (error?.importLimit) {
      console.warn('가져오기 제한:', error);
      window.alert(error.message);
    } else if (zip) {
      console.error('ZIP 프로젝트 읽기 실패:', error);
      window.alert(ZIP_UNREADABLE);
    } else {
      console.error('파일 가져오기 실패:', error);
      window.alert(FILES_UNREADABLE);
    }
    return null;
  }
}

// The file input's choice (a FileList or an array of Files). Nothing is
// stored until the pupil has named the project and accepted its files.
/**
 * @param {Iterable<File> | null | undefined} files
 * @param {import('./archive/import-rules.js').ImportLimits} [limits]
 * @returns {Promise<void>}
 */
export async function importProjectFiles(files, limits = IMPORT_LIMITS) {
  const chosen = [...(files || [])];
  if (chosen.length === 0) return;
  const read = await readChoice(chosen, limits);
  if (!read) return;
  const paths = Object.keys(read.files);
  if (paths.length === 0) {
    window.alert(NOTHING_FOUND);
    return;
  }
  const name = await askProjectName({
    title: '가져온 프로젝트 이름 정하기',
    description: '브라우저 안에서 구별할 프로젝트 이름입니다. 원래 파일이나 폴더 이름은 바뀌지 않습니다.',
    locationText: '이 브라우저 안의 작업 공간 · 원본 파일과 연결되지 않음',
    nextLabel: '파일 목록 확인',
    stepLabel: '파일 가져오기',
    defaultValue: read.folder || read.baseName || '가져온 프로젝트',
  });
  if (!name) return;
  const leftOut = read.leftOut.map((item) => ({ name: visibleName(item.name), reason: visibleName(leftOutReasonText(item)) }));
  if (!(await confirmFolderContents(name, paths, leftOut))) return;
  if (!('index.html' in read.files) && (await askConfirm(ADD_EMPTY_INDEX))) read.files['index.html'] = '';

  await openNewBrowserProject(name, read.files, read.originals);
}

// The import notice's file input: each choice is imported, then the value
// is cleared so that the same choice can be made again.
/** @param {HTMLInputElement | null} input */
export function connectImportInput(input) {
  input?.addEventListener('change', async () => {
    const files = [...input.files];
    input.value = '';
    await importProjectFiles(files);
  });
}
