// A file that a previewed page names and the project lacks is named in the
// pupil's console, once a render, as a served page's server names it: for
// the scripts, stylesheets and pictures of its markup, and for a module's
// import, at the import's place, in place of the engine's own words on an
// address it cannot resolve.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';
import { openBrowserProject, openFileFromList, startEditing, waitForPreview } from './workspace-support.js';

const site = useSite();

// Each case: what the page holds, and the entry it gives (the file named,
// and the place shown, '' for none), or none for a file the page never
// asks for.
const PAGE_CASES = [
  { name: 'a classic script', markup: '<script src="nope.js"></script>', path: 'nope.js', place: '' },
  { name: 'a module script', markup: '<script type="module" src="nope-module.js" onerror="console.log(\'모듈 실패\')"></script>', path: 'nope-module.js', place: '' },
  { name: 'a stylesheet', markup: '<link rel="stylesheet" href="nope.css">', path: 'nope.css', place: '' },
  { name: 'a picture', markup: '<img src="nope.png">', path: 'nope.png', place: '' },
  { name: 'a script in a folder', markup: '<script src="js/nope.js"></script>', path: 'js/nope.js', place: '' },
  { name: 'an inline module\'s import', markup: '<script type="module">\nimport { n } from "./lib.js";\nconsole.log(n);\n</script>', path: 'lib.js', place: 'index.html · {line}줄 19칸' },
  { name: 'an import in a module file', markup: '<script type="module" src="main.js"></script>', path: 'util.js', place: 'main.js · 2줄 19칸' },
  { name: 'a picture of a page in a frame', markup: '<iframe src="inner.html"></iframe>', path: 'inner-nope.png', place: '' },
  { name: 'a picture for pages without scripts', markup: '<noscript><img src="nope-noscript.png"></noscript>', path: 'nope-noscript.png', asked: false },
  { name: 'a script of a type that does not run', markup: '<script type="text/x-template" src="nope-template.js"></script>', path: 'nope-template.js', asked: false },
  { name: 'a stylesheet that is off', markup: '<link rel="stylesheet" href="nope-off.css" disabled>', path: 'nope-off.css', asked: false },
];
const ASKED = (cases) => cases.filter((item) => item.asked !== false);

// The page of all cases, each on its own lines; the inline module's place
// is counted from its line. The page says it is done once its load is over.
function casesPage() {
  let text = '<!doctype html>\n<html>\n<head>\n<meta charset="utf-8">\n</head>\n<body>\n';
  const cases = PAGE_CASES.map((item) => {
    const line = text.split('\n').length + 1;
    text += `${item.markup}\n`;
    return { ...item, place: item.place?.replace('{line}', String(line)) };
  });
  text += '<script>window.addEventListener("load", () => { document.body.dataset.loaded = "yes"; });</script>\n</body>\n</html>\n';
  return { text, cases };
}

function consoleEntries(page) {
  return page.$$eval('#console-logs .log-item', (items) =>
    items.map((item) => ({
      level: item.querySelector('.log-level')?.textContent ?? '',
      place: item.querySelector('.log-location')?.textContent ?? '',
      message: item.querySelector('.log-message')?.textContent ?? '',
      opens: Boolean(item.querySelector('[data-console-open-location]')),
    })),
  );
}

// The first truthy value of `condition`, or an error once `timeoutMs` is
// over, also when a look at the page never comes back.
async function waitFor(condition, failure, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    let timer;
    const look = new Promise((resolve, reject) => {
      condition().then(resolve, reject);
      timer = setTimeout(() => resolve(null), Math.max(0, deadline - Date.now()));
    }).finally(() => clearTimeout(timer));
    const value = await look;
    if (value) return value;
    if (Date.now() > deadline) throw new Error(await failure());
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const missingEntries = async (page) => (await consoleEntries(page)).filter((entry) => entry.level === '파일 없음');
const ENGINE_WORDS = /Failed to resolve module specifier|Invalid relative url/;

test('each file the page names that the project lacks is named once, an import at its place', async () => {
  const { text, cases } = casesPage();
  const page = await openBrowserProject(site, '없는 파일', {
    'index.html': text,
    'main.js': '// 빠진 파일을 가져옴\nimport { u } from "./util.js";\nconsole.log(u);\n',
    'inner.html': '<!doctype html><body><img src="inner-nope.png"></body>',
  });
  await waitForPreview(page, () => document.body?.dataset.loaded === 'yes');
  // Every case's entry, and the module script's own failure, which comes
  // after the engine would have spoken of the import.
  const entries = await waitFor(
    async () => {
      const all = await consoleEntries(page);
      const missing = all.filter((entry) => entry.level === '파일 없음');
      return missing.length >= ASKED(cases).length && all.some((entry) => entry.message === '모듈 실패') ? all : null;
    },
    async () => `the console holds ${JSON.stringify(await consoleEntries(page))}`,
  );
  const missing = entries.filter((entry) => entry.level === '파일 없음');
  for (const { name, path, place, asked = true } of cases) {
    const found = missing.filter((entry) => entry.message === `파일을 찾을 수 없습니다: ${path}`);
    assert.equal(found.length, asked ? 1 : 0, `${name}: entries in ${JSON.stringify(missing)}`);
    if (!asked) continue;
    assert.equal(found[0].place, place, name);
    assert.equal(found[0].opens, place !== '', `${name}: the place opens`);
  }
  assert.equal(missing.length, ASKED(cases).length, JSON.stringify(missing));
  assert.deepEqual(entries.filter((entry) => ENGINE_WORDS.test(entry.message)), []);
  await page.context().close();
});

test('a file that two modules import, renamed, is named once at the first import', async () => {
  const page = await openBrowserProject(site, '이름 바꾼 모듈', {
    'index.html': '<!doctype html>\n<html>\n<body>\n<p id="out">시작</p>\n<script type="module" src="main.js"></script>\n<script type="module">\nimport { n } from "./lib.js";\ndocument.body.dataset.inline = String(n);\n</script>\n</body>\n</html>\n',
    'main.js': 'import { n } from "./lib.js";\ndocument.getElementById("out").textContent = "가져옴 " + n;\n',
    'lib.js': 'export const n = 3;\n',
  });
  await waitForPreview(page, () => document.body?.dataset.inline === '3' && document.getElementById('out')?.textContent === '가져옴 3');
  await startEditing(page);
  await openFileFromList(page, 'lib.js');
  page.answers.push('lib2.js');
  await page.click('#btn-rename-file');
  await waitFor(
    async () => (await missingEntries(page)).length > 0,
    async () => `no entry names lib.js: ${JSON.stringify(await consoleEntries(page))}`,
  );
  // The render after the rename shows the page without either import's work.
  await waitForPreview(page, () => document.getElementById('out')?.textContent === '시작' && document.readyState === 'complete');
  assert.deepEqual(await missingEntries(page), [{ level: '파일 없음', place: 'index.html · 7줄 19칸', message: '파일을 찾을 수 없습니다: lib.js', opens: true }]);
  assert.deepEqual((await consoleEntries(page)).filter((entry) => ENGINE_WORDS.test(entry.message)), []);
  await page.context().close();
});
