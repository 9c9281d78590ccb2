// The texts that the page tells failures apart by are kept twice: in the core
// (src/lib/failure_texts.h), whose commands reject with them, and on the page
// (native/failure-texts.js), which compares a rejection with them. A text
// reworded on one side alone would quietly turn the save-conflict question
// into a plain failure alert; these tests fail instead.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import * as pageTexts from '../../src/native/failure-texts.js';
import { isFileChanged, isNameTaken } from '../../src/workspace/storage/file-changes.js';
import { saveFailureCause } from '../../src/workspace/storage/save-failure.js';

const header = readFileSync(new URL('../../../src/lib/failure_texts.h', import.meta.url), 'utf8');
const LITERAL = /"((?:[^"\\]|\\.)*)"/g;

// The header's constants under their page names (kFileChangedOnDisk is
// FILE_CHANGED_ON_DISK), adjacent literals joined as the compiler joins them.
function coreTexts() {
  /** @type {Record<string, string>} */
  const texts = {};
  for (const [, name, literals] of header.matchAll(/constexpr std::string_view k(\w+) =((?:\s*"(?:[^"\\]|\\.)*")+);/g)) {
    const pageName = name.replace(/(?<=.)([A-Z])/g, '_$1').toUpperCase();
    texts[pageName] = [...literals.matchAll(LITERAL)].map((m) => JSON.parse(`"${m[1]}"`)).join('');
  }
  return texts;
}

test('each text of the core has its copy on the page, word for word, and no other', () => {
  const core = coreTexts();
  assert.equal(Object.keys(core).length, header.match(/\bconstexpr\b/g)?.length, 'every constant of the header is read');
  assert.deepEqual(Object.fromEntries(Object.entries(pageTexts)), core);
});

test('the page acts on each text in the core\'s words', () => {
  const core = coreTexts();
  assert.ok(isFileChanged(core.FILE_CHANGED_ON_DISK));
  assert.ok(isFileChanged(new Error(core.FILE_CHANGED_ON_DISK)), 'as the folder storage throws it');
  assert.ok(isNameTaken(core.NAME_TAKEN));
  assert.equal(saveFailureCause(core.FOLDER_NOT_FOUND)?.badgeKey, 'sync_error_gone');
  const withCode = `파일을 저장할 수 없습니다: No space left on device${core.OS_ERROR_CODE_BEFORE}28${core.OS_ERROR_CODE_AFTER}`;
  assert.equal(saveFailureCause(withCode)?.badgeKey, 'sync_error_space');
});
