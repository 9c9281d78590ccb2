// A large desktop project in the real window: its listing reaches the page as bytes, held
// for the page by the program's web process extension and taken once by a one-time token.
// A project with a 10 MB photo opens and shows the photo; a frame of another origin and a
// pupil's page in the preview get nothing by the token (neither the function that takes
// replies nor a reply address answers them), and take nothing from the page; a reply
// taken once is gone. (Without the extension, large_project_fallback.test.js.)
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { inPage, withPageCore } from '../harness/app.js';
import { noisePng } from '../harness/noise-png.js';
import { click, waitForPage } from '../harness/page.js';
import { waitUntil } from '../harness/processes.js';
import { NO_REPLIES, heldReplies } from '../harness/reply-files.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const ROOT = '오벨린 스쿨 프로젝트';
const NAME = '큰 사진';
const project = () => join(ctx.home.desktop, ROOT, NAME);

const PHOTO = { width: 1600, height: 1600 }; // 10 MB of pixels

// A pupil's page and a page of another origin: each tries every way to the reply of the
// token it is sent (a function of its own, the editor page's, the reply address) and
// posts back what it got.
const TRY_REPLY = `<script>
addEventListener('message', async (event) => {
  if (!event.data || event.data.type !== 'try-reply') return;
  const { token, from } = event.data;
  parent.postMessage({ type: 'reply-asked', from }, '*');
  const got = { own: typeof window.__OVELIN_TAKE_REPLY__ };
  try {
    got.parent = String(parent.__OVELIN_TAKE_REPLY__(token));
  } catch (error) {
    got.parent = 'refused';
  }
  try {
    const res = await fetch('ovelin://localhost/reply/' + token);
    got.address = 'status ' + res.status + ', ' + (await res.arrayBuffer()).byteLength + ' bytes';
  } catch (error) {
    got.address = 'refused';
  }
  parent.postMessage({ type: 'reply-result', from, got: JSON.stringify(got) }, '*');
});
</script>`;
const PUPIL_PAGE = `<!DOCTYPE html><html><head><meta charset="UTF-8"><title>pupil</title></head><body>${TRY_REPLY}</body></html>`;

let server;
let foreignUrl;

before(async () => {
  server = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(`<!DOCTYPE html><html><head><meta charset="UTF-8"><title>foreign</title></head><body>${TRY_REPLY}</body></html>`);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  foreignUrl = `http://127.0.0.1:${server.address().port}/foreign.html`;
});

after(() => new Promise((resolve) => server.close(resolve)));

test('a desktop project with a 10 MB photo opens and shows the photo', async () => {
  const { driver } = ctx;
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start');
  await click(driver, '#btn-new-project');
  await driver.findElement(By.id('new-project-name')).sendKeys(NAME);
  await click(driver, '#new-project-next');
  await click(driver, '[data-starter-mode="single"]');
  await waitForPage(driver, "document.querySelector('.project-created-modal')", 'the created-project notice');
  await click(driver, '.project-created-confirm');

  // The photo joins the folder on disk, and a pupil's page that the next test uses;
  // adding a file reads the whole project again.
  const photo = noisePng(PHOTO);
  assert.ok(photo.length > 10 * 1000 * 1000, `${photo.length} bytes`);
  writeFileSync(join(project(), 'photo.png'), photo);
  writeFileSync(join(project(), 'index.html'), PUPIL_PAGE);
  await click(driver, '#btn-add-style-file');
  await waitForPage(driver, "document.querySelector('#file-list .file-item[data-path=\"photo.png\"]')", 'photo.png in the file list', 60000);

  await click(driver, '#file-list .file-item[data-path="photo.png"]');
  const shown = await waitForPage(
    driver,
    `(() => {
      const img = document.querySelector('.image-viewer img');
      return img && img.complete && img.naturalWidth > 0 && [img.naturalWidth, img.naturalHeight, img.src.slice(0, 5)];
    })()`,
    'the photo to be shown',
    60000,
  );
  assert.deepEqual(shown, [PHOTO.width, PHOTO.height, 'blob:']);
});

// Once listed, the project is read again only where it changed: a file another program
// rewrites is still found at a switch and at the window's return, beside the photo.
test('a file changed elsewhere is found at a switch and at the window\'s return', async () => {
  const { driver } = ctx;
  const editorHolds = (text) => `window.monaco.editor.getEditors()[0]?.getModel()?.getValue() === ${JSON.stringify(text)}`;
  writeFileSync(join(project(), 'style.css'), 'body { color: teal; }');
  await click(driver, '#file-list .file-item[data-path="style.css"]');
  await waitForPage(driver, "document.getElementById('active-tab-name').textContent === 'style.css'", 'style.css to open', 60000);
  await waitForPage(driver, editorHolds('body { color: teal; }'), 'the text another program wrote', 60000);

  writeFileSync(join(project(), 'style.css'), 'body { color: olive; }');
  // What WebKit sends the page when its window is focused again.
  await driver.executeScript("window.dispatchEvent(new Event('focus'))");
  await waitForPage(driver, editorHolds('body { color: olive; }'), 'the text written while the window was away', 60000);
  assert.ok(await driver.executeScript("return Boolean(document.querySelector('#file-list [data-path=\"photo.png\"]'))"));
});

