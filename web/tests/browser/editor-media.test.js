// The media viewer in the editor's place, its object URLs released when a code
// file or the home view takes over; the undo and redo guards; the empty state.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openEditorFixture, waitForCodeEditor } from './editor-fixture.js';
import { useSite } from './harness.js';

const site = useSite();

// A 1 x 1 PNG.
const PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

async function openWithMedia() {
  const fixture = await openEditorFixture(site, { 'index.html': '<h1>hi</h1>\n', 'style.css': 'h1 {}\n' });
  await fixture.page.evaluate((png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    Object.assign(window.fixture.state.projectFiles, {
      'images/고양이 1.png': new Blob([bytes], { type: 'image/png' }),
      'sound.mp3': new Blob([new Uint8Array(8)], { type: 'audio/mpeg' }),
      'clip.webm': new Blob([new Uint8Array(8)], { type: 'video/webm' }),
      'font.woff2': new Blob([new Uint8Array(8)], { type: 'font/woff2' }),
      'empty.png': '',
    });
    // What the viewer shows, and whether an object URL still answers.
    window.viewer = () => {
      const host = document.getElementById('image-preview-container');
      const media = host.querySelector('img, audio, video');
      return {
        editorHidden: document.getElementById('editor-container').classList.contains('hidden'),
        viewerHidden: host.classList.contains('hidden'),
        title: host.querySelector('.image-viewer > .image-viewer-title')?.textContent ?? null,
        tag: media?.localName ?? null,
        src: media?.getAttribute('src') ?? null,
        alt: media?.getAttribute('alt') ?? null,
        controls: media ? media.hasAttribute('controls') : null,
        preload: media?.getAttribute('preload') ?? null,
        notice: host.querySelector('.asset-viewer-message')?.textContent ?? null,
        names: ['active-tab-name', 'selected-file-action-name'].map((id) => document.getElementById(id).textContent),
        open: window.fixture.state.openFilePath,
      };
    };
    window.answers = (url) => fetch(url).then(() => true, () => false);
  }, PNG);
  return fixture;
}

test('images, sounds, videos and fonts open in the viewer, each in its own form', async () => {
  const { page } = await openWithMedia();
  const shown = await page.evaluate(async () => {
    const seen = {};
    for (const path of ['images/고양이 1.png', 'sound.mp3', 'clip.webm', 'font.woff2', 'empty.png']) {
      await window.fixture.editor.openFile(path);
      seen[path] = window.viewer();
    }
    return seen;
  });
  const common = { editorHidden: true, viewerHidden: false, notice: null };
  const image = shown['images/고양이 1.png'];
  assert.match(image.src, /^blob:/);
  assert.deepEqual({ ...image, src: 'blob' }, {
    ...common, title: 'images/고양이 1.png', tag: 'img', src: 'blob', alt: 'images/고양이 1.png', controls: false, preload: null,
    names: ['images/고양이 1.png', 'images/고양이 1.png'], open: 'images/고양이 1.png',
  });
  for (const [path, tag] of [['sound.mp3', 'audio'], ['clip.webm', 'video']]) {
    assert.match(shown[path].src, /^blob:/, path);
    assert.deepEqual([shown[path].tag, shown[path].controls, shown[path].preload, shown[path].alt], [tag, true, 'metadata', null], path);
  }
  assert.deepEqual(shown['font.woff2'], {
    ...common, title: 'font.woff2', tag: null, src: null, alt: null, controls: null, preload: null,
    notice: '글꼴 파일은 코드 편집 대신 웹페이지 미리보기에서 사용 여부를 확인하세요.',
    names: ['font.woff2', 'font.woff2'], open: 'font.woff2',
  });
  // A media name holding text goes through the preview's virtual server.
  assert.equal(shown['empty.png'].src, '/virtual-server/empty.png');
  assert.deepEqual(await page.evaluate(() => window.fixture.callsOf('markEdited')), []);
  assert.deepEqual(page.errors, []);
});

