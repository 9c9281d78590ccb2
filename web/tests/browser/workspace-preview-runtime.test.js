// What a page built for the browser preview has of a served page: links
// between the project's pages, fetch and XMLHttpRequest of project files
// (unsaved edits included), and a localStorage and sessionStorage of the
// project's own, in a frame that stays sandboxed with scripts only.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import {
  createProject,
  gotoWorkspace,
  openBrowserProject,
  openFileFromList,
  openWorkspace,
  previewFrame,
  startEditing,
  waitForEditor,
  waitForPreview,
} from './workspace-support.js';

const site = useSite();

// A small site of two pages, a data file and a todo list kept in
// localStorage; each page counts its shows in sessionStorage.
const FIXTURE = {
  'index.html':
    '<!doctype html>\n<html>\n<head>\n<title>홈</title>\n</head>\n<body>\n<h1>홈</h1>\n' +
    '<a id="about" href="about.html#team">소개</a>\n<ul id="todos"></ul>\n<script src="app.js"></script>\n</body>\n</html>\n',
  'about.html':
    '<!doctype html>\n<html>\n<head>\n<title>소개</title>\n</head>\n<body>\n<h1>소개</h1>\n' +
    '<a id="in-page" href="#team">팀</a>\n<a id="home" href="index.html">홈</a>\n<a id="gone" href="gone.html">없는 쪽</a>\n' +
    '<div style="height: 3000px"></div>\n<h2 id="team">팀</h2>\n</body>\n</html>\n',
  'app.js':
    'const todos = JSON.parse(localStorage.getItem("todos") || "[]");\n' +
    'for (const todo of todos) document.getElementById("todos").append(Object.assign(document.createElement("li"), { textContent: todo }));\n' +
    'window.addTodo = (todo) => { todos.push(todo); localStorage.setItem("todos", JSON.stringify(todos)); };\n' +
    'sessionStorage.shows = String(Number(sessionStorage.shows || 0) + 1);\n' +
    'document.body.dataset.shows = sessionStorage.shows;\n',
  'data.json': '{ "count": 1 }\n',
};

function showsHeading(text) {
  return document.readyState === 'complete' && document.querySelector('h1')?.textContent === text;
}

// A browser-storage project whose record is given the fixture's files, then
// opened again from the recent list.
function openBrowserFixture() {
  return openBrowserProject(site, '실행 확인', FIXTURE);
}

async function reopenProject(page) {
  await gotoWorkspace(page, site);
  await page.click('#recent-list .recent-open');
  await waitForEditor(page);
}

