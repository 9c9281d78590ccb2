// The live preview of the workspace page in Chromium: a small project of four
// files (page, stylesheet with a url(), script, picture) built in memory for a
// browser-storage project and a folder project, the switch, hot stylesheets,
// renders that overtake each other, the size controls and the large preview.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import {
  openBrowserProject,
  openFileFromList,
  openWorkspace,
  previewFrame,
  startEditing,
  typeInEditor,
  waitForDialogs,
  waitForEditor,
  waitForPreview,
} from './workspace-support.js';

const site = useSite();

// A 2 x 1 PNG, red and blue.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==',
  'base64',
);

const FIXTURE = {
  'index.html':
    '<!doctype html>\n<html>\n<head>\n<link rel="stylesheet" href="css/site.css">\n<link rel="stylesheet" href="style.css">\n' +
    '</head>\n<body>\n<h1>안녕</h1>\n' +
    '<img id="pic" src="img/a.png" alt="">\n<img id="away" src="../../x.png" alt="">\n' +
    '<script src="js/app.js" defer integrity="sha384-x"></script>\n</body>\n</html>\n',
  'css/site.css': 'h1 { color: rgb(255, 0, 0); }\nbody { background-image: url(../img/a.png); }\n',
  'style.css': 'h1 { font-size: 20px; }\n',
  // What the page sees of itself, as a page of its own would.
  'js/app.js':
    'document.body.dataset.ran = "yes"; const closing = "</script>";\n' +
    'document.body.dataset.seen = [location.href, document.currentScript.dataset.ovelinSource, document.readyState].join(" ");\n' +
    'addEventListener("DOMContentLoaded", () => (document.body.dataset.events = "dom"));\n' +
    'addEventListener("load", () => (document.body.dataset.events += " load"));\n',
  // Linked by no page.
  'extra.css': 'h1 { color: rgb(0, 0, 255); }\n',
};

function fixtureLoaded() {
  const pic = document.getElementById('pic');
  return document.body?.dataset.events === 'dom load' && pic?.complete && pic.naturalWidth === 2;
}

