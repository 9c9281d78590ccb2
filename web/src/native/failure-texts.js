// @ts-check
// The program's texts that the page tells failures apart by. A desktop command
// rejects with the pupil's message and nothing else, so a failure that gets
// its own answer is known by its words (failure.js gives it its kind). Each
// text is the copy of a constant of src/lib/failure_texts.h under the same
// name (kFileChangedOnDisk is FILE_CHANGED_ON_DISK), and
// tests/unit/failure-texts.test.js fails while the two differ: reword both
// together, and give a new text its constant there.

export const FILE_CHANGED_ON_DISK =
  '다른 프로그램이 컴퓨터의 파일을 바꾸었거나 지웠습니다. 이 파일을 마지막으로 열거나 저장한 뒤로 내용이 달라졌습니다.';
export const NAME_TAKEN = '이미 같은 이름의 파일이 있습니다.';
export const FOLDER_NOT_FOUND = '프로젝트 폴더를 찾을 수 없습니다.';
// What frames the system's code at the end of a message that carries one.
export const OS_ERROR_CODE_BEFORE = ' (os error ';
export const OS_ERROR_CODE_AFTER = ')';
