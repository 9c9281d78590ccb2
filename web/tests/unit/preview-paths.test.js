// The preview's text rules: references to project files, url() rewriting,
// where the bridges go into a page, and the size snapping.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { test } from 'node:test';
import {
  canPushStylesheet,
  injectPreviewBridges,
  inlineCssImports,
  inlineScriptText,
  mapSrcset,
  resolveProjectPath,
  rewriteCssUrls,
  snapPreviewSize,
} from '../../src/workspace/preview/paths.js';

test('resolveProjectPath', () => {
  const cases = [
    // reference, base, project path
    ['css/site.css', 'index.html', 'css/site.css'],
    ['  ./css/site.css  ', 'index.html', 'css/site.css'],
    ['../img/a.png', 'css/site.css', 'img/a.png'],
    ['img/a.png?v=2#top', 'index.html', 'img/a.png'],
    ['/img/a.png', 'pages/about.html', 'img/a.png'],
    ['a//b/./c.png', 'index.html', 'a/b/c.png'],
    ['../../x.png', 'css/site.css', ''],
    ['../x.png', 'index.html', ''],
    ['', 'index.html', ''],
    ['#section', 'index.html', ''],
    ['https://example.com/a.css', 'index.html', ''],
    ['DATA:image/png;base64,AAAA', 'index.html', ''],
    ['mailto:x@example.com', 'index.html', ''],
    ['//cdn.example.com/a.js', 'index.html', ''],
    ['사진/고양이.png', 'index.html', '사진/고양이.png'],
  ];
  for (const [reference, base, expected] of cases) {
    assert.equal(resolveProjectPath(reference, base), expected, `${reference} from ${base}`);
  }
  assert.equal(resolveProjectPath('app.js'), 'app.js', 'the base defaults to index.html');
});

test('rewriteCssUrls replaces the references to media files only', () => {
  const media = new Map([['img/a.png', 'data:image/png;base64,AA'], ['font/b.woff2', 'data:font/woff2;base64,BB']]);
  const cases = [
    // css, base, rewritten
    ['a { background: url(../img/a.png); }', 'css/site.css', 'a { background: url("data:image/png;base64,AA"); }'],
    ["a { background: URL( '../img/a.png' ) }", 'css/site.css', 'a { background: url("data:image/png;base64,AA") }'],
    ['@font-face { src: url("/font/b.woff2") }', 'css/site.css', '@font-face { src: url("data:font/woff2;base64,BB") }'],
    ['a { background: url(img/a.png) }', 'css/site.css', 'a { background: url(img/a.png) }'],
    ['a { background: url(https://example.com/a.png) }', 'index.html', 'a { background: url(https://example.com/a.png) }'],
    ['a { background: url(\'img/a.png") }', 'index.html', 'a { background: url(\'img/a.png") }'],
  ];
  for (const [css, base, expected] of cases) assert.equal(rewriteCssUrls(css, base, media), expected, css);
});

test('mapSrcset maps each candidate\'s address and keeps its descriptors', () => {
  const cases = [
    // srcset, mapped
    ['a.png', '[a.png]'],
    ['a.png 1x, b.png 2x', '[a.png] 1x, [b.png] 2x'],
    ['a.png, b.png', '[a.png], [b.png]'],
    ['  a.png   480w ,b.png 800w', '  [a.png]   480w ,[b.png] 800w'],
    ['data:image/png;base64,AA,BB 1x, b.png 2x', '[data:image/png;base64,AA,BB] 1x, [b.png] 2x'],
    ['', ''],
  ];
  for (const [srcset, mapped] of cases) assert.equal(mapSrcset(srcset, (address) => `[${address}]`), mapped, srcset);
});

