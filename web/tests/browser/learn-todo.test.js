// The todo board lab: find mode chooses code and never touches the board, run
// mode adds, checks, deletes and clears, the board is kept in localStorage
// across a reload, and a browser that refuses to store it is told honestly.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openLessonPage, popoverOpened } from './learn-fixture.js';

const site = useSite();
const KEY = 'ovelin-today-board';

// The lesson page on the todo lab, its disclosure opened as a pupil does.
async function openTodoLab(options = {}) {
  const page = await openLessonPage(site, { ...options, hash: '#todo-board-example' });
  await page.click('#learn-example-details > summary');
  return page;
}

async function reopen(page) {
  await page.reload();
  await page.waitForSelector('#todo-code-lines .learn-code-line', { state: 'attached' });
  await page.click('#learn-example-details > summary');
}

function todoView(page) {
  return page.evaluate((key) => {
    const text = (selector) => document.querySelector(selector)?.textContent.trim() ?? null;
    const demo = document.querySelector('#todo-demo-page');
    return {
      mode: document.querySelector('#todo-demo-browser').classList.contains('run-mode') ? 'run' : 'inspect',
      targetLabel: text('#todo-preview-target-label'),
      selection: text('#todo-selected-element-name'),
      targets: [...demo.querySelectorAll('.selected-code-target')].map((node) => node.dataset.todoElement),
      section: document.querySelector('#todo-section-select').value,
      lines: [...document.querySelectorAll('#todo-code-lines .learn-code-line')].map((row) =>
        Number(row.querySelector('.learn-line-number').textContent),
      ),
      rows: [...demo.querySelectorAll('#todo-list li')].map((row) =>
        row.classList.contains('todo-empty')
          ? row.textContent
          : `${row.classList.contains('done') ? '✓' : '·'}${row.querySelector('span').textContent}`,
      ),
      counts: [text('#todo-remaining-count'), text('#todo-completed-count')],
      disabled: ['#todo-clear-completed', '#todo-clear-all'].map((id) => demo.querySelector(id).getAttribute('aria-disabled') === 'true'),
      readOnly: demo.querySelector('#todo-input').readOnly,
      message: text('#todo-message'),
      stored: (() => {
        try {
          return localStorage.getItem(key);
        } catch {
          return 'refused';
        }
      })(),
    };
  }, KEY);
}

const storedTexts = (view) => JSON.parse(view.stored).map((item) => [item.text, item.done]);

async function add(page, text, how = 'Enter') {
  await page.fill('#todo-input', text);
  if (how === 'Enter') await page.press('#todo-input', 'Enter');
  else await page.click('#todo-add-button');
}

test('find mode starts on the form and leaves the board alone, whatever is pressed', async () => {
  const page = await openTodoLab();
  let view = await todoView(page);
  assert.equal(view.mode, 'inspect');
  assert.equal(view.targetLabel, '코드 찾기 중');
  assert.equal(view.selection, '할 일 입력과 추가 버튼');
  assert.deepEqual(view.targets, ['form']);
  assert.equal(view.section, 'html-form');
  assert.deepEqual(view.lines, [178, 179, 180, 181, 182, 183, 184]);
  assert.deepEqual(view.rows, ['아직 적은 할 일이 없습니다.']);
  assert.deepEqual(view.counts, ['0개 남음', '완료 0개']);
  assert.deepEqual(view.disabled, [true, true]);
  assert.equal(view.readOnly, true);
  assert.equal(view.message, '기능 실행을 누르면 할 일을 직접 적어 볼 수 있습니다.');
  assert.equal(view.stored, null);

  // Typing goes nowhere and Enter adds nothing.
  await page.click('#todo-input');
  await page.keyboard.type('숙제');
  await page.keyboard.press('Enter');
  await page.click('#todo-add-button');
  await popoverOpened(page);
  view = await todoView(page);
  assert.deepEqual(view.rows, ['아직 적은 할 일이 없습니다.']);
  assert.equal(view.stored, null);
  assert.equal(
    await page.textContent('.learn-inspect-popover .learn-inspect-description'),
    '입력한 글을 할 일 배열과 localStorage에 저장하는 JavaScript를 보여 줍니다.',
  );

  // The save note is a part of its own inside the heading.
  await page.click('#todo-demo-page .todo-save-note');
  view = await todoView(page);
  assert.equal(view.selection, '이 브라우저에 자동 저장');
  assert.deepEqual(view.targets, ['storage']);
  assert.deepEqual(page.errors, []);
});

