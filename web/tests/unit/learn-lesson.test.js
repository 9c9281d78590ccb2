// The lesson-data model: sections joined into files, and files into layouts.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildLessonFile, buildLessonLayouts, codeLayer, indentSection, roleShortName } from '../../src/learn/lesson.js';
import { standardFraming } from '../../src/learn/framing.js';

const section = (id, role, lines) => ({ id, role, title: id, summary: '', connection: '', lines });

test('indentSection puts four blanks before every non-empty line and leaves the section alone', () => {
  const original = section('css-page', 'css', ['a {', '', '  b: c;', ' ', '}']);
  const indented = indentSection(original);
  assert.deepEqual(indented.lines, ['    a {', '', '      b: c;', '     ', '    }']);
  assert.equal(indented.id, 'css-page');
  assert.equal(indented.role, 'css');
  assert.deepEqual(original.lines, ['a {', '', '  b: c;', ' ', '}']);
});

test('buildLessonFile joins sections without separator lines and maps every line back', () => {
  const first = section('html-a', 'html', ['<p>', '</p>']);
  const second = section('css-b', 'css', ['', 'x {}']);
  const third = section('js-c', 'js', ['go();']);
  const file = buildLessonFile('index.html', 'HTML + CSS + JavaScript', [first, second, third]);
  assert.equal(file.name, 'index.html');
  assert.equal(file.roleLabel, 'HTML + CSS + JavaScript');
  assert.deepEqual(file.lines, ['<p>', '</p>', '', 'x {}', 'go();']);
  assert.deepEqual(file.lineRoles, ['html', 'html', 'css', 'css', 'js']);
  assert.deepEqual(file.lineSections, [first, first, second, second, third]);
  assert.deepEqual([...file.ranges], [['html-a', [0, 1]], ['css-b', [2, 3]], ['js-c', [4]]]);
  assert.equal(file.sectionsById.get('css-b'), second);
  assert.equal(file.ranges.get('toString'), undefined);
});

test('buildLessonLayouts orders single index.html and the three split files', () => {
  const framing = standardFraming({ pageTitle: '시험 페이지', setupTitles: { single: '하나', split: '셋' } });
  const html = [section('html-main', 'html', ['  <main></main>'])];
  const css = [section('css-page', 'css', ['main {}', ''])];
  const js = [section('js-run', 'js', ['run();'])];
  const layouts = buildLessonLayouts({ framing, html, css, js });

  const single = layouts.single.files.html;
  assert.deepEqual(Object.keys(layouts.single.files), ['html']);
  assert.equal(single.name, 'index.html');
  assert.equal(single.roleLabel, 'HTML + CSS + JavaScript');
  const order = [...new Set(single.lineSections.map((s) => s.id))];
  assert.deepEqual(order, ['html-setup', 'css-page', 'html-body-start', 'html-main', 'html-script-start', 'js-run', 'html-finish']);
  assert.equal(single.lines[single.ranges.get('css-page')[0]], '    main {}');
  assert.equal(single.lines[single.ranges.get('css-page')[1]], '');
  assert.equal(single.lines[single.ranges.get('html-main')[0]], '  <main></main>');
  assert.equal(single.lines[single.ranges.get('js-run')[0]], '    run();');
  assert.equal(single.lines.at(-3), '  </script>');

  assert.deepEqual(Object.keys(layouts.split.files), ['html', 'css', 'js']);
  assert.deepEqual(
    Object.values(layouts.split.files).map((f) => [f.name, f.roleLabel, f.lines.length]),
    [['index.html', 'HTML', 9 + 1 + 3], ['style.css', 'CSS', 2], ['script.js', 'JavaScript', 1]],
  );
  assert.equal(layouts.split.files.html.lines[6], '  <link rel="stylesheet" href="style.css">');
  assert.equal(layouts.split.files.html.lines.at(-3), '  <script src="script.js"></script>');
  assert.equal(layouts.split.files.css.lines[0], 'main {}');

  assert.equal(layouts.single.summary, '코드 파일 1개');
  assert.equal(layouts.split.summary, '코드 파일 3개');
  assert.equal(layouts.single.description, 'HTML, CSS, JavaScript 코드를 index.html 안에 함께 넣습니다.');
  assert.equal(layouts.split.description, 'index.html, style.css, script.js가 내용, 꾸미기, 기능을 나누어 맡습니다.');
  assert.deepEqual(layouts.single.tree, [{ branch: '└─', name: 'index.html', detail: 'HTML + CSS + JavaScript' }]);
  assert.deepEqual(layouts.split.tree.map((row) => [row.branch, row.name, row.detail]), [
    ['├─', 'index.html', 'HTML'],
    ['├─', 'style.css', 'CSS'],
    ['└─', 'script.js', 'JavaScript'],
  ]);

  const worded = buildLessonLayouts({ framing, html, css, js, splitDescription: '따로 씁니다.' });
  assert.equal(worded.split.description, '따로 씁니다.');
  assert.equal(worded.single.description, layouts.single.description);
});

test('the framing sections hold the document start and end of both layouts', () => {
  const framing = standardFraming({ pageTitle: '우리 & <반>', setupTitles: { single: '하나', split: '셋' } });
  assert.equal(framing.setupSingle.lines.length, 7);
  assert.equal(framing.setupSplit.lines.length, 9);
  assert.equal(framing.setupSingle.lines[5], '  <title>우리 & <반></title>');
  assert.equal(framing.setupSingle.lines.at(-1), '  <style>');
  assert.deepEqual(framing.setupSplit.lines.slice(-3), ['  <link rel="stylesheet" href="style.css">', '</head>', '<body>']);
  assert.deepEqual(framing.bodyStart.lines, ['  </style>', '</head>', '<body>']);
  assert.deepEqual(framing.scriptStart.lines, ['  <script>']);
  assert.deepEqual(framing.finishSingle.lines, ['  </script>', '</body>', '</html>']);
  assert.deepEqual(framing.finishSplit.lines, ['  <script src="script.js"></script>', '</body>', '</html>']);
  assert.equal(framing.setupSingle.id, framing.setupSplit.id);
  assert.equal(framing.finishSingle.id, framing.finishSplit.id);
});

test('role short names and layer roles come from the names themselves', () => {
  assert.equal(roleShortName('JavaScript · 요일 선택 기능'), 'JavaScript');
  assert.equal(roleShortName('HTML'), 'HTML');
  assert.deepEqual(codeLayer('css-day-controls', '배치'), { role: 'css', sectionId: 'css-day-controls', label: '배치' });
  assert.equal(codeLayer('js-today', '오늘').role, 'js');
});
