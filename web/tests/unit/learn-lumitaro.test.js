// The introduction example's lesson data: its code files in both layouts and
// the screen objects that tie the demo to that code.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { assembleLayout, buildIntroLayout, SEPARATOR_TEXTS } from '../../src/learn/lumitaro/layout.js';
import { buildScreenObjects, OBJECT_KEYS } from '../../src/learn/lumitaro/objects.js';
import { displayName } from '../../src/learn/lumitaro/screen.js';
import { CSS_SECTIONS, HTML_SECTIONS, JS_SECTIONS } from '../../src/learn/lumitaro/sections.js';
import { QUIZ_SITE_ADDRESS } from '../../src/learn/quiz-site.js';

const LAYOUTS = ['single', 'split'];

// The section ids of each file, in file order, read back from the built lines.
function sectionStarts(file) {
  return file.lines.filter((line, index) => index === 0 || file.lines[index - 1].kind === SEPARATOR_TEXTS.kind);
}

test('every layout holds its files in tab order, the single one under the key index', () => {
  const single = buildIntroLayout('single');
  assert.deepEqual(single.order, ['index']);
  assert.deepEqual(
    Object.values(single.files).map(({ key, name, roleLabel }) => [key, name, roleLabel]),
    [['index', 'index.html', 'HTML + CSS + JavaScript']],
  );
  const split = buildIntroLayout('split');
  assert.deepEqual(split.order, ['html', 'css', 'js']);
  assert.deepEqual(
    split.order.map((key) => [split.files[key].key, split.files[key].name, split.files[key].roleLabel]),
    [
      ['html', 'index.html', 'HTML'],
      ['css', 'style.css', 'CSS'],
      ['js', 'script.js', 'JavaScript'],
    ],
  );
  assert.equal(buildIntroLayout('anything').layout, 'single');
});

test('sections keep their fixed line counts, in both layouts where they occur', () => {
  const expected = [
    // [layout, role:id, lines]
    ['single', 'html:setup', 7],
    ['split', 'html:setup', 9],
    ['single', 'html:bodyStart', 3],
    ['single', 'html:intro', 6],
    ['split', 'html:intro', 6],
    ['single', 'html:slider', 28],
    ['split', 'html:slider', 28],
    ['single', 'html:modal', 9],
    ['split', 'html:modal', 9],
    ['single', 'html:closingContent', 5],
    ['split', 'html:closingContent', 5],
    ['single', 'html:scriptStart', 1],
    ['single', 'html:finish', 3],
    ['split', 'html:finish', 3],
  ];
  const built = { single: buildIntroLayout('single'), split: buildIntroLayout('split') };
  for (const [layout, key, count] of expected) {
    assert.equal(built[layout].locations[key]?.lines.length, count, `${layout} ${key}`);
  }
  assert.equal(built.split.locations['html:bodyStart'], undefined);
  assert.equal(built.split.locations['html:scriptStart'], undefined);
  // 10 html sections (two of them in two variants), 7 css and 6 js: 23.
  assert.equal(Object.keys(HTML_SECTIONS).length + CSS_SECTIONS.length + JS_SECTIONS.length, 23);
  assert.equal(CSS_SECTIONS.length, 7);
  assert.equal(JS_SECTIONS.length, 6);
});

test('a blank separator stands between every two sections, and no line is indented', () => {
  for (const layout of LAYOUTS) {
    const built = buildIntroLayout(layout);
    for (const key of built.order) {
      const file = built.files[key];
      const locations = Object.entries(built.locations).filter(([, place]) => place.fileKey === key);
      locations.sort(([, a], [, b]) => a.lines[0] - b.lines[0]);
      locations.forEach(([name, place], position) => {
        const before = place.lines[0] - 1;
        if (position === 0) {
          assert.equal(place.lines[0], 0, `${layout} ${name} starts the file`);
          return;
        }
        const separator = file.lines[before];
        const first = file.lines[place.lines[0]];
        assert.deepEqual(
          separator,
          { code: '', role: first.role, target: first.target, ...SEPARATOR_TEXTS },
          `${layout}: separator before ${name}`,
        );
        assert.equal(locations[position - 1][1].lines.at(-1), before - 1, `${layout}: nothing else before ${name}`);
      });
      assert.equal(sectionStarts(file).length, locations.length);
    }
  }
  // The lines stand as the sections have them, in both layouts.
  const variants = {
    single: { 'html:setup': HTML_SECTIONS.setupSingle, 'html:finish': HTML_SECTIONS.finishSingle },
    split: { 'html:setup': HTML_SECTIONS.setupSplit, 'html:finish': HTML_SECTIONS.finishSplit },
  };
  const allSections = [...Object.values(HTML_SECTIONS), ...CSS_SECTIONS, ...JS_SECTIONS];
  for (const layout of LAYOUTS) {
    const built = buildIntroLayout(layout);
    for (const [name, place] of Object.entries(built.locations)) {
      const section = variants[layout][name] ?? allSections.find((entry) => `${entry.role}:${entry.id}` === name);
      const codes = place.lines.map((index) => built.files[place.fileKey].lines[index].code);
      assert.deepEqual(codes, section.code, `${layout} ${name}`);
    }
  }
  for (const section of CSS_SECTIONS) assert.ok(!section.code[0].startsWith(' '), section.id);
  for (const section of JS_SECTIONS) assert.ok(!section.code[0].startsWith(' '), section.id);
});