test('run mode adds, checks, deletes and clears finished items, and says so', async () => {
  const page = await openTodoLab();
  await page.click('[data-todo-preview-mode="run"]');
  let view = await todoView(page);
  assert.equal(view.targetLabel, '할 일 보드 실행 가능');
  assert.equal(view.selection, '할 일을 적고 완료 상태를 바꿔 보세요');
  assert.deepEqual(view.targets, []);
  assert.equal(view.readOnly, false);
  assert.equal(view.message, 'JavaScript가 새 할 일을 현재 브라우저에 저장했습니다.');

  await add(page, '   ');
  view = await todoView(page);
  assert.equal(view.message, '할 일을 먼저 적어 주세요.');
  assert.equal(view.stored, null);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'todo-input');

  await add(page, '  과학 숙제 끝내기  ');
  await add(page, '<b>청소</b> & 정리', 'button');
  view = await todoView(page);
  assert.deepEqual(view.rows, ['·과학 숙제 끝내기', '·<b>청소</b> & 정리']);
  assert.equal(await page.locator('#todo-list b').count(), 0, 'a text is never markup');
  assert.deepEqual(view.counts, ['2개 남음', '완료 0개']);
  assert.deepEqual(view.disabled, [true, false]);
  assert.equal(view.message, '할 일을 이 브라우저에 저장했습니다.');
  assert.equal(await page.inputValue('#todo-input'), '');
  assert.deepEqual(storedTexts(view), [['과학 숙제 끝내기', false], ['<b>청소</b> & 정리', false]]);
  assert.equal(
    await page.getAttribute('#todo-list li >> nth=0 >> input[type="checkbox"]', 'aria-label'),
    '과학 숙제 끝내기 완료 표시',
  );

  // A text set by script past the input's maxlength is cut to 50 units.
  await page.evaluate(() => {
    document.querySelector('#todo-input').value = 'ㄱ'.repeat(60);
  });
  await page.click('#todo-add-button');
  view = await todoView(page);
  assert.equal(JSON.parse(view.stored)[2].text, 'ㄱ'.repeat(50));

  await page.check('#todo-list li >> nth=0 >> input[type="checkbox"]');
  view = await todoView(page);
  assert.equal(view.message, '완료한 일로 표시했습니다.');
  assert.deepEqual(view.counts, ['2개 남음', '완료 1개']);
  assert.deepEqual(view.disabled, [false, false]);
  assert.equal(view.rows[0], '✓과학 숙제 끝내기');
  assert.equal(await page.evaluate(() => document.activeElement.closest('li')?.dataset.id), JSON.parse(view.stored)[0].id.toString());

  await page.uncheck('#todo-list li >> nth=0 >> input[type="checkbox"]');
  assert.equal((await todoView(page)).message, '다시 해야 할 일로 바꿨습니다.');
  await page.check('#todo-list li >> nth=0 >> input[type="checkbox"]');

  await page.click('#todo-list li >> nth=1 >> .todo-delete');
  view = await todoView(page);
  assert.equal(view.message, '할 일을 삭제했습니다.');
  assert.deepEqual(storedTexts(view), [['과학 숙제 끝내기', true], ['ㄱ'.repeat(50), false]]);

  await page.click('#todo-clear-completed');
  view = await todoView(page);
  assert.equal(view.message, '완료한 일을 지웠습니다.');
  assert.deepEqual(storedTexts(view), [['ㄱ'.repeat(50), false]]);
  assert.deepEqual(view.disabled, [true, false]);
  assert.deepEqual(page.errors, []);
});

test('the board is kept across a reload and shown in both modes', async () => {
  const page = await openTodoLab();
  await page.click('[data-todo-preview-mode="run"]');
  await add(page, '줄넘기 100번');
  await add(page, '일기 쓰기');
  await page.check('#todo-list li >> nth=1 >> input[type="checkbox"]');
  const before = await todoView(page);

  await reopen(page);
  let view = await todoView(page);
  assert.equal(view.mode, 'inspect');
  assert.deepEqual(view.rows, ['·줄넘기 100번', '✓일기 쓰기']);
  assert.deepEqual(view.counts, ['1개 남음', '완료 1개']);
  assert.equal(view.stored, before.stored, 'reading writes nothing back');

  // Find mode: a checkbox or the clean-up buttons change nothing and ask nothing.
  const dialogs = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    dialog.dismiss();
  });
  await page.click('#todo-list li >> nth=0 >> input[type="checkbox"]');
  await page.click('#todo-clear-all');
  view = await todoView(page);
  assert.deepEqual(view.rows, ['·줄넘기 100번', '✓일기 쓰기']);
  assert.equal(view.selection, '목록 정리 버튼');
  assert.deepEqual(dialogs, []);

  await page.click('[data-todo-preview-mode="run"]');
  assert.equal((await todoView(page)).message, '저장된 할 일을 불러왔습니다.');
  assert.deepEqual(page.errors, []);
});

