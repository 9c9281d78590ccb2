// The scripts of a page built in memory: each inline script of index.html
// put on its own line and column and named after the page, whatever the
// loop guards put in before it; and which reported files are names the
// build gave.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { builtPageScripts, isBuiltScriptName } from '../../src/workspace/preview/scripts.js';

// The 1-based line and column of `mark` in `text`, lines counted at "\n".
function placeOf(text, mark) {
  const before = text.slice(0, text.indexOf(mark));
  const lines = before.split('\n');
  return [lines.length, lines.at(-1).length + 1];
}

// Each script element's text as the engine counts it: from just after its
// start tag. Made for the cases' pages, whose scripts hold no "</script".
function scriptTexts(html) {
  return [...html.matchAll(/<script[^>]*>([^]*?)<\/script>/g)].map((match) => match[1]);
}

test('inline scripts stand on their line and column of index.html and are named after it', () => {
  const cases = [
    ['a script on the first line', '<script>HERE();</script>', ['HERE']],
    [
      'scripts further down, in head and body',
      '<!doctype html>\n<html>\n<head>\n<script>\n  HEAD();\n</script>\n</head>\n<body>\n<p>x</p>\n<script>\n\n    BODY();\n</script>\n</body>\n</html>\n',
      ['HEAD', 'BODY'],
    ],
    [
      'a script after markup on its line',
      '<!doctype html>\n<body>\n<p>hi</p> <b>x</b><script>MID();</script>\n',
      ['MID'],
    ],
    // The guard puts text into the first script, after its leading
    // comment: the second keeps the column it has in the file.
    [
      'a second script on the line of a guarded one',
      '<body>\n<script>/* FIRST */ for (;;) { go(); }</script><script>SECOND();</script>\n',
      ['FIRST', 'SECOND'],
    ],
    ['a module', '<head>\n\n<script type="module">\nMODULE();\n</script>', ['MODULE']],
    ['a script in a template', '<body>\n<template>\n  <script>TEMPLATED();</script>\n</template>', ['TEMPLATED']],
    ['a page whose scripts hold blank lines at the end', '<body>\n<script>\nLAST();\n\n\n</script>', ['LAST']],
  ];
  for (const [name, html, marks] of cases) {
    const placed = builtPageScripts(html, 'index.html');
    const texts = scriptTexts(placed);
    assert.equal(texts.length, marks.length, name);
    marks.forEach((mark, index) => {
      assert.deepEqual(placeOf(texts[index], mark), placeOf(html, mark), `${name}: ${mark}`);
      assert.ok(texts[index].endsWith('\n//# sourceURL=index.html'), `${name}: ${mark} is named`);
    });
  }
});

test('what is not an inline script that runs stays as written, and a page without scripts is handed back', () => {
  const cases = [
    ['a script from a file', '<body>\n<script src="app.js"></script>\n'],
    ['a template type', '<body>\n<script type="text/x-template">\n  <p>{{ x }}</p>\n</script>\n'],
    ['JSON', '<body>\n<script type="application/json">\n{"a": 1}\n</script>\n'],
    ['a script in a comment', '<body>\n<!-- <script>x()</script> -->\n'],
    ['a script in a textarea', '<body>\n<textarea><script>x()</script></textarea>\n'],
    ['no script at all', '<!doctype html>\n<p>plain</p>\n'],
  ];
  for (const [name, html] of cases) {
    assert.equal(builtPageScripts(html, 'index.html'), html, name);
  }
});

test('a name with blanks and Korean letters is one word of an address', () => {
  const html = '<script>\nx();\n</script>';
  const placed = builtPageScripts(html, '새 폴더/첫 페이지.html');
  assert.ok(placed.includes('\n//# sourceURL=%EC%83%88%20%ED%8F%B4%EB%8D%94/%EC%B2%AB%20%ED%8E%98%EC%9D%B4%EC%A7%80.html</script>'), placed);
});

test('the reported files that are names the build gave', () => {
  const cases = [
    ['index.html', true],
    ['js/app.js', true],
    ['%ED%95%9C%EA%B8%80.js', true],
    ['about:srcdoc', false],
    ['blob:null/1234', false],
    ['data:text/javascript,x', false],
    ['https://cdn.example/lib.js', false],
    ['ovelin://preview/virtual-server/app.js', false],
    ['', false],
    [null, false],
    [undefined, false],
  ];
  for (const [source, expected] of cases) assert.equal(isBuiltScriptName(source), expected, String(source));
});