test('a reply is taken once, by the editor page only: frames of other origins and pupils\' pages get nothing', async () => {
  const { driver } = ctx;
  // A page of another origin in a frame of the editor page; the pupil's page is in the
  // preview frame (its project's preview origin, sandboxed). Then the bridge's own answer: the token,
  // its reply not yet taken.
  const asked = await inPage(driver, `
    const [folderPath, foreignUrl] = args;
    window.replyResults = {};
    addEventListener('message', (event) => {
      if (event.data?.type === 'reply-result') window.replyResults[event.data.from] = event.data.got;
      if (event.data?.type === 'reply-asked') window.replyAsked = (window.replyAsked || '') + event.data.from + ' ';
    });
    window.foreignFrame = document.createElement('iframe');
    window.foreignFrame.src = foreignUrl;
    document.body.append(window.foreignFrame);
    const reply = await window.__OVELIN__.core.invoke('list_project_files', { folderPath });
    return reply;`, project(), foreignUrl);
  assert.equal(asked.ok, true, JSON.stringify(asked));
  assert.deepEqual(Object.keys(asked.value).sort(), ['binaryReply', 'inPage']);
  assert.equal(asked.value.inPage, true);
  const token = asked.value.binaryReply;
  assert.match(token, /^[0-9a-f]{64}$/);

  // Each frame is asked again until it answers: it may still be loading. The preview is
  // shown again now and then, as a pupil would press its refresh button: on a machine
  // this loaded the virtual server's limit may have given the frame its timeout page.
  for (const [from, frame] of [['pupil', "document.getElementById('preview-frame')"], ['foreign', 'window.foreignFrame']]) {
    let polls = 0;
    const got = await waitUntil(
      () => driver.executeScript(`
        const [from, token, refresh] = arguments;
        const got = window.replyResults[from];
        if (got !== undefined) return got;
        if (refresh) document.getElementById('btn-refresh-preview').click();
        (${frame}).contentWindow.postMessage({ type: 'try-reply', token, from }, '*');
        return undefined;`, from, token, from === 'pupil' && ++polls % 20 === 0),
      90000,
      500,
      `the ${from} frame to answer`,
    ).catch(async (error) => {
      throw new Error(`${error.message}: ${await driver.executeScript(`return [window.replyAsked, document.getElementById('preview-frame').src].join(' | ')`)}`);
    });
    assert.deepEqual(JSON.parse(got), { own: 'undefined', parent: 'refused', address: 'refused' }, from);
  }

  // The refusals took nothing: the editor page takes the reply, once. The function is
  // the page's for good: no script of the page can replace it.
  const taken = await inPage(driver, `
    window.foreignFrame.remove();
    const take = window.__OVELIN_TAKE_REPLY__;
    const first = take(args[0]);
    const second = take(args[0]);
    const property = Object.getOwnPropertyDescriptor(window, '__OVELIN_TAKE_REPLY__');
    return {
      first: [first instanceof ArrayBuffer, String.fromCharCode(...new Uint8Array(first, 0, 4)), first.byteLength],
      second,
      unknown: take('0'.repeat(64)),
      fixed: [property.writable, property.configurable, property.enumerable],
    };`, token);
  assert.equal(taken.ok, true, JSON.stringify(taken));
  const [buffer, mark, size] = taken.value.first;
  assert.deepEqual([buffer, mark], [true, 'OVLB']);
  assert.ok(size > 10 * 1000 * 1000, `${size} bytes`);
  assert.equal(taken.value.second, null);
  assert.equal(taken.value.unknown, null);
  assert.deepEqual(taken.value.fixed, [false, false, false]);
});

test('the page\'s own listing gives each file\'s bytes as a Uint8Array view on one buffer', async () => {
  const { driver } = ctx;
  const outcome = await withPageCore(driver, `
    const entries = await core.invoke('list_project_files', { folderPath: args[0] });
    return entries.map((e) => [e.path, e.bytes instanceof Uint8Array, e.bytes.buffer === entries[0].bytes.buffer, e.bytes.length]);`, project());
  assert.equal(outcome.ok, true, JSON.stringify(outcome));
  const listed = outcome.value;
  assert.deepEqual(listed.map(([path]) => path), ['index.html', 'photo.png', 'style.css']);
  for (const [path, typed, shared] of listed) assert.ok(typed && shared, path);
  assert.equal(listed[1][3], statSync(join(project(), 'photo.png')).size);
});

test('many listings leave no reply file open or mapped: a taken one goes at once, an untaken one with its page', async () => {
  const { driver } = ctx;
  const pid = ctx.app.programPid();
  const taken = await withPageCore(driver, `
    let bytes = 0;
    for (let i = 0; i < 12; i++) bytes += (await core.invoke('list_project_files', { folderPath: args[0] }))[1].bytes.length;
    return bytes;`, project());
  assert.equal(taken.ok, true, JSON.stringify(taken));
  assert.equal(taken.value, 12 * statSync(join(project(), 'photo.png')).size);
  assert.deepEqual(heldReplies(pid), NO_REPLIES, 'taken replies');

  // Replies the page was handed and never took stay with the page's process, and only there.
  const untaken = await inPage(driver, `
    for (let i = 0; i < 3; i++) await window.__OVELIN__.core.invoke('list_project_files', { folderPath: args[0] });`, project());
  assert.equal(untaken.ok, true, JSON.stringify(untaken));
  assert.deepEqual(heldReplies(pid), { program: { fds: 0, maps: 0 }, web: { fds: 3, maps: 0 } }, 'untaken replies');

  // A new document of the editor page: nobody is left to take them.
  await driver.navigate().refresh();
  await waitForPage(driver, "document.body.dataset.workspaceReady === 'true'", 'the workspace page to start again');
  await waitUntil(() => JSON.stringify(heldReplies(pid)) === JSON.stringify(NO_REPLIES), 5000, 100, 'the untaken replies to be let go')
    .catch((error) => assert.fail(`${error.message}: ${JSON.stringify(heldReplies(pid))}`));
});