test('a section that already ends with a blank line gets no separator after it', () => {
  const section = (id, code) => ({ role: 'css', id, target: 'page', kind: `CSS · ${id}`, title: id, summary: `${id}.`, connection: '', code });
  const built = assembleLayout('split', [
    { key: 'css', name: 'style.css', roleLabel: 'CSS', sections: [section('a', ['a {}', '']), section('b', ['b {}']), section('c', ['c {}'])] },
  ]);
  assert.deepEqual(
    built.files.css.lines.map((line) => [line.code, line.kind]),
    [
      ['a {}', 'CSS · a'],
      ['', 'CSS · a'],
      ['b {}', 'CSS · b'],
      ['', '코드 구분'],
      ['c {}', 'CSS · c'],
    ],
  );
  assert.deepEqual(built.locations, {
    'css:a': { fileKey: 'css', lines: [0, 1] },
    'css:b': { fileKey: 'css', lines: [2] },
    'css:c': { fileKey: 'css', lines: [4] },
  });
  assert.equal(built.files.css.lines[2].body, 'b.');
});

test('the quiz site address stands in the lesson code of the heading and the link', () => {
  const file = buildIntroLayout('single').files.index;
  const codes = file.lines.map((line) => line.code);
  assert.ok(codes.includes(`  <p>${QUIZ_SITE_ADDRESS}</p>`));
  assert.ok(codes.includes(`<a class="site-link" href="${QUIZ_SITE_ADDRESS}"`));
  assert.match(QUIZ_SITE_ADDRESS, /^https:\/\/[a-z.]+\.example$/);
});

// The layers of every object: role, sections in their order, and label in
// each layout (one label when both layouts share it).
const OBJECT_LAYERS = {
  page: [
    ['html', ['setup', 'bodyStart', 'intro', 'closingContent', 'finish'], '한 파일 속 소개 내용', '소개 내용과 두 파일 연결'],
    ['css', ['page', 'heading', 'responsive'], 'index.html 속 전체 화면 꾸미기', 'style.css의 전체 화면 꾸미기'],
  ],
  slider: [
    ['html', ['slider', 'modal'], '한 파일 속 슬라이드 내용', 'index.html의 슬라이드 내용'],
    ['css', ['slider', 'sliderControls', 'modal', 'responsive'], 'index.html 속 슬라이드 꾸미기', 'style.css의 슬라이드 꾸미기'],
    ['js', ['state', 'showSlide', 'timer'], 'index.html 속 4초 자동 전환', 'script.js의 4초 자동 전환', 'timer'],
    ['js', ['elements', 'modal', 'events'], 'index.html 속 조작과 확대', 'script.js의 조작과 확대', 'controls'],
  ],
  intro: [
    ['html', ['intro'], '제목과 소개 문장 내용'],
    ['css', ['heading'], '글자 크기와 간격 꾸미기'],
  ],
  imagePopup: [
    ['html', ['slider', 'modal'], '이미지 버튼과 숨겨진 팝업 내용'],
    ['css', ['slider', 'modal'], '이미지와 팝업 꾸미기'],
    ['js', ['elements', 'modal', 'events'], '이미지 클릭과 팝업 열기'],
  ],
  sliderControls: [
    ['html', ['slider'], '현재 순서와 조작 버튼 내용'],
    ['css', ['sliderControls', 'responsive'], '조작 버튼 크기와 배치'],
    ['js', ['elements', 'state', 'showSlide', 'timer', 'events'], '버튼 클릭과 슬라이드 조작'],
  ],
  sliderNavigation: [
    ['html', ['slider'], '이전·다음 버튼 내용'],
    ['css', ['sliderControls'], '이전·다음 버튼 꾸미기'],
    ['js', ['elements', 'showSlide', 'timer', 'events'], '앞뒤 이미지 번호 계산과 이동'],
  ],
  sliderPause: [
    ['html', ['slider'], '재생·멈춤 버튼 내용'],
    ['css', ['sliderControls'], '재생·멈춤 버튼 꾸미기'],
    ['js', ['elements', 'state', 'timer', 'events'], '재생 상태와 4초 타이머 조작'],
  ],
  link: [
    ['html', ['closingContent'], '외부 주소를 연결하는 하이퍼링크'],
    ['css', ['link'], '하이퍼링크를 버튼처럼 꾸미기'],
  ],
};

const SPLIT_FILE_OF_ROLE = { html: 'html', css: 'css', js: 'js' };

