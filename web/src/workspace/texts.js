// @ts-check
// The texts that scripts write into the workspace's buttons, badges and
// guidance lines. Korean only, like every text a script writes.
export const UI_TEXTS = Object.freeze({
  sidebar_collapse: '파일 메뉴 숨기기',
  sidebar_expand: '파일 메뉴 보기',
  preview_collapse: '미리보기 숨기기',
  preview_expand: '미리보기 보기',
  preview_guidance_browser:
    '웹페이지 안에서 결과를 빠르게 확인하는 미리보기입니다. 실제 localhost 테스트가 필요하면 데스크톱 앱에서 브라우저로 열기를 사용하세요.',
  preview_guidance_native:
    '데스크톱 앱 안에서 결과를 빠르게 확인하는 미리보기입니다. 실제 localhost 테스트는 브라우저로 열기를 사용하세요.',
  preview_guidance_browser_project:
    '이 브라우저 안에 저장한 프로젝트의 미리보기입니다. 원본 파일에는 자동 반영되지 않으며 localhost 테스트가 아닙니다.',
  new_project_location_web: '웹에서는 저장할 위치를 한 번 선택합니다.',
  new_project_location_native:
    '데스크톱 앱은 바탕화면의 오벨린 스쿨 프로젝트 폴더 안에 새 프로젝트 폴더를 자동으로 만듭니다.',
  new_project_location_browser:
    '오벨린 스쿨은 이 프로젝트를 현재 브라우저 안에 저장합니다. 완성한 뒤 ZIP으로 내려받아 따로 보관하세요.',
  edit_enable: '코드 수정 시작',
  edit_disable: '코드 수정 끝내기',
  editor_hide: '에디터 숨기기',
  editor_show: '에디터 보이기',
  save: '저장',
  sync_browser: '브라우저 모드 (직접 저장 안 됨)',
  sync_browser_saved: '브라우저 안에 저장됨',
  sync_browser_unsaved: '브라우저 저장 필요',
  sync_browser_saving: '브라우저에 저장 중...',
  sync_saved: '컴퓨터 파일에 저장 완료',
  sync_unsaved: '변경 사항 저장 필요',
  sync_saving: '파일 저장 중...',
  sync_error: '저장 실패 (권한 없음)',
  // The badge after a save that failed for another cause (storage/save-failure.js).
  sync_error_space: '저장 실패 (저장 공간 부족)',
  sync_error_gone: '저장 실패 (폴더 없음)',
  sync_error_read_only: '저장 실패 (읽기 전용)',
  sync_error_too_large: '저장 실패 (파일이 너무 큼)',
  sync_error_unknown: '저장 실패',
  sync_error_quota: '저장 실패 (저장 공간 부족)',
  sync_browser_readonly: '읽기 전용 (다른 탭에서 작업 중)',
  sync_ready: '코드 보호 및 서버 대기 중',
});

/**
 * @param {string} key
 * @returns {string}
 */
export function uiText(key) {
  return Object.hasOwn(UI_TEXTS, key) ? UI_TEXTS[key] : key;
}
