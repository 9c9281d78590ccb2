// A page built for the browser preview behaves as the same page served:
// addresses its scripts make reach the project's files (and a missing one
// is named in the pupil's console), its storage outlives its own reload,
// and every stylesheet and picture form of its markup means what it means
// served, and its frames show the project's pages.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { gotoWorkspace, openBrowserProject, previewFrame, waitForPreview } from './workspace-support.js';

const site = useSite();

// A 2 x 1 PNG, red and blue.
const PNG = { bytes: Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==', 'base64'), type: 'image/png' };

// A tenth of a second of silence, 8 kHz mono, 8-bit.
function wavBytes() {
  const samples = 800;
  const bytes = Buffer.alloc(44 + samples, 0x80);
  bytes.write('RIFF', 0, 'latin1');
  bytes.writeUInt32LE(36 + samples, 4);
  bytes.write('WAVEfmt ', 8, 'latin1');
  bytes.writeUInt32LE(16, 16);
  bytes.writeUInt16LE(1, 20);
  bytes.writeUInt16LE(1, 22);
  bytes.writeUInt32LE(8000, 24);
  bytes.writeUInt32LE(8000, 28);
  bytes.writeUInt16LE(1, 32);
  bytes.writeUInt16LE(8, 34);
  bytes.write('data', 36, 'latin1');
  bytes.writeUInt32LE(samples, 40);
  return { bytes, type: 'audio/wav' };
}

// Each case sets an address while the page runs and says, once the load is
// over, whether it loaded ('load') or failed ('error'), with what the page
// reads back of it.
const RUNTIME_CASES = [
  { name: 'img.src', run: 'var i = new Image(); i.src = "images/pic.png"; watch(i, () => i.naturalWidth + " " + i.src.split("/").slice(-2).join("/") + " " + i.getAttribute("src"))', expected: 'load 2 images/pic.png images/pic.png' },
  { name: 'setAttribute src', run: 'var i = document.createElement("img"); i.setAttribute("src", "./images/pic.png"); watch(i, () => i.naturalWidth + " " + i.getAttribute("src"))', expected: 'load 2 ./images/pic.png' },
  { name: 'srcset', run: 'var i = new Image(); i.srcset = "images/pic.png 1x"; watch(i, () => String(i.naturalWidth))', expected: 'load 2' },
  { name: 'innerHTML', run: 'var d = document.createElement("div"); d.innerHTML = "<img src=\\"images/pic.png\\">"; var i = d.firstChild; watch(i, () => String(i.naturalWidth))', expected: 'load 2' },
  { name: 'insertAdjacentHTML', run: 'document.body.insertAdjacentHTML("beforeend", "<img id=adj src=\'images/pic.png\'>"); var i = document.getElementById("adj"); watch(i, () => String(i.naturalWidth))', expected: 'load 2' },
  { name: 'new Audio', run: 'var a = new Audio("sounds/beep.wav"); a.preload = "auto"; watch(a, () => a.src.split("/").slice(-2).join("/"), "loadedmetadata")', expected: 'loadedmetadata sounds/beep.wav' },
  { name: 'audio.src', run: 'var a = document.createElement("audio"); a.src = "sounds/beep.wav"; watch(a, () => "", "loadedmetadata")', expected: 'loadedmetadata ' },
  { name: 'a missing file', run: 'var i = new Image(); i.src = "images/none.png"; watch(i, () => i.naturalWidth + " " + i.getAttribute("src"))', expected: 'error 0 images/none.png' },
];

// Style addresses give no load event: what the page's style reads once set.
const STYLE_CASES = [
  { name: 'style.backgroundImage', run: 'a.style.backgroundImage = "url(images/pic.png)"' },
  { name: 'style.background', run: 'a.style.background = "url(\'images/pic.png\') no-repeat"' },
  { name: 'setProperty', run: 'a.style.setProperty("background-image", "url(images/pic.png)")' },
  { name: 'style attribute', run: 'a.setAttribute("style", "background-image: url(images/pic.png)")' },
  { name: 'cssText', run: 'a.style.cssText = "background-image: url(images/pic.png)"' },
  { name: 'insertRule', run: 'var s = document.createElement("style"); document.head.append(s); s.sheet.insertRule("#" + a.id + " { background-image: url(images/pic.png) }")' },
  { name: 'a style element\'s text', run: 'var s = document.createElement("style"); s.textContent = "#" + a.id + " { background-image: url(images/pic.png) }"; document.head.append(s)' },
];

const WATCH =
  'window.results = {}; window.watch = function (element, read, loaded) { var name = window.caseName;' +
  ' element.addEventListener(loaded || "load", function () { results[name] = (loaded || "load") + " " + read(); });' +
  ' element.addEventListener("error", function () { results[name] = "error " + read(); }); };';

function runtimePage() {
  const runtime = RUNTIME_CASES.map(({ name, run }) => `(function () { window.caseName = ${JSON.stringify(name)}; ${run}; })();`).join('\n');
  const styles = STYLE_CASES.map(({ run }, index) => `(function (a) { ${run}; })(document.getElementById("s${index}"));`).join('\n');
  const boxes = STYLE_CASES.map((_, index) => `<div id="s${index}" style="width:10px;height:10px"></div>`).join('');
  return `<!doctype html>\n<html>\n<head>\n</head>\n<body>\n${boxes}\n<script>\n${WATCH}\n${runtime}\n${styles}\n</script>\n</body>\n</html>\n`;
}

function consoleMessages(page) {
  return page.$$eval('#console-logs .log-item .log-message', (items) => items.map((item) => item.textContent));
}

async function waitFor(condition, failure, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(failure());
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

test('addresses a page makes while it runs reach the project\'s files; a missing one fails and is named in the console', async () => {
  const page = await openBrowserProject(site, '주소 확인', {
    'index.html': runtimePage(),
    'images/pic.png': PNG,
    'sounds/beep.wav': wavBytes(),
  });
  const frame = await waitForPreview(page, (count) => Object.keys(window.results ?? {}).length === count, RUNTIME_CASES.length);
  const results = await frame.evaluate(() => window.results);
  for (const { name, expected } of RUNTIME_CASES) assert.equal(results[name], expected, name);
  const styles = await frame.evaluate((count) => [...Array(count).keys()].map((index) => getComputedStyle(document.getElementById(`s${index}`)).backgroundImage), STYLE_CASES.length);
  STYLE_CASES.forEach(({ name }, index) => assert.match(styles[index], /^url\("blob:/, name));
  const messages = await waitFor(
    async () => (await consoleMessages(page)).filter((text) => text.includes('파일을 찾을 수 없습니다')),
    () => 'no console entry names the missing file',
  );
  assert.deepEqual(messages, ['파일을 찾을 수 없습니다: images/none.png']);
  await page.context().close();
});

test('the issue\'s drum page: a background and a source set by its script show, as the one in its markup does', async () => {
  const page = await openBrowserProject(site, '드럼', {
    'index.html':
      '<div id=a style="width:100px;height:100px"></div><img id=b><img id=c src="images/pic.png">' +
      "<script>a.style.backgroundImage='url(images/pic.png)';b.src='images/pic.png'</script>",
    'images/pic.png': PNG,
  });
  const frame = await waitForPreview(page, () => document.readyState === 'complete' && document.images.length === 2 && [...document.images].every((image) => image.complete));
  assert.deepEqual(
    await frame.evaluate(() => [getComputedStyle(a).backgroundImage.slice(0, 10), b.naturalWidth, c.naturalWidth, new URL(b.src).pathname.endsWith('/images/pic.png')]),
    ['url("blob:', 2, 2, true],
  );
  await page.context().close();
});

test('a page in a folder reaches its pictures with ../ from there', async () => {
  const page = await openBrowserProject(site, '폴더 쪽', {
    'index.html': '<a id="go" href="pages/one.html">one</a>',
    'pages/one.html': '<!doctype html><body><script>var i = new Image(); i.onload = function () { document.body.dataset.shown = i.naturalWidth + " " + i.getAttribute("src"); }; i.src = "../img/a.png";</script></body>',
    'img/a.png': PNG,
  });
  await waitForPreview(page, () => document.getElementById('go') !== null);
  await (await previewFrame(page)).click('#go');
  const frame = await waitForPreview(page, () => Boolean(document.body?.dataset.shown));
  assert.equal(await frame.evaluate(() => document.body.dataset.shown), '2 ../img/a.png');
  await page.context().close();
});

// The counter page: each way of reloading itself counts one more.
const RELOADS = [
  { name: 'location.reload()', button: '#reload' },
  { name: 'history.go(0)', button: '#go' },
  { name: 'a form sent without preventDefault', button: '#send' },
];

test('a page that saves to localStorage and reloads itself reads what it wrote', async () => {
  const page = await openBrowserProject(site, '다시 세기', {
    'index.html':
      '<button id=reload>Again</button><button id=go>Go</button><form><input name=q value=1><button id=send>Send</button></form><p id=o></p>' +
      "<script>o.textContent='count='+(localStorage.getItem('n')||0);var more=()=>localStorage.setItem('n',+(localStorage.getItem('n')||0)+1);" +
      'reload.onclick=()=>{more();location.reload()};go.onclick=()=>{more();history.go(0)};document.forms[0].onsubmit=()=>more();</script>',
  });
  let count = 0;
  await waitForPreview(page, (text) => document.getElementById('o')?.textContent === text, 'count=0');
  for (const { name, button } of RELOADS) {
    await (await previewFrame(page)).click(button);
    count += 1;
    await waitForPreview(page, (text) => document.getElementById('o')?.textContent === text, `count=${count}`, 15_000).catch((error) => {
      throw new Error(`${name}: ${error.message}`);
    });
  }
  await page.context().close();
});

// Each case is one element of the page and what the page shows of it.
const MARKUP_CASES = [
  { name: 'a print stylesheet', markup: '<link rel="stylesheet" href="print.css" media="print"><p id="m-print">p</p>', read: 'getComputedStyle(byId("m-print")).color', expected: 'rgb(0, 0, 0)' },
  { name: 'a screen stylesheet', markup: '<link rel="stylesheet" href="screen.css" media="screen"><p id="m-screen">p</p>', read: 'getComputedStyle(byId("m-screen")).color', expected: 'rgb(0, 128, 0)' },
  { name: 'a disabled stylesheet', markup: '<link rel="stylesheet" href="off.css" disabled><p id="m-off">p</p>', read: 'getComputedStyle(byId("m-off")).color', expected: 'rgb(0, 0, 0)' },
  { name: 'a disabled stylesheet turned on', markup: '<link id="later" rel="stylesheet" href="later.css" disabled><p id="m-on">p</p>', read: 'document.getElementById("later").disabled = false, new Promise((done) => setTimeout(() => done(getComputedStyle(byId("m-on")).color), 300))', expected: 'rgb(0, 0, 255)' },
  { name: 'an alternate stylesheet', markup: '<link rel="alternate stylesheet" title="dark" href="alt.css"><p id="m-alt">p</p>', read: 'getComputedStyle(byId("m-alt")).color', expected: 'rgb(0, 0, 0)' },
  { name: 'a titled stylesheet keeps its title', markup: '<link rel="stylesheet" title="main" href="titled.css"><p id="m-titled">p</p>', read: '[getComputedStyle(byId("m-titled")).color, [...document.styleSheets].some((s) => s.title === "main")].join()', expected: 'rgb(0, 128, 0),true' },
  { name: '@import in a project stylesheet', markup: '<link rel="stylesheet" href="css/main.css"><p id="m-imported">p</p><p id="m-deep">p</p>', read: '[getComputedStyle(byId("m-imported")).color, getComputedStyle(byId("m-deep")).color, getComputedStyle(byId("m-deep")).backgroundImage.slice(0, 10)].join()', expected: 'rgb(0, 128, 0),rgb(0, 0, 255),url("blob:' },
  // Drawn at half its size, as a 2x picture is.
  { name: 'img srcset', markup: '<img id="m-set" srcset="images/pic.png 2x">', read: 'byId("m-set").complete && byId("m-set").naturalWidth', expected: 1 },
  { name: 'picture source srcset', markup: '<picture><source srcset="images/pic.png" type="image/png"><img id="m-pic" src="none.png"></picture>', read: 'byId("m-pic").complete && byId("m-pic").naturalWidth', expected: 2 },
  { name: 'video poster', markup: '<video id="m-vid" poster="images/pic.png" width="20"></video>', read: '/poster="blob:/.test(byId("m-vid").outerHTML)', expected: true },
];

test('every stylesheet and picture form of the markup means what it means served', async () => {
  const page = await openBrowserProject(site, '모양', {
    'index.html': `<!doctype html>\n<html>\n<head>\n</head>\n<body>\n${MARKUP_CASES.map((entry) => entry.markup).join('\n')}\n</body>\n</html>\n`,
    'print.css': '#m-print { color: rgb(255, 0, 0); }',
    'screen.css': '#m-screen { color: rgb(0, 128, 0); }',
    'off.css': '#m-off { color: rgb(255, 0, 0); }',
    'later.css': '#m-on { color: rgb(0, 0, 255); }',
    'alt.css': '#m-alt { color: rgb(255, 0, 0); }',
    'titled.css': '#m-titled { color: rgb(0, 128, 0); }',
    'css/main.css': '@import "parts/one.css";\n@import url(\'parts/two.css\') screen;\n',
    'css/parts/one.css': '#m-imported { color: rgb(0, 128, 0); }',
    'css/parts/two.css': '#m-deep { color: rgb(0, 0, 255); background-image: url(../../images/pic.png); }',
    'images/pic.png': PNG,
  });
  const frame = await waitForPreview(page, () => document.readyState === 'complete' && [...document.images].every((image) => image.complete));
  for (const { name, read, expected } of MARKUP_CASES) {
    assert.deepEqual(await frame.evaluate(`(async (byId) => (${read}))((id) => document.getElementById(id))`), expected, name);
  }
  await page.context().close();
});

test('an opened project\'s page shows in the preview while the code editor is still loading', async () => {
  // The page notes when it ran, on the wall clock that the workspace shares.
  const page = await openBrowserProject(site, '먼저 보기', { 'index.html': '<h1>먼저</h1><script>window.shownAt = Date.now();</script>' });
  // The editor's main script never arrives: the editor waits for it, the preview need not.
  await page.route('**/monaco/vs/editor/editor.main.js', () => {});
  // After its wait the editor gives up and shows its plain text area; on a
  // busy machine that may come before the test looks at the preview, so
  // the workspace notes when it came, and the page must have shown before.
  await page.addInitScript(() => {
    new MutationObserver((changes, observer) => {
      if (!document.querySelector('#monaco-editor-container .monaco-editor, textarea.basic-code-editor')) return;
      window.editorShownAt = Date.now();
      observer.disconnect();
    }).observe(document, { childList: true, subtree: true });
  });
  await gotoWorkspace(page, site);
  await page.click('#recent-list .recent-open');
  const frame = await waitForPreview(page, () => document.querySelector('h1')?.textContent === '먼저' && typeof window.shownAt === 'number');
  const shownAt = await frame.evaluate(() => window.shownAt);
  const editorShownAt = await page.evaluate(() => window.editorShownAt ?? null);
  assert.ok(editorShownAt === null || shownAt < editorShownAt, `the page showed before the editor loaded (page ${shownAt}, editor ${editorShownAt})`);
  assert.equal(await page.$('#monaco-editor-container .monaco-editor'), null, 'the editor never got its script');
  await page.context().close();
});


// Each case is a frame of the page, named, and what that frame shows: its
// page's text, its picture's width and its script's picture's, as served.
const FRAME_PAGE = (title) =>
  `<!doctype html><html><head><title>${title}</title></head><body><p id="t">${title}</p><img id="i" src="images/pic.png">` +
  '<a id="next" href="third.html">다음</a><script>var s = new Image(); s.id = "s"; s.src = "images/pic.png"; document.body.append(s); console.log("안쪽 " + document.title);</script></body></html>';
const FRAME_CASES = [
  { name: 'in the markup', frame: 'f-markup', markup: '<iframe name="f-markup" src="other.html"></iframe>', shows: ['다른 쪽', 2, 2] },
  { name: 'at a fragment', frame: 'f-hash', markup: '<iframe name="f-hash" src="other.html#t"></iframe>', shows: ['다른 쪽', 2, 2] },
  { name: 'src set by a script', frame: 'f-script', run: 'var f = document.createElement("iframe"); f.name = "f-script"; f.src = "other.html"; document.body.append(f);', shows: ['다른 쪽', 2, 2] },
  { name: 'setAttribute', frame: 'f-attribute', run: 'var f = document.createElement("iframe"); f.name = "f-attribute"; f.setAttribute("src", "other.html"); document.body.append(f);', shows: ['다른 쪽', 2, 2] },
  { name: 'innerHTML', frame: 'f-inner', run: 'var d = document.createElement("div"); d.innerHTML = \'<iframe name="f-inner" src="other.html"></iframe>\'; document.body.append(d);', shows: ['다른 쪽', 2, 2] },
  { name: 'a page in a folder', frame: 'f-folder', markup: '<iframe name="f-folder" src="pages/deep.html"></iframe>', shows: ['깊은 쪽', 2, 2] },
  { name: 'a page the project lacks', frame: 'f-missing', markup: '<iframe name="f-missing" src="none.html"></iframe>', shows: ['파일을 찾을 수 없습니다: none.html'] },
];

const FRAME_READ = '[document.getElementById("t") ? document.getElementById("t").textContent : document.body.innerText.trim(), document.getElementById("i")?.naturalWidth, document.getElementById("s")?.naturalWidth].filter((v) => v !== undefined)';

test('a frame of the page shows the project\'s page, with its pictures and console, however it is given its address', async () => {
  const page = await openBrowserProject(site, '틀', {
    'index.html':
      `<!doctype html>\n<html>\n<head>\n</head>\n<body>\n${FRAME_CASES.filter((entry) => entry.markup).map((entry) => entry.markup).join('\n')}\n` +
      '<iframe name="f-self" src="index.html"></iframe>\n' +
      `<script>\n${FRAME_CASES.filter((entry) => entry.run).map((entry) => entry.run).join('\n')}\n` +
      'window.readBack = document.querySelector("iframe[name=f-markup]").getAttribute("src") + " " + document.querySelector("iframe[name=f-script]").getAttribute("src");\n</script>\n</body>\n</html>\n',
    'other.html': FRAME_PAGE('다른 쪽'),
    'third.html': FRAME_PAGE('세 번째 쪽'),
    'pages/deep.html': FRAME_PAGE('깊은 쪽').replaceAll('images/pic.png', '../images/pic.png'),
    'images/pic.png': PNG,
  });
  const frame = await waitForPreview(page, () => document.readyState === 'complete');
  const child = (name) => frame.childFrames().find((each) => each.name() === name);
  for (const { name, frame: frameName, shows } of FRAME_CASES) {
    const seen = await waitFor(
      async () => {
        const inner = child(frameName);
        const value = inner && (await inner.evaluate(FRAME_READ).catch(() => null));
        return value && JSON.stringify(value) === JSON.stringify(shows) ? value : null;
      },
      () => `${name}: the frame ${frameName} never showed ${JSON.stringify(shows)}`,
    );
    assert.deepEqual(seen, shows, name);
  }
  assert.equal(await frame.evaluate(() => window.readBack), 'other.html other.html');
  // A page that frames itself: an empty frame, not the page again and again.
  assert.equal(await child('f-self').evaluate(() => document.body?.innerHTML ?? ''), '');
  const logged = await waitFor(
    async () => (await consoleMessages(page)).filter((text) => text === '안쪽 다른 쪽').length >= 4 && (await consoleMessages(page)),
    () => 'the frames\' console lines never showed',
  );
  assert.ok(logged.some((text) => text === '파일을 찾을 수 없습니다: none.html'), JSON.stringify(logged));
  // A link in a frame's page shows the linked page in that frame.
  await child('f-markup').click('#next');
  await waitFor(
    async () => {
      const inner = child('f-markup');
      return inner && (await inner.evaluate(() => document.getElementById('t')?.textContent).catch(() => null)) === '세 번째 쪽';
    },
    () => 'the link in the frame never showed its page there',
  );
  assert.equal(await frame.evaluate(() => document.querySelectorAll('iframe').length), FRAME_CASES.length + 1, 'the page itself stays');
  await page.context().close();
});

test('a frame of the page shows the project\'s page in the large preview\'s tab too', async () => {
  const page = await openBrowserProject(site, '큰 틀', {
    'index.html': '<!doctype html><body><h1>바깥</h1><iframe name="f-large" src="other.html"></iframe></body>',
    'other.html': FRAME_PAGE('다른 쪽'),
    'images/pic.png': PNG,
  });
  await waitForPreview(page, () => document.querySelector('h1')?.textContent === '바깥');
  const [tab] = await Promise.all([page.context().waitForEvent('page'), page.click('#btn-open-tab')]);
  await waitFor(
    async () => {
      const inner = tab.frames().find((each) => each.name() === 'f-large');
      const value = inner && (await inner.evaluate(FRAME_READ).catch(() => null));
      return value && JSON.stringify(value) === JSON.stringify(['다른 쪽', 2, 2]);
    },
    () => `the tab's frame never showed its page (frames: ${JSON.stringify(tab.frames().map((each) => each.url().slice(0, 60)))})`,
  );
  await page.context().close();
});
