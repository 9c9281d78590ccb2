// The todo board lab without a page: what a stored board reads back as, how
// texts are cut and ids chosen, storing, and the lesson files it teaches.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  BOARD_STORAGE_KEY,
  boardStorage,
  cutTodoText,
  newBoardItem,
  readBoardItems,
  writeBoardItems,
} from '../../src/learn/todo/board.js';
import { TODO_LESSON, TODO_SCRIPT_LINES } from '../../src/learn/todo/lesson.js';

// A storage that holds one stored text (null: nothing stored) and can be told
// to refuse reads or writes the way browsers do.
function fakeStorage(stored = null, { refuseRead = false, refuseWrite = false } = {}) {
  const values = new Map(stored === null ? [] : [[BOARD_STORAGE_KEY, stored]]);
  return {
    values,
    getItem(key) {
      if (refuseRead) throw new DOMException('The operation is insecure.', 'SecurityError');
      return values.has(key) ? values.get(key) : null;
    },
    setItem(key, value) {
      if (refuseWrite) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      values.set(key, String(value));
    },
  };
}

const FIFTY = 'a'.repeat(50);
const EMOJI = '\u{1F600}'; // two UTF-16 units

test('a stored board reads back cleaned', () => {
  const cases = [
    ['nothing stored', null, []],
    ['not JSON', '[{"id": 1,', []],
    ['JSON but not an array', '{"id": 1, "text": "숙제", "done": false}', []],
    ['an empty array', '[]', []],
    [
      'entries that are not objects are dropped',
      JSON.stringify([null, 3, 'text', [1], { id: 1, text: '숙제', done: false }]),
      [{ id: 1, text: '숙제', done: false }],
    ],
    ['an id given as text becomes the number', JSON.stringify([{ id: '17', text: '청소', done: false }]), [{ id: 17, text: '청소', done: false }]],
    [
      'an id that is no finite number drops the entry',
      JSON.stringify([{ id: 'soon', text: 'a' }, { text: 'b' }, { id: 'Infinity', text: 'c' }, { id: 2, text: 'd' }]),
      [{ id: 2, text: 'd', done: false }],
    ],
    [
      'an entry without a text string is dropped',
      JSON.stringify([{ id: 1 }, { id: 2, text: 5 }, { id: 3, text: '' }]),
      [{ id: 3, text: '', done: false }],
    ],
    [
      'done is true exactly when the stored value is truthy',
      JSON.stringify([
        { id: 1, text: 'a', done: 'yes' },
        { id: 2, text: 'b', done: 1 },
        { id: 3, text: 'c', done: '' },
        { id: 4, text: 'd', done: 0 },
        { id: 5, text: 'e' },
      ]),
      [
        { id: 1, text: 'a', done: true },
        { id: 2, text: 'b', done: true },
        { id: 3, text: 'c', done: false },
        { id: 4, text: 'd', done: false },
        { id: 5, text: 'e', done: false },
      ],
    ],
    ['a long text keeps its first 50 units', JSON.stringify([{ id: 1, text: `${FIFTY}b`, done: false }]), [{ id: 1, text: FIFTY, done: false }]],
    [
      'an emoji across the cut is left out whole',
      JSON.stringify([{ id: 1, text: `${'a'.repeat(49)}${EMOJI}`, done: false }]),
      [{ id: 1, text: 'a'.repeat(49), done: false }],
    ],
    [
      'duplicate ids become unique in stored order',
      JSON.stringify([
        { id: 5, text: 'a' },
        { id: 5, text: 'b' },
        { id: 6, text: 'c' },
        { id: '5', text: 'd' },
      ]),
      [
        { id: 5, text: 'a', done: false },
        { id: 6, text: 'b', done: false },
        { id: 7, text: 'c', done: false },
        { id: 8, text: 'd', done: false },
      ],
    ],
  ];
  for (const [name, stored, expected] of cases) {
    assert.deepEqual(readBoardItems(fakeStorage(stored)), expected, name);
  }
});

test('a browser that refuses storage gives an empty board', () => {
  assert.deepEqual(readBoardItems(null), []);
  assert.deepEqual(readBoardItems(fakeStorage('[{"id":1,"text":"a"}]', { refuseRead: true })), []);
  const blocked = {
    get localStorage() {
      throw new DOMException('Access is denied for this document.', 'SecurityError');
    },
  };
  assert.equal(boardStorage(blocked), null);
  assert.equal(boardStorage({}), null);
});

test('texts are cut at 50 UTF-16 units, never inside a surrogate pair', () => {
  const cases = [
    ['short', '숙제', '숙제'],
    ['exactly 50', FIFTY, FIFTY],
    ['51 units', `${FIFTY}x`, FIFTY],
    ['an emoji that ends at unit 50 stays', `${'a'.repeat(48)}${EMOJI}x`, `${'a'.repeat(48)}${EMOJI}`],
    ['an emoji over unit 50 goes whole', `${'a'.repeat(49)}${EMOJI}`, 'a'.repeat(49)],
    ['emoji only', EMOJI.repeat(30), EMOJI.repeat(25)],
  ];
  for (const [name, text, expected] of cases) {
    assert.equal(cutTodoText(text), expected, name);
    assert.ok(cutTodoText(text).length <= 50, name);
  }
});

