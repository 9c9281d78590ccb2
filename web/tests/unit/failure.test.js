// Every rejection the page meets, as its kind and the text the pupil reads:
// the bridge's plain strings (the program's texts, its messages with the
// system's code, our transport's English), errors of our own, and the
// browser's DOMExceptions by name.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { failureOf, messageOf } from '../../src/native/failure.js';
import { FILE_CHANGED_ON_DISK, FOLDER_NOT_FOUND, NAME_TAKEN } from '../../src/native/failure-texts.js';

const HANGUL = /[\uac00-\ud7af]/;
const BRIDGE = '프로그램과 주고받던 내용이 중간에 끊겼습니다. 다시 해 보고, 그래도 안 되면 프로그램을 다시 시작해 주세요.';
const NOT_ALLOWED = '브라우저가 이 폴더나 저장 공간을 쓰도록 허락하지 않았습니다.';

test('each rejection, its kind and the pupil\'s text', () => {
  const cases = [
    // rejection, kind, text (the same as the rejection's own when undefined), system code
    [FILE_CHANGED_ON_DISK, 'fileChanged'],
    [new Error(FILE_CHANGED_ON_DISK), 'fileChanged', FILE_CHANGED_ON_DISK],
    [NAME_TAKEN, 'nameTaken'],
    [new Error(NAME_TAKEN), 'nameTaken', NAME_TAKEN],
    [FOLDER_NOT_FOUND, 'folderNotFound'],
    ['파일을 저장할 수 없습니다: No space left on device (os error 28)', 'osError', undefined, 28],
    ['브라우저를 열 수 없습니다: No such file or directory (os error 2)', 'osError', undefined, 2],
    ['(os error 28) in the middle is not the code', 'bridge', BRIDGE],
    ['파일을 저장할 수 없습니다 (os error 2x)', 'other'],
    ['데스크톱 앱에서만 사용할 수 있는 기능입니다.', 'other'],
    [new Error('열린 프로젝트가 없습니다.'), 'other', '열린 프로젝트가 없습니다.'],
    // The code editor's loader reports objects with a message.
    [{ message: 'Script error for "vs/editor/editor.main"' }, 'other', 'Script error for "vs/editor/editor.main"'],
    // Our transport's English, and the shell's, which the window tests read as it stands.
    ['the reply is gone', 'bridge', BRIDGE],
    ['the reply could not be fetched (404)', 'bridge', BRIDGE],
    ['the listing reply is damaged: no mark', 'bridge', BRIDGE],
    ['this page may not call the application', 'bridge', BRIDGE],
    ['command `read_everything` not found', 'bridge', BRIDGE],
    ['a dialog is already open', 'dialogOpen', '이미 열려 있는 선택 창이 있습니다. 그 창을 먼저 닫아 주세요.'],
    [new DOMException('The quota has been exceeded.', 'QuotaExceededError'), 'quota', '저장 공간이 가득 찼습니다.'],
    [new DOMException('A requested file or directory could not be found.', 'NotFoundError'), 'notFound',
      '파일이나 폴더를 찾을 수 없습니다. 다른 프로그램이 옮기거나 지웠을 수 있습니다.'],
    [new DOMException('The request is not allowed.', 'NotAllowedError'), 'notAllowed', NOT_ALLOWED],
    [new DOMException('It was determined that certain files are unsafe.', 'SecurityError'), 'notAllowed', NOT_ALLOWED],
    [new DOMException('The object can not be modified.', 'NoModificationAllowedError'), 'readOnly', '읽기 전용이라 바꿀 수 없습니다.'],
    [new DOMException('The path supplied exists, but was not an entry of requested type.', 'TypeMismatchError'), 'typeMismatch',
      '파일이 있어야 할 자리에 폴더가 있거나, 폴더가 있어야 할 자리에 파일이 있습니다.'],
    // A storage's own error around the browser's: the cause's kind, our text.
    [new Error('브라우저 저장소에 쓰지 못했습니다.', { cause: new DOMException('full', 'QuotaExceededError') }), 'quota',
      '브라우저 저장소에 쓰지 못했습니다.'],
    [new Error('폴더를 만들지 못했습니다.', { cause: 'x (os error 13)' }), 'osError', '폴더를 만들지 못했습니다.', 13],
    [new Error('폴더를 만들지 못했습니다.', { cause: new Error('no reason') }), 'other', '폴더를 만들지 못했습니다.'],
  ];
  for (const [rejection, kind, text = messageOf(rejection), osError] of cases) {
    const name = String(rejection);
    const expected = osError === undefined ? { kind, text } : { kind, text, osError };
    assert.deepEqual(failureOf(rejection), expected, name);
  }
});

test('no text of ours reaches the pupil as "Error: …" or in English', () => {
  const rejections = [
    new Error('파일 이름을 바꿀 수 없습니다.'),
    new TypeError('열린 프로젝트가 없습니다.'),
    'the reply is gone',
    'invalid options for "dialog.open": expected an object',
    '"dialog.save" is not allowed in the window "main"',
    new DOMException('The request is not allowed.', 'NotAllowedError'),
  ];
  for (const rejection of rejections) {
    const { text } = failureOf(rejection);
    assert.doesNotMatch(text, /Error:/, String(rejection));
    assert.match(text, HANGUL, String(rejection));
  }
});

test('the shell\'s English refusal that has a text of its own is the shell\'s word for word', () => {
  const shell = readFileSync(new URL('../../../src/shell/folder_dialog.cc', import.meta.url), 'utf8');
  assert.ok(shell.includes('reply->reject("a dialog is already open")'), 'src/shell/folder_dialog.cc still refuses a second picker so');
});