test('inlineCssImports puts each imported project sheet at the place of its rule', () => {
  const files = {
    'css/main.css': '@import "parts/a.css";\nbody { color: red; }',
    'css/parts/a.css': 'h1 { background: url(../../img/x.png); }',
    'css/loop.css': '@import "loop.css";\np { margin: 0; }',
    'css/b.css': '@import url(main.css) print;',
  };
  const read = (path) => (typeof files[path] === 'string' ? files[path] : null);
  const media = new Map([['img/x.png', 'blob:x']]);
  const cases = [
    // css, base, inlined
    ['@import "css/parts/a.css";', 'index.html', 'h1 { background: url("blob:x"); }'],
    ['@import url(\'css/main.css\');', 'index.html', 'h1 { background: url("blob:x"); }\nbody { color: red; }'],
    ['@import "b.css";', 'css/x.css', '@media print {\nh1 { background: url("blob:x"); }\nbody { color: red; }\n}'],
    // A sheet that imports itself is imported once; what is not a project sheet stays.
    ['@import "loop.css";', 'css/x.css', '@import "loop.css";\np { margin: 0; }'],
    ['@import "none.css";', 'index.html', '@import "none.css";'],
    ['@import "https://fonts.example/a.css";', 'index.html', '@import "https://fonts.example/a.css";'],
    ['@import "css/parts/a.css" layer(base);', 'index.html', '@import "css/parts/a.css" layer(base);'],
  ];
  for (const [css, base, inlined] of cases) assert.equal(inlineCssImports(css, base, read, media), inlined, css);
});

test('injectPreviewBridges keeps the doctype first and the line numbers', () => {
  const B = '<script>bridge()</script>';
  const cases = [
    // page, with the bridges
    ['<!doctype html>\n<html>\n<head>\n<title>t</title>', `<!doctype html>\n<html>\n<head>${B}\n<title>t</title>`],
    ['<HTML><HEAD><TITLE>t</TITLE>', `<HTML><HEAD>${B}<TITLE>t</TITLE>`],
    ['<!DOCTYPE html>\n<html lang="ko">\n<head lang="ko">\n', `<!DOCTYPE html>\n<html lang="ko">\n<head lang="ko">${B}\n`],
    ['<!doctype html>\n<html lang="ko">\n<body>x', `<!doctype html>\n<html lang="ko">${B}\n<body>x`],
    ['<!doctype html>\n<header>not the head</header>', `<!doctype html>${B}\n<header>not the head</header>`],
    ['<!-- made by me -->\n<!doctype html>\n<p>x', `<!-- made by me -->\n<!doctype html>${B}\n<p>x`],
    ['<p>just a paragraph</p>', `${B}<p>just a paragraph</p>`],
  ];
  for (const [page, expected] of cases) {
    const out = injectPreviewBridges(page, B);
    assert.equal(out, expected, page);
    assert.equal(out.split('\n').length, page.split('\n').length, 'line count kept');
  }
});

test('snapPreviewSize', () => {
  const cases = [
    // value, min, max, snapped
    [361, 240, 1200, 360],
    [639, 280, 1000, 640],
    [1250, 240, 1200, 1200],
    [1100, 280, 1000, 1000],
    [230, 240, 1200, 240],
    [270, 280, 1000, 280],
    [370, 240, 1200, 380],
    [369.9, 240, 1200, 360],
  ];
  for (const [value, min, max, expected] of cases) assert.equal(snapPreviewSize(value, min, max), expected, `${value}`);
});

test('stylesheets pushed without a reload, and script text kept inside its element', () => {
  const cases = [
    // path, css, may be pushed
    ['style.css', 'body { background: url(img/a.png) }', true],
    ['css/site.css', 'body { color: red }', true],
    ['css/site.css', 'body { background: url(../img/a.png) }', false],
    ['css/site.css', '@import "base.css";', false],
  ];
  for (const [path, css, expected] of cases) assert.equal(canPushStylesheet(path, css), expected, `${path}: ${css}`);
  assert.equal(inlineScriptText('a = "</script>"; b = "</SCRIPT >"'), 'a = "<\\/script>"; b = "<\\/script >"');
});

