// A failed save in the pupil's words: the cause from the program's message or
// the browser's error, the alert with it, and the badge's text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { saveAlertText, saveFailureCause } from '../../src/workspace/storage/save-failure.js';
import { syncBadgeLook } from '../../src/workspace/sync-badge.js';
import { UI_TEXTS } from '../../src/workspace/texts.js';

const ALERT = '파일을 컴퓨터의 프로젝트 폴더에 저장하지 못했습니다. 폴더 접근 권한이 유지되고 있는지 확인해 주세요.';

test('each cause a save can fail with, and its badge', () => {
  const cases = [
    // error, badge text or null for no cause, cause sentence start
    ['파일을 저장할 수 없습니다: No space left on device (os error 28)', '저장 실패 (저장 공간 부족)', '저장 공간이 가득'],
    ['파일을 저장할 수 없습니다: Disk quota exceeded (os error 122)', '저장 실패 (저장 공간 부족)', '저장 공간이 가득'],
    ['프로젝트 폴더를 찾을 수 없습니다.', '저장 실패 (폴더 없음)', '프로젝트 폴더가 옮겨졌거나'],
    ['폴더를 만들 수 없습니다: No such file or directory (os error 2)', '저장 실패 (폴더 없음)', '프로젝트 폴더가 옮겨졌거나'],
    ['파일을 저장할 수 없습니다: Read-only file system (os error 30)', '저장 실패 (읽기 전용)', '프로젝트 폴더가 읽기 전용'],
    ['파일을 저장할 수 없습니다: Permission denied (os error 13)', '저장 실패 (권한 없음)', '이 폴더에 파일을 쓸 권한'],
    ['파일을 저장할 수 없습니다: Operation not permitted (os error 1)', '저장 실패 (권한 없음)', '이 폴더에 파일을 쓸 권한'],
    ['파일을 저장할 수 없습니다: File too large (os error 27)', '저장 실패 (파일이 너무 큼)', '파일이 너무 커서'],
    [new DOMException('full', 'QuotaExceededError'), '저장 실패 (저장 공간 부족)', '저장 공간이 가득'],
    [new DOMException('gone', 'NotFoundError'), '저장 실패 (폴더 없음)', '프로젝트 폴더가 옮겨졌거나'],
    [new DOMException('no', 'NotAllowedError'), '저장 실패 (권한 없음)', '이 폴더에 파일을 쓸 권한'],
    [new Error('브라우저 저장소에 쓰지 못했습니다.', { cause: new DOMException('full', 'QuotaExceededError') }), '저장 실패 (저장 공간 부족)', '저장 공간이 가득'],
    // Causes the pupil cannot act on name none, and the badge blames nothing.
    ['파일을 저장할 수 없습니다: Is a directory (os error 21)', null, null],
    ['수업용 웹 파일만 만들거나 저장할 수 있습니다.', null, null],
    ['(os error 28) in the middle is not the code', null, null],
    [new Error('열린 프로젝트가 없습니다.'), null, null],
    [undefined, null, null],
  ];
  for (const [error, badge, cause] of cases) {
    const found = saveFailureCause(error);
    const name = String(error);
    if (badge === null) {
      assert.equal(found, null, name);
      assert.equal(saveAlertText(ALERT, error), ALERT, name);
      continue;
    }
    assert.equal(UI_TEXTS[found.badgeKey], badge, name);
    assert.ok(found.cause.startsWith(cause), name);
    assert.equal(saveAlertText(ALERT, error), `${ALERT}\n\n원인: ${found.cause}`, name);
  }
});

test('the badge shows an error cause only in the error state', () => {
  assert.deepEqual(syncBadgeLook('nativeFolder', 'error', 'sync_error_space').slice(0, 2), ['red', 'sync_error_space']);
  assert.deepEqual(syncBadgeLook('browserProject', 'error', 'sync_error_unknown').slice(0, 2), ['red', 'sync_error_unknown']);
  assert.deepEqual(syncBadgeLook('nativeFolder', 'error').slice(0, 2), ['red', 'sync_error']);
  assert.deepEqual(syncBadgeLook('nativeFolder', 'saved', 'sync_error_space').slice(0, 2), ['green', 'sync_saved']);
  assert.equal(syncBadgeLook('singleFile', 'error', 'sync_error_space')[1], 'sync_browser');
});