// Folder access answered with a directory of the origin-private file system
// that holds the fixture.
function folderPicker(files) {
  window.showDirectoryPicker = async () => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('site', { create: true });
    for (const [name, text] of Object.entries(files)) {
      const writable = await (await dir.getFileHandle(name, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    }
    return dir;
  };
}

async function openFolderFixture() {
  const page = await openWorkspace(site, { init: folderPicker, initArg: FIXTURE });
  await page.click('#web-start');
  await page.click('#modal-confirm');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  return page;
}

// Sets the open file's text whole, as an edit does: typed, the code editor
// would close brackets and quotes of its own.
async function setEditorText(page, text) {
  await waitForEditor(page);
  await page.evaluate((value) => {
    const area = document.querySelector('textarea.basic-code-editor');
    if (area) {
      area.value = value;
      area.dispatchEvent(new Event('input'));
    } else {
      window.monaco.editor.getEditors()[0].getModel().setValue(value);
    }
  }, text);
}

// Clicks a link of the page the frame shows, as the pupil would.
async function clickInPreview(page, selector) {
  const frame = await previewFrame(page);
  await frame.click(selector);
}

test('links between the project\'s pages show those pages in the preview, with no new history entry; others go as before', async () => {
  for (const open of [openBrowserFixture, openFolderFixture]) {
    const page = await open();
    await waitForPreview(page, showsHeading, '홈');
    const before = await page.evaluate(() => [history.length, location.href]);

    await clickInPreview(page, '#about');
    let frame = await waitForPreview(page, showsHeading, '소개');
    assert.equal(await page.inputValue('#preview-address'), '브라우저 미리보기: about.html');
    // Opened at its fragment, as a served page would be.
    await frame.waitForFunction(() => scrollY > 1000);
    // An in-page link stays in the page it is on.
    await frame.evaluate(() => {
      window.__kept = true;
      scrollTo(0, 0);
    });
    await clickInPreview(page, '#in-page');
    await frame.waitForFunction(() => scrollY > 1000);
    assert.equal(await frame.evaluate(() => window.__kept), true);

    await clickInPreview(page, '#home');
    frame = await waitForPreview(page, showsHeading, '홈');
    assert.equal(await frame.evaluate(() => document.title), '홈');
    assert.equal(await page.inputValue('#preview-address'), '브라우저 미리보기: index.html');

    await clickInPreview(page, '#about');
    await waitForPreview(page, showsHeading, '소개');
    await clickInPreview(page, '#gone');
    await waitForPreview(page, () => document.body?.innerText === '파일을 찾을 수 없습니다: gone.html');

    assert.deepEqual(await page.evaluate(() => [history.length, location.href]), before);
    assert.equal(await page.getAttribute('#preview-frame', 'sandbox'), 'allow-scripts allow-modals allow-forms');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

// Each request as the page makes it, and what it should get.
const REQUESTS = [
  {
    name: 'fetch of the edited file',
    run: async () => {
      const answer = await fetch('data.json');
      return [answer.status, answer.headers.get('content-type'), await answer.text()];
    },
    expected: [200, 'application/json; charset=utf-8', '{ "count": 2 }'],
  },
  {
    name: 'fetch of a Request, read as JSON',
    run: async () => {
      const answer = await fetch(new Request('./data.json'));
      return [answer.ok, (await answer.json()).count];
    },
    expected: [true, 2],
  },
  {
    name: 'XMLHttpRequest of the edited file',
    run: () =>
      new Promise((resolve) => {
        const request = new XMLHttpRequest();
        const states = [];
        request.onreadystatechange = () => states.push(request.readyState);
        request.open('GET', 'data.json');
        request.onload = () => resolve([request.status, request.getResponseHeader('Content-Type'), request.responseText, states.join('')]);
        request.send();
      }),
    expected: [200, 'application/json; charset=utf-8', '{ "count": 2 }', '1234'],
  },
  {
    name: 'XMLHttpRequest with a JSON response type',
    run: () =>
      new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.responseType = 'json';
        request.addEventListener('load', () => resolve([request.status, request.response.count]));
        request.open('GET', '/data.json');
        request.send();
      }),
    expected: [200, 2],
  },
  {
    name: 'fetch of a file that is not there',
    run: async () => {
      const answer = await fetch('missing.json');
      return [answer.status, answer.headers.get('content-type'), await answer.text()];
    },
    expected: [404, 'text/plain; charset=utf-8', '파일을 찾을 수 없습니다: missing.json'],
  },
  {
    name: 'XMLHttpRequest of a file that is not there',
    run: () =>
      new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.open('GET', 'missing.json');
        request.onload = () => resolve([request.status, request.statusText]);
        request.send();
      }),
    expected: [404, 'Not Found'],
  },
  {
    name: 'fetch HEAD of the edited file: its headers, no body',
    run: async () => {
      const answer = await fetch('data.json', { method: 'head' });
      return [answer.status, answer.headers.get('content-type'), await answer.text()];
    },
    expected: [200, 'application/json; charset=utf-8', ''],
  },
  {
    name: 'XMLHttpRequest HEAD of the edited file: its headers, no body',
    run: () =>
      new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.open('HEAD', 'data.json');
        request.onload = () => resolve([request.status, request.getResponseHeader('Content-Type'), request.responseText]);
        request.send();
      }),
    expected: [200, 'application/json; charset=utf-8', ''],
  },
  // Any other method goes to the site's own server, from the frame's opaque
  // origin, which the server does not allow: never to the project's files.
  {
    name: 'fetch POST of a project file is the browser\'s own',
    run: () => fetch('data.json', { method: 'POST', body: 'x' }).then((answer) => ['answered', answer.status], (error) => error.name),
    expected: 'TypeError',
  },
  {
    name: 'XMLHttpRequest PUT of a project file is the browser\'s own',
    run: () =>
      new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.open('PUT', 'data.json');
        request.onload = () => resolve(['answered', request.status, request.responseText]);
        request.onerror = () => resolve(['error', request.status]);
        request.send('x');
      }),
    expected: ['error', 0],
  },
  {
    name: 'fetch of another site is the browser\'s own',
    run: () => fetch('https://example.com/x.json').then(() => 'answered', (error) => error.name),
    expected: 'TypeError',
  },
];