test('the page answers one virtual-file request from the files of the moment', async () => {
  const { virtualFileListener, virtualFileReply } = await import('../../src/workspace/preview/virtual-files.js');
  const image = new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' });
  const files = Object.assign(Object.create(null), { 'index.html': '<p>x</p>', 'old.htm': '<p>y</p>', 'img/a.png': image });
  const inject = (html) => `[bridges]${html}`;
  assert.deepEqual(virtualFileReply(files, 'index.html', inject), { status: 200, data: '[bridges]<p>x</p>' });
  assert.deepEqual(virtualFileReply(files, 'old.htm', inject), { status: 200, data: '<p>y</p>' });
  assert.equal(virtualFileReply(files, 'img/a.png', inject).data, image);
  assert.deepEqual(virtualFileReply(files, 'toString', inject), { status: 404, error: '파일을 찾을 수 없습니다: toString' });
  assert.deepEqual(virtualFileReply(files, 'index.html', () => { throw new Error('broken'); }), { status: 500, error: 'broken' });
  // What runs is answered with loop guards, a page's bridges still in front.
  const looping = { 'index.html': '<script>while (false) {}</script>', 'js/app.js': 'for (;;) break;', 'notes.txt': 'for (;;) break;' };
  assert.match(virtualFileReply(looping, 'index.html', inject).data, /^\[bridges\]<script>\(globalThis\.__ovelinLoopGuard.*__ovelinLoopGuard\(__ovelinG,"index\.html",1,9\)\)\.turns\|0;\}\}<\/script>$/);
  assert.match(virtualFileReply(looping, 'js/app.js', inject).data, /__ovelinLoopGuard\(__ovelinG,"js\/app\.js",1,1\)\)\.turns\|0(?:;break;\}|\)\) break;)\}$/);
  assert.equal(virtualFileReply(looping, 'notes.txt', inject).data, 'for (;;) break;');

  const replies = [];
  const port = { postMessage: (message) => replies.push(message) };
  const listen = virtualFileListener(() => files, inject);
  listen({ data: { type: 'OTHER', filePath: 'index.html' }, ports: [port] });
  listen({ data: 'GET_VIRTUAL_FILE', ports: [port] });
  listen({ data: { type: 'GET_VIRTUAL_FILE', filePath: 'index.html' }, ports: [] });
  assert.equal(replies.length, 0, 'other messages and messages without a port get no reply');
  listen({ data: { type: 'GET_VIRTUAL_FILE', filePath: 'old.htm' }, ports: [port] });
  assert.deepEqual(replies, [{ status: 200, data: '<p>y</p>' }]);
});

test('a picture the asker already holds is answered "same", without its bytes', async () => {
  const { markedReply, virtualFileListener } = await import('../../src/workspace/preview/virtual-files.js');
  const image = new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' });
  const files = Object.assign(Object.create(null), { 'a.png': image, 'index.html': '<p>x</p>' });
  const replies = [];
  const ask = (filePath, known) =>
    virtualFileListener(() => files, (html) => html)({ data: { type: 'GET_VIRTUAL_FILE', filePath, known }, ports: [{ postMessage: (m) => replies.push(m) }] });

  ask('a.png', undefined);
  const first = replies.at(-1);
  assert.equal(first.data, image);
  assert.equal(typeof first.mark, 'string');
  const cases = [
    ['the mark held', first.mark, { status: 200, mark: first.mark, same: true }],
    ['another mark', `${first.mark}0`, { status: 200, data: image, mark: first.mark }],
    ['no mark', '', { status: 200, data: image, mark: first.mark }],
  ];
  for (const [what, known, reply] of cases) {
    ask('a.png', known);
    assert.deepEqual(replies.at(-1), reply, what);
  }
  // The same bytes read again are another Blob: sent again, under a mark of their own.
  files['a.png'] = new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' });
  ask('a.png', first.mark);
  assert.equal(replies.at(-1).data, files['a.png']);
  assert.notEqual(replies.at(-1).mark, first.mark);
  // Texts, failures and the service worker's questions (no `known`) carry no mark.
  ask('index.html', first.mark);
  assert.deepEqual(replies.at(-1), { status: 200, data: '<p>x</p>' });
  assert.deepEqual(markedReply({ status: 404, error: 'x' }, first.mark), { status: 404, error: 'x' });
});

