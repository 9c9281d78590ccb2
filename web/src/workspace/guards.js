// @ts-check
// What keeps work from being lost by leaving the page, and the refusal of
// files dropped onto the page (a folder is opened from the home view).
import { state } from './state.js';

const LEAVE_TEXT = '수정된 코드가 아직 저장되지 않았습니다. 정말 나갈까요?';
const DROP_TEXT =
  '파일을 개별로 놓기보다 내 웹페이지 만들기 화면에서 [프로젝트 폴더 선택]을 눌러 폴더 전체를 열어 주세요.';

/**
 * @param {BeforeUnloadEvent} event
 */
export function guardUnload(event) {
  if (!state.hasUnsavedChanges) return undefined;
  event.preventDefault();
  event.returnValue = LEAVE_TEXT;
  return LEAVE_TEXT;
}

/**
 * @param {DragEvent} event
 */
export function refuseDrag(event) {
  event.preventDefault();
}

/**
 * @param {DragEvent} event
 */
export function refuseDrop(event) {
  event.preventDefault();
  if (event.dataTransfer?.files?.length) window.alert(DROP_TEXT);
}