test('object URLs are revoked by the next file, a code file, and going home', async () => {
  const { page } = await openWithMedia();
  const result = await page.evaluate(async () => {
    const { editor } = window.fixture;
    await editor.openFile('images/고양이 1.png');
    const image = window.viewer().src;
    const imageAlive = await window.answers(image);
    await editor.openFile('sound.mp3');
    const sound = window.viewer().src;
    const afterNext = [await window.answers(image), await window.answers(sound)];
    await editor.openFile('index.html');
    const afterCode = { sound: await window.answers(sound), ...window.viewer() };
    const emptied = document.getElementById('image-preview-container').children.length;
    await editor.openFile('clip.webm');
    const video = window.viewer().src;
    editor.revokeMediaObjectUrl(); // what going home does
    return { imageAlive, afterNext, afterCode, emptied, videoAfterHome: await window.answers(video) };
  });
  assert.equal(result.imageAlive, true);
  assert.deepEqual(result.afterNext, [false, true]);
  assert.equal(result.afterCode.sound, false);
  assert.deepEqual([result.afterCode.editorHidden, result.afterCode.viewerHidden, result.emptied], [false, true, 0]);
  assert.equal(result.videoAfterHome, false);
});

test('undo and redo buttons explain themselves without a code file or with editing off', async () => {
  const { page } = await openWithMedia();
  const alerts = [];
  page.on('dialog', (dialog) => {
    alerts.push(dialog.message());
    dialog.accept();
  });
  const results = await page.evaluate(async () => {
    const { editor, state } = window.fixture;
    const noFile = editor.guardedEditorHistory('undo');
    await editor.openFile('images/고양이 1.png');
    const onImage = editor.guardedEditorHistory('redo');
    state.editingEnabled = true;
    const onImageEditing = editor.guardedEditorHistory('undo');
    state.editingEnabled = false;
    await editor.openFile('index.html');
    const editingOff = editor.guardedEditorHistory('undo');
    return [noFile, onImage, onImageEditing, editingOff, state.projectFiles['index.html']];
  });
  assert.deepEqual(results, [false, false, false, false, '<h1>hi</h1>\n']);
  assert.deepEqual(alerts, [
    '코드 파일을 열었을 때 사용할 수 있습니다.',
    '코드 파일을 열었을 때 사용할 수 있습니다.',
    '코드 파일을 열었을 때 사용할 수 있습니다.',
    '먼저 코드 수정 시작 버튼을 눌러 주세요.',
  ]);
});

test('the preferred file, else the first in list order, else the empty state', async () => {
  const { page } = await openWithMedia();
  const opened = await page.evaluate(async () => {
    const { editor, state } = window.fixture;
    await editor.openPreferredFile('style.css');
    const preferred = state.openFilePath;
    await editor.openPreferredFile('gone.html');
    return { preferred, first: state.openFilePath };
  });
  await waitForCodeEditor(page);
  const result = await page.evaluate(async () => {
    const { editor, state } = window.fixture;
    await editor.openFile('sound.mp3');
    // The last file deleted: the files map is emptied, the models go.
    editor.disposeEditorModels();
    window.fixture.state.projectFiles = Object.create(null);
    await editor.openPreferredFile();
    const names = ['active-tab-name', 'selected-file-action-name'].map((id) => {
      const el = document.getElementById(id);
      return [el.textContent, el.title];
    });
    const model = window.monaco.editor.getEditors()[0].getModel();
    return {
      names, open: state.openFilePath,
      shown: [model.uri.path, model.getValue()],
      hosts: [document.getElementById('editor-container').classList.contains('hidden'), window.viewer().viewerHidden],
    };
  });
  assert.deepEqual(opened, { preferred: 'style.css', first: 'index.html' });
  assert.deepEqual(result, {
    names: [['파일 없음', ''], ['파일 없음', '']],
    open: null,
    shown: ['/파일 없음', ''],
    hosts: [false, true],
  });
});