test('a page names the stylesheets, scripts and pictures it links', async () => {
  const { pageLinkedPaths } = await import('../../src/workspace/preview/virtual-files.js');
  const cases = [
    ['a stylesheet, a script and a picture', '<link rel="stylesheet" href="style.css"><script src="js/app.js"></script><img src="img/a.png">', 'index.html', ['style.css', 'js/app.js', 'img/a.png']],
    ['upper case, single quotes, bare values, other attributes first', "<LINK type=text/css REL='Stylesheet' HREF=a.css><IMG alt='x > y' SRC=b.png>", 'index.html', ['a.css', 'b.png']],
    ['from a page in a folder, root-relative and with a query', '<link rel="stylesheet" href="../base.css?v=2"><img src="/img/a.png#x"><script src="app.js"></script>', 'pages/one.html', ['base.css', 'img/a.png', 'pages/app.js']],
    ['links that are not stylesheets, outside addresses and the page itself', '<link rel="icon" href="i.png"><link rel="stylesheet" href="https://x.test/a.css"><img src="data:image/png;base64,AA"><script src="index.html"></script><img src="../../x.png">', 'index.html', []],
    ['a file named twice is given once', '<img src="a.png"><img src="./a.png">', 'index.html', ['a.png']],
    ['a name inside another attribute\'s value', '<img data-1="src=q.png" title=\'src="r.png"\' src="s.png">', 'index.html', ['s.png']],
  ];
  for (const [what, html, page, paths] of cases) assert.deepEqual(pageLinkedPaths(html, page), paths, what);
});

test('with a page, the desktop shell is given its linked files as their own questions would be answered', async () => {
  const { blobMark, filesAlongside, virtualFileListener } = await import('../../src/workspace/preview/virtual-files.js');
  const image = new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' });
  const page = '<link rel="stylesheet" href="style.css"><script src="app.js"></script><img src="a.png"><img src="gone.png">';
  const files = Object.assign(Object.create(null), { 'index.html': page, 'style.css': 'p { color: red; }', 'app.js': 'for (;;) break;', 'a.png': image });
  const inject = (html) => `[bridges]${html}`;
  const alongside = filesAlongside(files, 'index.html', page, inject);
  assert.deepEqual(Object.keys(alongside), ['style.css', 'app.js', 'a.png'], 'a missing file is left to its own question');
  assert.equal(alongside['style.css'], 'p { color: red; }');
  assert.match(/** @type {string} */ (alongside['app.js']), /__ovelinLoopGuard\([^)]*"app\.js",1,1\)/, 'a script with its loop guards');
  assert.deepEqual(alongside['a.png'], { mark: blobMark(image) }, 'a picture by its mark only');

  const replies = [];
  const listen = virtualFileListener(() => files, inject);
  const ask = (filePath, more) => listen({ data: { type: 'GET_VIRTUAL_FILE', filePath, ...more }, ports: [{ postMessage: (m) => replies.push(m) }] });
  ask('index.html', { alongside: true });
  assert.deepEqual(replies.at(-1), { status: 200, data: `[bridges]${page}`, alongside });
  // The service worker does not ask for them, and nothing comes with other files.
  ask('index.html', {});
  assert.deepEqual(replies.at(-1), { status: 200, data: `[bridges]${page}` });
  ask('style.css', { alongside: true });
  assert.deepEqual(replies.at(-1), { status: 200, data: 'p { color: red; }' });
});