test('screen object layers cover their sections in the listed order, in each layout', () => {
  for (const layout of LAYOUTS) {
    const built = buildIntroLayout(layout);
    const objects = buildScreenObjects(built);
    assert.deepEqual(Object.keys(objects), OBJECT_KEYS);
    assert.deepEqual(OBJECT_KEYS, Object.keys(OBJECT_LAYERS));
    for (const [key, layers] of Object.entries(OBJECT_LAYERS)) {
      const actual = objects[key].layers;
      assert.equal(actual.length, layers.length, key);
      layers.forEach(([role, sections, singleLabel, splitLabel = singleLabel, layerKey], index) => {
        const where = `${layout} ${key} layer ${index}`;
        const lines = sections.flatMap((id) => built.locations[`${role}:${id}`]?.lines ?? []);
        assert.equal(actual[index].role, role, where);
        assert.deepEqual(actual[index].lines, lines, where);
        assert.equal(actual[index].file, layout === 'single' ? 'index' : SPLIT_FILE_OF_ROLE[role], where);
        assert.equal(actual[index].label, layout === 'single' ? singleLabel : splitLabel, where);
        assert.equal(actual[index].key, layerKey, where);
        for (const text of ['title', 'body', 'connection']) {
          assert.ok(actual[index][text].length > 0 && !actual[index][text].includes('{place}'), `${where} ${text}`);
        }
      });
    }
  }
});

test('the page layer in split has no body start and comes from index.html only', () => {
  const built = buildIntroLayout('split');
  const [html] = buildScreenObjects(built).page.layers;
  const names = ['setup', 'intro', 'closingContent', 'finish'];
  assert.deepEqual(html.lines, names.flatMap((id) => built.locations[`html:${id}`].lines));
  assert.ok(names.every((id) => built.locations[`html:${id}`].fileKey === 'html'));
  const single = buildIntroLayout('single');
  assert.ok(buildScreenObjects(single).page.layers[0].lines.includes(single.locations['html:bodyStart'].lines[0]));
});

test('layer kinds name the place of the code in each layout', () => {
  const kinds = (layout, key) => buildScreenObjects(buildIntroLayout(layout))[key].layers.map((layer) => layer.kind);
  const cases = [
    ['single', 'page', ['HTML · index.html의 내용', 'CSS · <style> 안의 코드']],
    ['split', 'page', ['HTML · index.html의 역할', 'CSS · style.css의 역할']],
    ['single', 'slider', ['HTML · index.html의 내용', 'CSS · <style> 안의 코드', 'JavaScript · <script> 안의 코드', 'JavaScript · <script> 안의 코드']],
    ['split', 'slider', ['HTML · index.html의 역할', 'CSS · style.css의 역할', 'JavaScript · script.js의 역할', 'JavaScript · script.js의 역할']],
    ['single', 'imagePopup', ['HTML · index.html의 HTML 부분', 'CSS · index.html의 <style> 안 CSS', 'JavaScript · index.html의 <script> 안 JavaScript']],
    ['split', 'imagePopup', ['HTML · index.html', 'CSS · style.css', 'JavaScript · script.js']],
  ];
  for (const [layout, key, expected] of cases) assert.deepEqual(kinds(layout, key), expected, `${layout} ${key}`);
});

test('object descriptions follow the layout where they name the files', () => {
  const single = buildScreenObjects(buildIntroLayout('single'));
  const split = buildScreenObjects(buildIntroLayout('split'));
  assert.equal(single.page.description, 'index.html 하나에 내용, 꾸미기와 움직임을 모아 만든 루미타 소개 전체 화면입니다.');
  assert.equal(split.page.description, 'index.html, style.css, script.js가 역할을 나누어 만드는 루미타 소개 전체 화면입니다.');
  assert.equal(split.slider.description, 'index.html, style.css, script.js가 각자 역할을 맡아 만드는 4초 자동 이미지 슬라이드입니다.');
  assert.equal(single.link.description, split.link.description);
});

test('a chosen object is named after the slide or arrow that chose it', () => {
  const objects = buildScreenObjects(buildIntroLayout('single'));
  const cases = [
    ['imagePopup', { dataset: { slideTitle: '꿀벌 정원' } }, '꿀벌 정원 이미지 버튼과 확대 팝업'],
    ['imagePopup', null, '이미지 확대 버튼과 팝업'],
    ['sliderNavigation', { id: 'lumita-demo-prev', dataset: {} }, '이전 이미지 버튼'],
    ['sliderNavigation', { id: 'lumita-demo-next', dataset: {} }, '다음 이미지 버튼'],
    ['sliderNavigation', null, '다음 이미지 버튼'],
    ['link', { dataset: {} }, '루미타 웹사이트 바로가기'],
    ['nothing', null, '결과 화면'],
  ];
  for (const [key, element, expected] of cases) assert.equal(displayName(objects, key, element), expected, key);
});
