// Copying for the pupil: the clipboard first, within the pressing task; when
// it refuses, the copy command over the field that shows the text, or over a
// read-only field that is on the page only while it copies.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { copyText } from '../../src/site/clipboard.js';

// A field and document as the fallback sees them.
function fakeField(log) {
  return { focus: () => log.push('focus'), select: () => log.push('select') };
}

test('copying: the clipboard first, the selected field and the copy command when it refuses', async (t) => {
  const original = globalThis.document;
  t.after(() => {
    globalThis.document = original;
  });
  const cases = [
    { name: 'clipboard writes', clipboard: { writeText: async () => {} }, command: null, result: true, log: [] },
    {
      name: 'clipboard refuses, the command copies',
      clipboard: { writeText: async () => Promise.reject(new Error('NotAllowedError')) },
      command: () => true,
      result: true,
      log: ['focus', 'select', 'copy'],
    },
    {
      name: 'clipboard refuses, the command fails',
      clipboard: { writeText: async () => Promise.reject(new Error('NotAllowedError')) },
      command: () => false,
      result: false,
      log: ['focus', 'select', 'copy'],
    },
    {
      name: 'no clipboard at all, the command throws',
      clipboard: undefined,
      command: () => {
        throw new Error('unsupported');
      },
      result: false,
      log: ['focus', 'select', 'copy'],
    },
  ];
  for (const { name, clipboard, command, result, log: expected } of cases) {
    const log = [];
    globalThis.document = {
      execCommand: (which) => {
        log.push(which);
        return command();
      },
    };
    assert.equal(await copyText('글', fakeField(log), clipboard), result, name);
    assert.deepEqual(log, expected, name);
  }
});

test('the clipboard is asked before the copy yields, within the pressing task', () => {
  const calls = [];
  const pending = copyText('요청문', fakeField([]), { writeText: (text) => (calls.push(text), Promise.resolve()) });
  assert.deepEqual(calls, ['요청문']);
  return pending;
});

test('without a field of its own the text is copied through a hidden read-only field, removed afterwards', async (t) => {
  const original = globalThis.document;
  t.after(() => {
    globalThis.document = original;
  });
  for (const [name, command, result] of [
    ['the command copies', () => true, true],
    ['the command fails', () => false, false],
    [
      'the command throws',
      () => {
        throw new Error('unsupported');
      },
      false,
    ],
  ]) {
    const log = [];
    const onPage = new Set();
    let copied = null;
    globalThis.document = {
      createElement: (tag) => {
        const field = {
          tag,
          style: {},
          setAttribute: () => {},
          focus: () => log.push('focus'),
          select: () => log.push('select'),
          remove: () => (onPage.delete(field), log.push('remove')),
        };
        return field;
      },
      body: { append: (field) => (onPage.add(field), log.push('append')) },
      execCommand: (which) => {
        log.push(which);
        copied = [...onPage].map((f) => ({ tag: f.tag, value: f.value, readOnly: f.readOnly, position: f.style.position, opacity: f.style.opacity }));
        return command();
      },
    };
    const refusing = { writeText: () => Promise.reject(new Error('NotAllowedError')) };
    assert.equal(await copyText('오류 원문\n둘째 줄', null, refusing), result, name);
    assert.deepEqual(log, ['append', 'focus', 'select', 'copy', 'remove'], name);
    assert.deepEqual(copied, [{ tag: 'textarea', value: '오류 원문\n둘째 줄', readOnly: true, position: 'fixed', opacity: '0' }], name);
    assert.equal(onPage.size, 0, `${name}: nothing left on the page`);
  }
});