test('in the desktop window only the open project\'s preview origin gets its files', async () => {
  const { virtualFileListener } = await import('../../src/workspace/preview/virtual-files.js');
  const files = Object.assign(Object.create(null), { 'index.html': '<p>diary</p>' });
  const open = 'ovelin://preview-11111111111111111111111111111111';
  const cases = [
    ['the open project\'s origin', open, { status: 200, data: '<p>diary</p>' }],
    ['another project\'s origin', 'ovelin://preview-22222222222222222222222222222222', { status: 404, error: '파일을 찾을 수 없습니다: index.html' }],
    ['the open origin with more after it', `${open}x`, { status: 404, error: '파일을 찾을 수 없습니다: index.html' }],
    ['no origin named', undefined, { status: 404, error: '파일을 찾을 수 없습니다: index.html' }],
  ];
  for (const [what, origin, reply] of cases) {
    const replies = [];
    const listen = virtualFileListener(() => files, (html) => html, () => open);
    listen({ data: { type: 'GET_VIRTUAL_FILE', filePath: 'index.html', origin }, ports: [{ postMessage: (m) => replies.push(m) }] });
    assert.deepEqual(replies, [reply], what);
  }
});

test('each project has a preview origin of its own, the same at every start', async () => {
  const { previewOriginFor } = await import('../../src/workspace/preview/origin.js');
  const keys = ['nativeFolder:/home/pupil/Desktop/오벨린 스쿨 프로젝트/diary', 'nativeFolder:/home/pupil/Desktop/오벨린 스쿨 프로젝트/todo',
    'nativeFolder:/home/pupil/Desktop/오벨린 스쿨 프로젝트/diary/', 'browserProject:diary', 'singleFile'];
  const origins = keys.map(previewOriginFor);
  for (const origin of origins) assert.match(origin, /^ovelin:\/\/preview-[0-9a-f]{32}$/);
  assert.equal(new Set(origins).size, keys.length, 'no two projects share an origin');
  assert.deepEqual(keys.map(previewOriginFor), origins, 'the same project, the same origin');
  // The shell's rule and WebKit read the host as it stands: SHA-256 of the key, its first 32 hex digits.
  assert.equal(previewOriginFor('singleFile'), `ovelin://preview-${createHash('sha256').update('singleFile').digest('hex').slice(0, 32)}`);
});

// A page served as a whole has the bridges in one of its lines: a place the engine
// reports after them on that line is the pupil's column again, as after the loop
// guard's text; other lines, and places before the bridges, are as reported.
test('a place on the line the bridges went into is counted back to the pupil\'s column', async () => {
  const { virtualFileReply } = await import('../../src/workspace/preview/virtual-files.js');
  const { injectPreviewBridges } = await import('../../src/workspace/preview/paths.js');
  const { pupilPlace } = await import('../../src/workspace/loop-guard/ran.js');
  const { beginRenderLoopLimits } = await import('../../src/workspace/loop-guard/limits.js');
  const inject = (html) => injectPreviewBridges(html, `<script>${'b'.repeat(3400)}</script>`);
  const cases = [
    // why, page, the text whose place is reported, its line
    ['after <head>', '<html><head></head><body><script>console.log(1);foo();</script></body></html>', 'foo()', 1],
    ['after <html> with a loop before the call', '<html lang="ko"><body><script>for (let i = 0; i < 2; i++) {} foo();</script>', 'foo()', 1],
    ['after a doctype', '<!doctype html><script>foo();</script>', 'foo()', 1],
    ['in front of a bare page', '<script>foo();</script>', 'foo()', 1],
    ['a line below the bridges', '<html><head>\n<script>foo();</script>', 'foo()', 2],
    ['before the bridges on their line', '<!-- x --><html><head><script>foo();</script>', '<!-- x', 1],
  ];
  for (const [why, page, text, line] of cases) {
    beginRenderLoopLimits();
    const { data } = virtualFileReply({ 'index.html': page }, 'index.html', inject);
    const servedLine = data.split('\n')[line - 1];
    const pupilLine = page.split('\n')[line - 1];
    const reported = servedLine.indexOf(text) + 1;
    assert.equal(pupilPlace('index.html', line, reported).column, pupilLine.indexOf(text) + 1, why);
  }
});