async function checkFixturePreview(page) {
  const frame = await waitForPreview(page, fixtureLoaded);
  const seen = await frame.evaluate(() => ({
    colour: getComputedStyle(document.querySelector('h1')).color,
    size: getComputedStyle(document.querySelector('h1')).fontSize,
    background: getComputedStyle(document.body).backgroundImage.slice(0, 15),
    picture: [/ src="blob:null\//.test(document.getElementById('pic').outerHTML), new URL(document.getElementById('pic').src).pathname.split('/').slice(-2).join('/'), document.getElementById('pic').getAttribute('src')],
    seen: document.body.dataset.seen,
    firstScript: document.scripts[0].id,
    sources: [...document.querySelectorAll('[data-ovelin-source]')].map((e) => `${e.tagName}:${e.dataset.ovelinSource}`),
    script: document.querySelector('script[data-ovelin-source]').outerHTML,
    away: document.getElementById('away').getAttribute('src'),
    mode: document.compatMode,
    bridges: [...document.querySelectorAll('script[id^="ovelin-"]')].map((e) => e.id),
  }));
  assert.equal(seen.colour, 'rgb(255, 0, 0)');
  assert.equal(seen.size, '20px');
  // The pictures have addresses of the frame's own (its origin is opaque).
  assert.equal(seen.background, 'url("blob:null/');
  // ... which the page reads back as it wrote them, as served.
  assert.deepEqual(seen.picture, [true, 'img/a.png', 'img/a.png']);
  // Deferred: it runs once the page is parsed, as a served one does.
  // The loader's own address: a frame of the workspace's document would give about:srcdoc.
  assert.match(seen.seen, /^data:text\/html;charset=utf-8,\S+ js\/app\.js interactive$/);
  assert.equal(seen.firstScript, 'ovelin-console-bridge', 'the bridges run before any script of the page');
  assert.deepEqual(seen.sources, ['STYLE:css/site.css', 'STYLE:style.css', 'SCRIPT:js/app.js']);
  assert.match(seen.script, /^<script defer="" data-ovelin-source="js\/app.js" src="data:text\/javascript;charset=utf-8,document.body/);
  assert.ok(decodeURIComponent(seen.script).includes('const closing = "</script>";'), 'a closing tag inside the script is kept inside it');
  assert.equal(seen.away, '../../x.png', 'a picture outside the project is left as written');
  assert.equal(seen.mode, 'CSS1Compat', 'the page stays in standards mode');
  assert.deepEqual(seen.bridges, ['ovelin-console-bridge', 'ovelin-hot-css-bridge']);
  assert.equal(await page.getAttribute('#preview-frame', 'sandbox'), 'allow-scripts allow-modals allow-forms');
  return frame;
}

// Folder access answered with a directory of the origin-private file system.
function folderPicker() {
  window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('site', { create: true });
  window.__write = async (path, content) => {
    let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('site', { create: true });
    const segments = path.split('/');
    for (const segment of segments.slice(0, -1)) dir = await dir.getDirectoryHandle(segment, { create: true });
    const writable = await (await dir.getFileHandle(segments.at(-1), { create: true })).createWritable();
    await writable.write(typeof content === 'string' ? content : new Uint8Array(content));
    await writable.close();
  };
}

async function openFolderFixture() {
  const page = await openWorkspace(site, { init: folderPicker });
  for (const [path, text] of Object.entries(FIXTURE)) await page.evaluate(([p, t]) => window.__write(p, t), [path, text]);
  await page.evaluate((bytes) => window.__write('img/a.png', bytes), [...PNG]);
  await page.click('#web-start');
  await page.click('#modal-confirm');
  await page.click('#folder-check-confirm');
  await waitForEditor(page);
  return page;
}

// A browser-storage project whose record is given the fixture's files, then
// opened again from the recent list.
function openBrowserFixture(init = null, initArg = null) {
  return openBrowserProject(site, '미리보기 확인', { ...FIXTURE, 'img/a.png': { bytes: PNG, type: 'image/png' } }, { init, initArg });
}

test('a browser-storage project and a folder project are built in memory, with their stylesheets, script and picture', async () => {
  for (const open of [openBrowserFixture, openFolderFixture]) {
    const page = await open();
    await checkFixturePreview(page);
    assert.equal(await page.inputValue('#preview-address'), '브라우저 미리보기: index.html');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('the switch shows the off page, edits while off do not render, and switching on renders at once', async () => {
  const page = await openFolderFixture();
  await checkFixturePreview(page);
  await page.click('.preview-switch');
  await waitForPreview(page, () => document.querySelector('h2')?.textContent === '미리보기 꺼짐');
  assert.equal(await page.inputValue('#preview-address'), '미리보기 꺼짐');

  const off = await previewFrame(page);
  await off.evaluate(() => {
    window.offPageKept = true;
  });
  await startEditing(page);
  // The timers that the edit sets are noted: a render that one of them starts
  // puts a new document into the frame, in place of the off page.
  await page.evaluate(() => {
    const original = window.setTimeout;
    window.restoreTimers = () => {
      window.setTimeout = original;
    };
    window.editTimers = [];
    window.setTimeout = (handler, ms, ...rest) => {
      window.editTimers.push(Number(ms) || 0);
      return original(handler, ms, ...rest);
    };
  });
  await typeInEditor(page, '<!doctype html><h1>고친 글</h1>');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장*');
  // A timeout set later with the longest of their delays runs after all of them.
  await page.evaluate(() => {
    window.restoreTimers();
    return new Promise((resolve) => setTimeout(resolve, Math.max(0, ...window.editTimers)));
  });
  assert.equal(off.isDetached(), false, 'the off page was replaced while the preview was off');
  assert.equal(await off.evaluate(() => window.offPageKept && document.querySelector('h2')?.textContent), '미리보기 꺼짐');
  assert.equal(await page.inputValue('#preview-address'), '미리보기 꺼짐');

  await page.click('.preview-switch');
  await waitForPreview(page, () => document.querySelector('h1')?.textContent === '고친 글');
  await page.context().close();
});

test('a root stylesheet is pushed into the running page; a nested one, or one the page does not link, renders the page again', async () => {
  const page = await openFolderFixture();
  await startEditing(page);
  let frame = await checkFixturePreview(page);
  await frame.evaluate(() => {
    window.__kept = true;
  });

  await openFileFromList(page, 'style.css');
  await typeInEditor(page, 'h1 { font-size: 31px; background-image: url(img/a.png); }');
  frame = await waitForPreview(page, () => getComputedStyle(document.querySelector('h1')).fontSize === '31px');
  assert.equal(await frame.evaluate(() => window.__kept), true, 'the page was not reloaded');
  // The picture's address of the running page (its markup's: the page reads
  // its source back as it wrote it).
  const pictures = await frame.evaluate(() => [document.getElementById('ovelin-hot-css').textContent, / src="([^"]+)"/.exec(document.getElementById('pic').outerHTML)[1]]);
  assert.ok(pictures[0].includes(`url("${pictures[1]}")`), pictures[0]);

  // css/site.css's url(../img/a.png) would mean another file from the page.
  // Saved before another file opens: with the edit still unsaved, the list's press would ask first.
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  await openFileFromList(page, 'css/site.css');
  await typeInEditor(page, 'h1 { color: rgb(0, 128, 0); }\nbody { background-image: url(../img/a.png); }');
  frame = await waitForPreview(page, () => getComputedStyle(document.querySelector('h1')).color === 'rgb(0, 128, 0)');
  assert.equal(await frame.evaluate(() => window.__kept), undefined, 'the page was built again');
  assert.equal(await frame.evaluate(() => getComputedStyle(document.body).backgroundImage.slice(0, 15)), 'url("blob:null/');

  // A sheet that index.html does not link is no part of the page: pushed, its rules
  // would show there until the next render.
  await page.click('#btn-save-file');
  await page.waitForFunction(() => document.getElementById('btn-save-file').textContent === '저장');
  await openFileFromList(page, 'extra.css');
  await frame.evaluate(() => {
    window.__kept = true;
  });
  await typeInEditor(page, 'h1 { font-size: 45px; }');
  // The new page, not the empty document a frame starts with.
  frame = await waitForPreview(page, () => window.__kept === undefined && document.readyState === 'complete' && document.querySelector('h1'));
  assert.equal(await frame.evaluate(() => getComputedStyle(document.querySelector('h1')).fontSize), '31px');
  await page.context().close();
});

// Once the test sets window.__holdNext, holds back the next word of a preview
// loader that the workspace would hear; window.__answer() then hands it over
// as it came, and window.__held is what it said.
function holdLoaderReady() {
  window.addEventListener(
    'message',
    (event) => {
      if (event.data?.type !== 'OVELIN_PREVIEW_LOADER_READY' || !window.__holdNext) return;
      event.stopImmediatePropagation();
      window.__holdNext = false;
      window.__held = event.data;
      window.__answer = () => window.dispatchEvent(new MessageEvent('message', { data: event.data, origin: event.origin, source: event.source }));
    },
    true,
  );
}

// A page that counts in window.__pages the pages a loader is handed after it
// was written, and notes in window.__marked a message of the test's own.
const COUNTING_PAGES =
  '<script>window.__pages = 0; addEventListener("message", (event) => { if (event.data && event.data.type === "OVELIN_PREVIEW_LOADER_PAGE") window.__pages += 1; if (event.data && event.data.type === "MARK") window.__marked = true; });</script>';

test('of two renders, the later one wins, also when the earlier one\'s loader is heard last', async () => {
  const page = await openBrowserFixture(holdLoaderReady);
  await checkFixturePreview(page);
  await startEditing(page);
  await waitForEditor(page);
  await page.evaluate(() => {
    window.__holdNext = true;
  });
  await typeInEditor(page, '<!doctype html><h1>먼저</h1>');
  await page.waitForFunction(() => window.__answer);
  await typeInEditor(page, `<!doctype html><h1>나중 것</h1><img id="pic" src="img/a.png">${COUNTING_PAGES}`);
  const frame = await waitForPreview(page, () => document.querySelector('h1')?.textContent === '나중 것' && document.getElementById('pic')?.naturalWidth === 2);
  await frame.evaluate(() => {
    window.__kept = true;
  });
  // A stylesheet pushed after it reaches the frame after anything that word set going.
  await page.evaluate(() => {
    window.__answer();
    document.getElementById('preview-frame').contentWindow.postMessage({ type: 'UPDATE_CSS', css: 'h1 { margin: 3px; }' }, '*');
  });
  await waitForPreview(page, () => document.getElementById('ovelin-hot-css') !== null);
  assert.deepEqual(await frame.evaluate(() => [window.__kept && document.querySelector('h1')?.textContent, window.__pages]), ['나중 것', 0]);
  // The earlier render's word again, now from the document the frame holds
  // (a page can post whatever it likes): the workspace answers after its own
  // listener, and nothing before that answer was a page.
  await page.evaluate(() => {
    window.addEventListener('message', function heard(event) {
      if (event.data?.nonce !== window.__held.nonce) return;
      window.removeEventListener('message', heard);
      event.source.postMessage({ type: 'MARK' }, '*');
    });
  });
  await frame.evaluate((held) => window.parent.postMessage(held, '*'), await page.evaluate(() => window.__held));
  await frame.waitForFunction(() => window.__marked);
  assert.equal(await frame.evaluate(() => window.__pages), 0);
  assert.equal(await page.inputValue('#preview-address'), '브라우저 미리보기: index.html');

  // The large preview's wrapper hands its page only to a "ready" of its own
  // loader's word: a word of another render gets nothing.
  const [tab] = await Promise.all([page.context().waitForEvent('page'), page.click('#btn-open-tab')]);
  await tab.waitForLoadState();
  const inner = tab.frames().find((candidate) => candidate !== tab.mainFrame());
  await inner.waitForFunction(() => document.querySelector('h1')?.textContent === '나중 것' && window.__pages === 0);
  await tab.evaluate(async () => {
    const target = document.querySelector('iframe').contentWindow;
    window.dispatchEvent(new MessageEvent('message', { data: { type: 'OVELIN_PREVIEW_LOADER_READY', nonce: 'an-earlier-render' }, source: target }));
    // A page the wrapper hands over goes out once its pictures are in hand,
    // a turn later; whatever it posted is on its way before the mark.
    await new Promise((resolve) => setTimeout(resolve, 0));
    target.postMessage({ type: 'MARK' }, '*');
  });
  await inner.waitForFunction(() => window.__marked);
  assert.equal(await inner.evaluate(() => window.__pages), 0);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Counts in window.__ready the preview loaders that have said they are ready
// (each is handed its page at once).
function countLoaderReady() {
  window.__ready = 0;
  window.addEventListener('message', (event) => {
    if (event.data?.type === 'OVELIN_PREVIEW_LOADER_READY') window.__ready += 1;
  });
}

// Chromium ends the stuck page's renderer process once its frame is taken
// out, and the frame put in for the next render may go into that process
// and end with it: the preview renders again into a new frame.
test('a page that never stops running, from its start or later, does not hold back the next render', async () => {
  const page = await openBrowserFixture(countLoaderReady);
  await checkFixturePreview(page);
  await startEditing(page);
  const loops = [
    // where the loop is, the fixed page
    ['<script>for (;;) {}</script>', '고침'],
    ['<script>setTimeout(() => { for (;;) {} });</script>', '다시 고침'],
  ];
  for (const [loop, fixed] of loops) {
    const ready = await page.evaluate(() => window.__ready);
    await typeInEditor(page, `<!doctype html><h1>멈춤</h1>${loop}`);
    // Its loader was handed the page, which then runs.
    await page.waitForFunction((before) => window.__ready > before, ready);
    await typeInEditor(page, `<!doctype html><h1>${fixed}</h1>`);
    await waitForPreview(page, (text) => document.querySelector('h1')?.textContent === text, fixed);
  }
  assert.equal(await page.inputValue('#preview-address'), '브라우저 미리보기: index.html');
  await page.context().close();
});

test('size presets, the sliders and the corner handle set one snapped size', async () => {
  const page = await openFolderFixture();
  const size = () =>
    page.evaluate(() => ({
      label: document.getElementById('preview-size-label').textContent,
      width: document.querySelector('.preview-viewport-section').style.getPropertyValue('--preview-width'),
      pressed: ['mobile', 'tablet', 'web'].filter((n) => document.getElementById(`preview-preset-${n}`).getAttribute('aria-pressed') === 'true'),
    }));
  assert.deepEqual(await size(), { label: '360 x 520', width: '360px', pressed: [] });
  await page.click('#preview-preset-tablet');
  assert.deepEqual(await size(), { label: '640 x 720', width: '640px', pressed: ['tablet'] });
  await page.click('#preview-preset-mobile');
  assert.deepEqual((await size()).pressed, ['mobile']);

  // Dragging the handle 11 px left and 9 px up from 360 x 640: 349 x 631 snaps to 340 x 640.
  await page.$eval('#preview-resize-handle', (handle) => {
    handle.dispatchEvent(new PointerEvent('pointerdown', { clientX: 100, clientY: 100, bubbles: true, cancelable: true }));
    for (const [x, y] of [[96, 97], [89, 91]]) window.dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y }));
    window.dispatchEvent(new PointerEvent('pointerup', { clientX: 89, clientY: 91 }));
    // After letting go, moves change nothing.
    window.dispatchEvent(new PointerEvent('pointermove', { clientX: 10, clientY: 10 }));
  });
  assert.deepEqual(await size(), { label: '340 x 640', width: '340px', pressed: [] });

  await page.$eval('#preview-width-range', (range) => {
    range.value = '1200';
    range.dispatchEvent(new Event('input'));
  });
  assert.equal((await size()).label, '1200 x 640');
  await page.context().close();
});

test('the large preview opens the built page inside a sandboxed frame of a wrapper page', async () => {
  const page = await openBrowserFixture();
  await checkFixturePreview(page);
  await startEditing(page);
  await waitForEditor(page);
  // Right after an edit no built page matches the files yet. The press comes in the
  // same task as the edit: a press after a separate step could come after the 300 ms
  // update has built the page again, on a busy machine.
  const mark = page.dialogs.length;
  await page.evaluate((text) => {
    const area = document.querySelector('textarea.basic-code-editor');
    if (area) {
      area.value = text;
      area.dispatchEvent(new Event('input'));
    } else {
      window.monaco.editor.getEditors()[0].getModel().setValue(text);
    }
    document.getElementById('btn-open-tab').click();
  }, '<!doctype html><h1>크게</h1><img id="pic" src="img/a.png">');
  await waitForDialogs(page, mark + 1);
  assert.equal(page.dialogs[mark].message, '미리보기를 준비하고 있습니다. 잠시 후 다시 눌러 주세요.');
  await waitForPreview(page, () => document.querySelector('h1')?.textContent === '크게');

  const [tab] = await Promise.all([page.context().waitForEvent('page'), page.click('#btn-open-tab')]);
  await tab.waitForLoadState();
  assert.equal(await tab.title(), '오벨린 스쿨 미리보기');
  assert.equal(await tab.getAttribute('iframe', 'sandbox'), 'allow-scripts allow-modals allow-forms');
  const inner = tab.frames().find((frame) => frame !== tab.mainFrame());
  await inner.waitForFunction(() => document.querySelector('h1')?.textContent === '크게' && document.getElementById('pic')?.naturalWidth === 2);
  // The pupil's page cannot reach the workspace's storage from there.
  assert.equal(await inner.evaluate(() => { try { return typeof indexedDB.open('OvelinSchoolDB'); } catch (error) { return error.name; } }), 'SecurityError');
  assert.equal(await tab.evaluate(() => window.opener), null);
  // A page that reloads itself later (a game's restart) still gets its pictures,
  // after the wrapper's addresses of them are let go: fetching them now fails.
  await tab.evaluate(() => {
    window.fetch = () => Promise.reject(new TypeError('the address was let go'));
  });
  await inner.evaluate(() => {
    window.beforeReload = true;
    location.reload();
  });
  await inner.waitForFunction(() => !window.beforeReload && document.querySelector('h1')?.textContent === '크게'
    && document.getElementById('pic')?.complete);
  assert.equal(await inner.evaluate(() => document.getElementById('pic').naturalWidth), 2);
  await page.context().close();
});

// A pupil's page that asks with the three dialogs and writes what it got.
const ASKING_PAGE =
  '<!doctype html>\n<h1>묻는 쪽</h1>\n<p id="out">준비</p>\n<script>\n' +
  'window.ask = () => {\n' +
  '  alert("Please enter a valid time in seconds.");\n' +
  '  const sure = confirm("계속할까요?");\n' +
  '  const name = prompt("이름을 입력하세요.", "기본 이름");\n' +
  '  document.getElementById("out").textContent = JSON.stringify([sure, name]);\n' +
  '};\n</script>\n';

// The pupil's answers, in the order the page asks, and what the page then holds.
const DIALOG_ANSWERS = [
  { answers: [true, '민수'], shown: '[true,"민수"]' },
  { answers: [false, false], shown: '[false,null]' },
];

const ASKED = [
  { type: 'alert', message: 'Please enter a valid time in seconds.', defaultValue: '' },
  { type: 'confirm', message: '계속할까요?', defaultValue: '' },
  { type: 'prompt', message: '이름을 입력하세요.', defaultValue: '기본 이름' },
];

// Runs the page's questions in `frame` (from a timer, so the test's own call
// does not wait on the dialogs) and waits for what the page wrote.
async function askInFrame(frame, shown) {
  await frame.evaluate(() => setTimeout(() => window.ask()));
  await frame.waitForFunction((text) => document.getElementById('out').textContent === text, shown);
}

test('alert, confirm and prompt of a pupil\'s page show, and give the pupil\'s answer, in the preview and the large preview', async () => {
  const page = await openBrowserProject(site, '대화 상자', { 'index.html': ASKING_PAGE });
  let frame = await waitForPreview(page, () => typeof window.ask === 'function');
  for (const { answers, shown } of DIALOG_ANSWERS) {
    const mark = page.dialogs.length;
    page.answers.push(...answers);
    await askInFrame(frame, shown);
    assert.deepEqual(page.dialogs.slice(mark), ASKED, 'in the workspace\'s frame');
  }

  const [tab] = await Promise.all([page.context().waitForEvent('page'), page.click('#btn-open-tab')]);
  const tabDialogs = [];
  const tabAnswers = [];
  tab.on('dialog', (dialog) => {
    tabDialogs.push({ type: dialog.type(), message: dialog.message(), defaultValue: dialog.defaultValue() });
    const answer = dialog.type() === 'alert' ? true : tabAnswers.shift();
    return answer === false ? dialog.dismiss() : dialog.accept(typeof answer === 'string' ? answer : undefined);
  });
  await tab.waitForLoadState();
  assert.equal(await tab.getAttribute('iframe', 'sandbox'), 'allow-scripts allow-modals allow-forms');
  const inner = tab.frames().find((candidate) => candidate !== tab.mainFrame());
  await inner.waitForFunction(() => typeof window.ask === 'function');
  for (const { answers, shown } of DIALOG_ANSWERS) {
    const mark = tabDialogs.length;
    tabAnswers.push(...answers);
    await askInFrame(inner, shown);
    assert.deepEqual(tabDialogs.slice(mark), ASKED, 'in the large preview');
  }
  // The page's own dialogs are all it gained: it still reaches no storage of the workspace's.
  frame = await previewFrame(page);
  assert.equal(await frame.evaluate(() => { try { return typeof indexedDB.open('OvelinSchoolDB'); } catch (error) { return error.name; } }), 'SecurityError');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A page's doctype decides the mode it is drawn in, as served: none, or an
// old one without its address, is quirks mode, where the first heading's
// margin does not push the page down.
const MODES = [
  { doctype: '', mode: 'BackCompat', top: 8 },
  { doctype: '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">\n', mode: 'BackCompat', top: 8 },
  { doctype: '<!doctype html>\n', mode: 'CSS1Compat', top: 21 },
];

test('a page without a doctype is drawn in quirks mode, as served, and one with it in standards mode', async () => {
  const page = await openBrowserProject(site, '문서 방식', { 'index.html': '<!doctype html><h1>처음</h1>' });
  await startEditing(page);
  for (const [index, { doctype, mode, top }] of MODES.entries()) {
    const title = `방식 ${index}`;
    await typeInEditor(page, `${doctype}<html><head><title>${title}</title></head><body><h1 id="first">제목</h1></body></html>`);
    const frame = await waitForPreview(page, (text) => document.getElementById('first')?.textContent === '제목' && document.title === text, title);
    const seen = await frame.evaluate(() => [document.compatMode, Math.floor(document.getElementById('first').getBoundingClientRect().top)]);
    assert.deepEqual(seen, [mode, top], JSON.stringify(doctype));
  }
  await page.context().close();
});