test('a new item: blanks are refused, the text trimmed and cut, ids never repeat', () => {
  assert.equal(newBoardItem([], '   \t ', 1000), null);
  assert.deepEqual(newBoardItem([], `  ${FIFTY}tail  `, 1000), { id: 1000, text: FIFTY, done: false });

  // Two items in the same millisecond get t and t+1, and t+2 after that.
  const items = [];
  for (const text of ['하나', '둘', '셋']) items.push(newBoardItem(items, text, 1000));
  assert.deepEqual(items.map((item) => item.id), [1000, 1001, 1002]);
});

test('storing the board says whether the browser kept it', () => {
  const storage = fakeStorage();
  const items = [{ id: 1, text: '숙제', done: true }];
  assert.equal(writeBoardItems(storage, items), true);
  assert.deepEqual(JSON.parse(storage.values.get(BOARD_STORAGE_KEY)), items);
  assert.deepEqual(readBoardItems(storage), items);

  assert.equal(writeBoardItems(fakeStorage(null, { refuseWrite: true }), items), false);
  assert.equal(writeBoardItems(null, items), false);
});

// Section id to its first and last line, 1-based.
function lineSpans(file) {
  return Object.fromEntries([...file.ranges].map(([id, range]) => [id, [range[0] + 1, range.at(-1) + 1]]));
}

test('the lesson files: framing, order and lengths in both layouts', () => {
  const { single, split } = TODO_LESSON.layouts;
  assert.deepEqual(
    Object.values(split.files).map((file) => [file.name, file.lines.length]),
    [['index.html', 36], ['style.css', 161], ['script.js', 117]],
  );
  assert.equal(single.files.html.lines.length, 316);
  assert.deepEqual(lineSpans(split.files.html), {
    'html-setup': [1, 9],
    'html-heading': [10, 15],
    'html-form': [16, 22],
    'html-summary': [23, 26],
    'html-list': [27, 27],
    'html-actions': [28, 33],
    'html-finish': [34, 36],
  });
  assert.deepEqual(Object.keys(lineSpans(single.files.html)), [
    'html-setup', 'css-page', 'css-heading', 'css-form', 'css-list', 'css-completed', 'css-responsive',
    'html-body-start', 'html-heading', 'html-form', 'html-summary', 'html-list', 'html-actions',
    'html-script-start', 'js-elements', 'js-storage', 'js-render', 'js-add', 'js-update', 'js-clear', 'js-events',
    'html-finish',
  ]);
  const setup = (layout) => layout.files.html.sectionsById.get('html-setup');
  assert.equal(setup(split).lines.length, 9);
  assert.equal(setup(single).lines.length, 7);
  assert.equal(setup(single).lines[5], '  <title>오늘 할 일 보드</title>');
  assert.equal(single.files.html.sectionsById.get('html-body-start').title, '꾸미기 코드를 마치고 할 일 화면을 시작해요');
  assert.equal(split.description, 'index.html, style.css, script.js가 화면, 꾸미기, 저장 기능을 나누어 맡습니다.');

  // In one index.html the script is the same, four blanks further in.
  const js = single.files.html.lines.slice(196, 313);
  assert.deepEqual(js, TODO_SCRIPT_LINES.map((line) => (line === '' ? '' : `    ${line}`)));
});

test('the lesson script stores under the board key and asks before clearing everything', () => {
  const script = TODO_SCRIPT_LINES.join('\n');
  assert.ok(script.includes(`const STORAGE_KEY = "${BOARD_STORAGE_KEY}";`));
  for (const line of [
    '  tasks.push({ id: Date.now(), text, done: false });',
    '  if (!window.confirm("모든 할 일을 지울까요?")) return;',
    'form.addEventListener("submit", addTask);',
  ]) {
    assert.ok(TODO_SCRIPT_LINES.includes(line), line);
  }
  // Its lines parse as one script.
  assert.doesNotThrow(() => new Function(script));
});

test('every demo part points at sections that both layouts hold', () => {
  const { elements, layouts } = TODO_LESSON;
  assert.deepEqual(Object.keys(elements), ['page', 'heading', 'storage', 'form', 'summary', 'list', 'actions']);
  for (const [key, element] of Object.entries(elements)) {
    for (const layer of element.layers) {
      assert.equal(layer.sectionId.split('-')[0], layer.role, `${key}: ${layer.sectionId}`);
      assert.ok(layouts.single.files.html.ranges.has(layer.sectionId), `${key}: ${layer.sectionId} in index.html`);
      assert.ok(layouts.split.files[layer.role].ranges.has(layer.sectionId), `${key}: ${layer.sectionId} in its file`);
    }
  }
});