test('fetch and XMLHttpRequest of project files are answered from the files in memory', async () => {
  const page = await openBrowserFixture();
  await openFileFromList(page, 'data.json');
  await (await waitForPreview(page, showsHeading, '홈')).evaluate(() => {
    window.__before = true;
  });
  await startEditing(page);
  await setEditorText(page, '{ "count": 2 }');
  // The edited file stays unsaved.
  assert.notEqual(await page.textContent('#btn-save-file'), '저장');
  // The render that follows the edit.
  const frame = await waitForPreview(page, () => !window.__before && document.readyState === 'complete' && document.querySelector('h1')?.textContent === '홈');
  for (const { name, run, expected } of REQUESTS) {
    assert.deepEqual(await frame.evaluate(run), expected, name);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The items of the preview's localStorage of the one project, as stored for
// later visits.
function storedTodos() {
  return new Promise((resolve) => {
    const open = indexedDB.open('OvelinSchoolPreviewStorage');
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('local')) return resolve(null);
      db.transaction('local').objectStore('local').getAll().onsuccess = (event) => {
        db.close();
        resolve(event.target.result[0]?.items.todos ?? null);
      };
    };
  });
}

async function waitFor(condition, failure) {
  const deadline = Date.now() + 30_000;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(failure);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function listShown(todos) {
  const list = document.getElementById('todos');
  return document.readyState === 'complete' && list !== null && [...list.children].map((item) => item.textContent).join(',') === todos;
}

test('a list kept in localStorage outlives a render and a reload of the workspace; sessionStorage outlives renders', async () => {
  const page = await openBrowserFixture();
  let frame = await waitForPreview(page, listShown, '');
  assert.equal(await frame.evaluate(() => document.body.dataset.shows), '1');
  await frame.evaluate(() => {
    window.addTodo('우유');
    window.addTodo('빵');
    // A key like any other, though it names a property of every object.
    localStorage.setItem('__proto__', '그대로');
  });

  // An edit builds the frame anew.
  await startEditing(page);
  await setEditorText(page, FIXTURE['index.html'].replace('<h1>홈</h1>', '<h1>우리 집</h1>'));
  frame = await waitForPreview(page, (todos) => document.readyState === 'complete' && document.querySelector('h1')?.textContent === '우리 집'
    && [...document.getElementById('todos').children].map((item) => item.textContent).join(',') === todos, '우유,빵');
  assert.deepEqual(await frame.evaluate(() => [document.body.dataset.shows, localStorage.getItem('__proto__')]), ['2', '그대로']);

  // Another page of the project shares the storage.
  await frame.evaluate(() => {
    localStorage.removeItem('todos');
    localStorage.setItem('todos', JSON.stringify(['달걀']));
  });
  await clickInPreview(page, '#about');
  frame = await waitForPreview(page, showsHeading, '소개');
  assert.equal(await frame.evaluate(() => localStorage.getItem('todos')), '["달걀"]');

  await waitFor(async () => (await page.evaluate(storedTodos)) === '["달걀"]', 'the list was never stored');

  // The edit is autosaved, so the reload asks nothing.
  await page.waitForFunction(() => document.getElementById('btn-save-file').disabled);
  await reopenProject(page);
  frame = await waitForPreview(page, listShown, '달걀');
  // The tab's sessionStorage kept the count of shows too.
  assert.equal(await frame.evaluate(() => document.body.dataset.shows), '3');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Each use of the page's storage, and what it gives.
const STORAGE_USES = [
  ['properties are items', () => { localStorage.clear(); localStorage.a = 1; localStorage.setItem('b', '2'); return [localStorage.getItem('a'), localStorage.b, Object.keys(localStorage), localStorage.length]; }, ['1', '2', ['a', 'b'], 2]],
  ['delete, key() and in', () => { localStorage.clear(); localStorage.a = 'x'; const first = localStorage.key(0); delete localStorage.a; return [first, localStorage.key(0), 'a' in localStorage, localStorage.getItem('a')]; }, ['a', null, false, null]],
  ['a method\'s name stays a method', () => { localStorage.clear(); localStorage.setItem('getItem', 'v'); return [typeof localStorage.getItem, localStorage.getItem('getItem')]; }, ['function', 'v']],
  ['a Storage to the page', () => [sessionStorage.clear(), localStorage instanceof Storage, Object.prototype.toString.call(sessionStorage), JSON.stringify(Object.assign(sessionStorage, { k: 'v' }))], [undefined, true, '[object Storage]', '{"k":"v"}']],
  ['past the limit', () => { try { localStorage.setItem('big', 'x'.repeat(6 * 1024 * 1024)); return 'kept'; } catch (error) { return [error.name, localStorage.getItem('big')]; } }, ['QuotaExceededError', null]],
];

test('the preview\'s storage answers as the Storage interface does', async () => {
  const page = await openBrowserFixture();
  const frame = await waitForPreview(page, showsHeading, '홈');
  for (const [name, use, expected] of STORAGE_USES) assert.deepEqual(await frame.evaluate(use), expected, name);
  await page.context().close();
});

// The pupil's page inside the large preview's tab, once it shows `check`.
async function waitForTab(tab, check, arg) {
  const deadline = Date.now() + 30_000;
  let last = 'no frame';
  for (;;) {
    const inner = tab.frames().find((frame) => frame !== tab.mainFrame());
    if (inner) {
      try {
        if (await inner.evaluate(check, arg)) return inner;
        last = await inner.evaluate(() => document.body?.innerText.slice(0, 300));
      } catch (error) {
        last = String(error);
      }
    }
    if (Date.now() > deadline) throw new Error(`the large preview never showed what was expected; it showed ${last}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The browser fixture open (and `prepare`d), its large preview's tab, and
// the pupil's page in that tab once it shows the home page.
async function openLargeFixture(prepare = async () => {}) {
  const page = await openBrowserFixture();
  await waitForPreview(page, listShown, '');
  await prepare(page);
  const [tab] = await Promise.all([page.context().waitForEvent('page'), page.click('#btn-open-tab')]);
  await tab.waitForLoadState();
  return { page, tab, inner: await waitForTab(tab, listShown, '') };
}

test('a link of the large preview\'s page shows the project\'s page in the tab, with no new history entry', async () => {
  const { page, tab, inner: home } = await openLargeFixture();
  const before = await tab.evaluate(() => history.length);
  await home.click('#about');
  const inner = await waitForTab(tab, showsHeading, '소개');
  // Opened at its fragment, as a served page would be.
  await inner.waitForFunction(() => scrollY > 1000);
  await inner.click('#home');
  await (await waitForTab(tab, showsHeading, '홈')).click('#about');
  await (await waitForTab(tab, showsHeading, '소개')).click('#gone');
  await waitForTab(tab, () => document.body?.innerText === '파일을 찾을 수 없습니다: gone.html');
  assert.equal(await tab.evaluate(() => history.length), before);
  assert.equal(await tab.getAttribute('iframe', 'sandbox'), 'allow-scripts allow-modals allow-forms');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('fetch and XMLHttpRequest of the large preview\'s page are answered from the project\'s files, unsaved edits included', async () => {
  const { page, inner } = await openLargeFixture(async (page) => {
    await openFileFromList(page, 'data.json');
    await (await waitForPreview(page, showsHeading, '홈')).evaluate(() => {
      window.__before = true;
    });
    await startEditing(page);
    await setEditorText(page, '{ "count": 2 }');
    await waitForPreview(page, () => !window.__before && document.readyState === 'complete' && document.querySelector('h1')?.textContent === '홈');
  });
  for (const { name, run, expected } of REQUESTS) assert.deepEqual(await inner.evaluate(run), expected, name);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a localStorage write in the large preview is read by the workspace\'s preview after a render, and by the tab\'s next page', async () => {
  const { page, tab, inner } = await openLargeFixture();
  await inner.evaluate(() => window.addTodo('크게 본 할 일'));
  await startEditing(page);
  await setEditorText(page, FIXTURE['index.html'].replace('<h1>홈</h1>', '<h1>우리 집</h1>'));
  await waitForPreview(page, (todos) => document.readyState === 'complete' && document.querySelector('h1')?.textContent === '우리 집'
    && [...document.getElementById('todos').children].map((item) => item.textContent).join(',') === todos, '크게 본 할 일');
  await inner.click('#about');
  const about = await waitForTab(tab, showsHeading, '소개');
  assert.equal(await about.evaluate(() => localStorage.getItem('todos')), '["크게 본 할 일"]');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A page that shows what its storage holds under one key.
const STORAGE_KEY_PAGE =
  '<!doctype html>\n<p id="kept"></p>\n<script>\n' +
  'document.getElementById("kept").textContent = JSON.stringify([localStorage.getItem("shared"), sessionStorage.getItem("shared")]);\n</script>\n';

function keptShown(kept) {
  return document.getElementById('kept')?.textContent === kept;
}

test('what one browser project\'s page stores is not seen by another project\'s page, and is still there for the first', async () => {
  const page = await openBrowserProject(site, '첫째 프로젝트', { 'index.html': STORAGE_KEY_PAGE });
  let frame = await waitForPreview(page, keptShown, '[null,null]');
  await frame.evaluate(() => {
    localStorage.setItem('shared', '첫째의 값');
    sessionStorage.setItem('shared', '첫째의 세션');
  });
  await page.click('#btn-back-home');
  await createProject(page, '둘째 프로젝트');
  await startEditing(page);
  await setEditorText(page, STORAGE_KEY_PAGE);
  await waitForPreview(page, keptShown, '[null,null]');

  await page.click('#btn-back-home');
  await page.click('#recent-list .recent-card:has-text("첫째 프로젝트") .recent-open');
  await waitForEditor(page);
  await waitForPreview(page, keptShown, '["첫째의 값","첫째의 세션"]');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
