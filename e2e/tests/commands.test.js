// The eight commands called from the page through window.__OVELIN__.core.invoke, with
// their real effects on disk, and their rejections arriving as plain strings.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { inPage, invoke, openFixture, withPageCore } from '../harness/app.js';
import { waitUntil } from '../harness/processes.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
const ROOT = '오벨린 스쿨 프로젝트';

async function ok(command, args) {
  const r = await invoke(ctx.driver, command, args);
  assert.ok(r.ok, `${command} rejected: ${JSON.stringify(r)}`);
  return r.value;
}

async function rejected(command, args) {
  const r = await invoke(ctx.driver, command, args);
  assert.equal(r.ok, false, `${command} resolved: ${JSON.stringify(r)}`);
  assert.equal(r.type, 'string', `${command} rejected with a ${r.type}`);
  return r.error;
}

test('a project is created on the Desktop, its files written, listed, renamed and deleted', async () => {
  await openFixture(ctx.driver, 'index.html');
  const project = join(ctx.home.desktop, ROOT, '우리 반 소개');

  const created = await ok('create_desktop_project', { projectName: '  우리 반 소개 ' });
  assert.deepEqual(created, { path: project, name: '우리 반 소개' });
  assert.ok(existsSync(project));

  // A save answers with the version it wrote: size, time and a hash of the content.
  const written = await ok('write_project_file', { folderPath: project, filePath: 'index.html', content: '<h1>안녕</h1>' });
  assert.equal(written.size, Buffer.byteLength('<h1>안녕</h1>'));
  assert.match(written.hash, /^[0-9a-f]{16}$/);
  assert.equal((await ok('write_project_file', { folderPath: project, filePath: 'css/style.css', content: '' })).size, 0);
  assert.equal(readFileSync(join(project, 'index.html'), 'utf8'), '<h1>안녕</h1>');

  // The listing's bytes come from a one-time reply address that the page's own command
  // module fetches and decodes; they are typed arrays, given back here as arrays.
  const listed = await withPageCore(ctx.driver, `
    const entries = await core.invoke('list_project_files', { folderPath: args[0] });
    return entries.map((e) => ({ path: e.path, bytes: Array.from(e.bytes) }));`, project);
  assert.ok(listed.ok, JSON.stringify(listed));
  const listing = listed.value;
  const bytes = [...Buffer.from('<h1>안녕</h1>')];
  assert.deepEqual(
    listing.sort((a, b) => a.path.localeCompare(b.path)),
    [
      { path: 'css/style.css', bytes: [] },
      { path: 'index.html', bytes },
    ],
  );

  assert.equal(await ok('rename_project_file', { folderPath: project, oldFilePath: 'index.html', newFilePath: 'pages/home.html' }), null);
  assert.ok(!existsSync(join(project, 'index.html')));
  assert.equal(readFileSync(join(project, 'pages', 'home.html'), 'utf8'), '<h1>안녕</h1>');

  assert.equal(await ok('delete_project_file', { folderPath: project, filePath: 'pages/home.html' }), null);
  assert.ok(!existsSync(join(project, 'pages', 'home.html')));
  assert.ok(existsSync(join(project, 'pages')), 'an emptied folder stays');
});

test('rejections reach the page as the plain message string', async () => {
  const project = join(ctx.home.desktop, ROOT, '우리 반 소개');
  const missing = join(ctx.home.root, 'no-such-folder');
  const cases = [
    ['create_desktop_project', { projectName: '우리 반 소개' }, '"우리 반 소개" 폴더가 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.'],
    ['create_desktop_project', { projectName: '' }, '프로젝트 이름을 적어 주세요.'],
    ['list_project_files', { folderPath: missing }, '프로젝트 폴더를 찾을 수 없습니다.'],
    ['write_project_file', { folderPath: project, filePath: '../outside.html', content: '' }, '프로젝트 폴더 밖의 파일은 사용할 수 없습니다.'],
    ['write_project_file', { folderPath: project, filePath: 'run.exe', content: '' }, '수업용 웹 파일만 만들거나 저장할 수 있습니다.'],
    ['delete_project_file', { folderPath: project, filePath: 'gone.html' }, '삭제할 파일을 찾을 수 없습니다.'],
    ['rename_project_file', { folderPath: project, oldFilePath: 'gone.html', newFilePath: 'b.html' }, '이름을 바꿀 파일을 찾을 수 없습니다.'],
  ];
  for (const [command, args, message] of cases) {
    assert.equal(await rejected(command, args), message, command);
  }
  assert.ok(!existsSync(join(ctx.home.desktop, ROOT, 'outside.html')));
});