test('"모두 지우기" asks first: cancel keeps the board, confirm empties it', async () => {
  const page = await openTodoLab();
  await page.click('[data-todo-preview-mode="run"]');
  await add(page, '가방 챙기기');
  const answers = ['dismiss', 'accept'];
  const questions = [];
  page.on('dialog', (dialog) => {
    questions.push([dialog.type(), dialog.message()]);
    dialog[answers.shift()]();
  });

  await page.click('#todo-clear-all');
  let view = await todoView(page);
  assert.equal(view.message, '모두 지우기를 취소했습니다.');
  assert.deepEqual(view.rows, ['·가방 챙기기']);
  assert.deepEqual(storedTexts(view), [['가방 챙기기', false]]);

  await page.click('#todo-clear-all');
  view = await todoView(page);
  assert.equal(view.message, '모든 할 일을 지웠습니다.');
  assert.deepEqual(view.rows, ['아직 적은 할 일이 없습니다.']);
  assert.deepEqual(view.disabled, [true, true]);
  assert.equal(view.stored, '[]');
  assert.deepEqual(questions, [['confirm', '모든 할 일을 지울까요?'], ['confirm', '모든 할 일을 지울까요?']]);
});

test('a stored board with repeated ids: each row acts on its own item', async () => {
  const page = await openTodoLab();
  await page.evaluate((key) => {
    localStorage.setItem(key, JSON.stringify([
      { id: 7, text: '첫째', done: false },
      { id: 7, text: '둘째', done: 'yes' },
      { id: 'x', text: '버림' },
    ]));
  }, KEY);
  await reopen(page);
  await page.click('[data-todo-preview-mode="run"]');
  assert.deepEqual((await todoView(page)).rows, ['·첫째', '✓둘째']);

  await page.click('#todo-list li >> nth=1 >> .todo-delete');
  const view = await todoView(page);
  assert.deepEqual(view.rows, ['·첫째']);
  assert.deepEqual(JSON.parse(view.stored), [{ id: 7, text: '첫째', done: false }]);
});

test('a browser that refuses to store the board is never told it was saved', async () => {
  const refusals = [
    [
      'setItem throws',
      () => {
        Storage.prototype.setItem = () => {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        };
      },
    ],
    [
      'storage is blocked',
      () => {
        Object.defineProperty(window, 'localStorage', {
          get() {
            throw new DOMException('Access is denied for this document.', 'SecurityError');
          },
        });
      },
    ],
  ];
  for (const [name, refuse] of refusals) {
    const page = await openTodoLab({ prepare: (p) => p.addInitScript(refuse) });
    await page.click('[data-todo-preview-mode="run"]');
    const notKept = '이 환경에서는 할 일을 브라우저에 저장할 수 없습니다. 페이지를 닫으면 목록이 사라집니다.';
    if (name === 'storage is blocked') assert.equal((await todoView(page)).message, notKept, name);

    await add(page, '물 마시기');
    let view = await todoView(page);
    assert.equal(view.message, '할 일은 추가했지만 이 환경에서는 브라우저에 저장할 수 없습니다.', name);
    assert.deepEqual(view.rows, ['·물 마시기'], `${name}: the board still works in the page`);

    await page.click('[data-todo-preview-mode="inspect"]');
    await page.click('[data-todo-preview-mode="run"]');
    view = await todoView(page);
    assert.equal(view.message, notKept, name);
    assert.deepEqual(page.errors, [], name);
    await page.context().close();
  }
});

test('the split layout moves the chosen part to its own files', async () => {
  const page = await openTodoLab();
  await page.click('[data-todo-layout="split"]');
  const view = await page.evaluate(() => ({
    tabs: [...document.querySelectorAll('#todo-file-tabs .learn-file-tab')].map((tab) => tab.textContent),
    tree: [...document.querySelectorAll('#todo-project-tree > div')].map((row) => row.textContent),
    description: document.querySelector('#todo-structure-description').textContent,
    badges: [...document.querySelectorAll('#todo-layer-list .learn-layer-file')].map((badge) => badge.textContent),
    lines: [...document.querySelectorAll('#todo-code-lines .learn-line-number')].map((n) => Number(n.textContent)),
  }));
  assert.deepEqual(view.tabs, ['index.html', 'style.css', 'script.js']);
  assert.deepEqual(view.tree, ['today-board/', '├─index.htmlHTML', '├─style.cssCSS', '└─script.jsJavaScript']);
  assert.equal(view.description, 'index.html, style.css, script.js가 화면, 꾸미기, 저장 기능을 나누어 맡습니다.');
  assert.deepEqual(view.badges, ['index.html', 'style.css', 'script.js', 'script.js']);
  assert.deepEqual(view.lines, [16, 17, 18, 19, 20, 21, 22]);
});