test('bad arguments and unknown names are refused before any command runs', async () => {
  const project = join(ctx.home.desktop, ROOT, '우리 반 소개');
  const missingKey = await rejected('write_project_file', { folderPath: project });
  assert.match(missingKey, /filePath/);
  assert.match(missingKey, /write_project_file/);
  const notString = await rejected('write_project_file', { folderPath: project, filePath: 'a.html', content: null });
  assert.match(notString, /content/);
  assert.ok(!existsSync(join(project, 'a.html')));

  // Functions never reach native code: arguments travel as JSON text, where they vanish.
  const withFunction = await invoke(ctx.driver, 'list_project_files', { folderPath: project, extra: () => 1 });
  assert.ok(withFunction.ok);

  const bytes = await ctx.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.__OVELIN__.core.invoke('list_project_files', new Uint8Array([1, 2, 3])).then(
      (value) => done({ ok: true, value }), (error) => done({ ok: false, error, type: typeof error }));`);
  assert.equal(bytes.ok, false);
  assert.equal(bytes.type, 'string');
  assert.match(bytes.error, /bytes/);

  for (const name of ['List_project_files', ' list_project_files', 'list_project_files ', 'nope']) {
    const text = await rejected(name, { folderPath: project });
    assert.equal(typeof text, 'string');
    assert.ok(text.includes(name), `"${text}" names "${name}"`);
  }
});

test('a preview server starts on a folder, answers over HTTP, opens the browser and stops', async () => {
  const folder = join(ctx.home.root, 'served');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'index.html'), '<p>미리보기</p>');

  // stop before any server started succeeds, with or without unrelated keys.
  assert.equal(await ok('stop_project_server'), null);
  assert.equal(await ok('stop_project_server', { unrelated: 'x' }), null);

  // The reply is taken as JSON text in the page: WebDriver's transport of an object does
  // not keep the order of its keys, which is part of the reply's form.
  const started = await inPage(ctx.driver,
    "return JSON.stringify(await window.__OVELIN__.core.invoke('start_project_server', { folderPath: args[0] }));",
    folder);
  assert.ok(started.ok, JSON.stringify(started));
  const info = JSON.parse(started.value);
  assert.deepEqual(Object.keys(info), ['url', 'port', 'folderName']);
  assert.equal(typeof info.port, 'number');
  assert.equal(info.url, `http://localhost:${info.port}/index.html`);
  assert.equal(info.folderName, 'served');

  const res = await fetch(`http://127.0.0.1:${info.port}/index.html`, { signal: AbortSignal.timeout(5000) });
  assert.equal(res.status, 200);
  assert.equal(await res.text(), '<p>미리보기</p>');
  const opened = await waitUntil(
    () => ctx.home.openedUrls().find((c) => c.url === info.url),
    5000, 100, 'xdg-open to be called');
  assert.equal(opened.count, 1, 'the URL is the one argument');

  assert.equal(await ok('stop_project_server'), null);
  await waitUntil(async () => {
    try {
      await fetch(`http://127.0.0.1:${info.port}/index.html`, { signal: AbortSignal.timeout(1000) });
      return false;
    } catch {
      return true;
    }
  }, 5000, 100, 'the preview server to stop');

  const url = 'http://localhost:4321/index.html';
  assert.equal(await ok('open_project_url', { url }), null);
  const calls = await waitUntil(() => {
    const found = ctx.home.openedUrls().filter((c) => c.url === url);
    return found.length ? found : null;
  }, 5000, 100, 'open_project_url to reach xdg-open');
  assert.equal(calls[0].count, 1);
});
