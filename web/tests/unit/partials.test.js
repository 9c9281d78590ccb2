// The shared head, header and footer, and the lesson page's lab panels, put
// into the pages at build time; what every page then holds is checked in the
// browser (tests/browser/pages.test.js, learn-lab-screens.test.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { expandLabPanels } from '../../plugins/lab-panels.js';
import { expandPartials } from '../../plugins/partials.js';

test('a header marks only its own page as the current item', () => {
  const header = expandPartials('<site-header></site-header>', 'download.html');
  const current = [...header.matchAll(/<a [^>]*aria-current="page"[^>]*>/g)].map((m) => m[0]);
  assert.deepEqual(current, ['<a href="./download.html" class="site-nav-download site-nav-current" aria-current="page" data-desktop-app-link>']);
  assert.doesNotMatch(expandPartials('<site-header></site-header>', 'privacy.html'), /aria-current/);
});

test('a footer holds its links in the given order with a divider between them', () => {
  const footer = expandPartials('<site-footer links="releases privacy"></site-footer>', 'x.html');
  assert.deepEqual([...footer.matchAll(/href="([^"]+)"/g)].map((m) => m[1]), ['https://github.com/kestrane/ovelin-school-launcher/releases', './privacy.html']);
  assert.equal(footer.match(/footer-divider/g).length, 1);
  assert.doesNotMatch(footer, /privacy-note/);
  assert.match(expandPartials('<site-footer note></site-footer>', 'x.html'), /privacy-note/);
});

test('a placeholder that cannot be filled stops the build with the page named', () => {
  for (const [html, message] of [
    ['<site-head script="./a.js"></site-head>', /x\.html: <site-head> needs title/],
    ['<site-head title="T"></site-head>', /x\.html: <site-head> needs script/],
    ['<site-footer links="privacy help"></site-footer>', /x\.html: no footer link named "help"/],
    ['<site-headr></site-headr>', /x\.html: <site-headr> is not a shared part/],
    ['<site-header>', /x\.html: <site-header> is not a shared part/],
  ]) {
    assert.throws(() => expandPartials(html, 'x.html'), message, html);
  }
});

test('a lab panel names every part by its lab key and holds the demo page as written', () => {
  const panel = expandLabPanels('<lab-panel lab="demo" title-ko="가" title-en="A" address="a-page"><p id="demo-page">x</p></lab-panel>', 'learn.html');
  const ids = [...panel.matchAll(/ id="([^"]+)"/g)].map((m) => m[1]);
  assert.equal(ids.length, 19, ids.join(' '));
  assert.deepEqual(ids.filter((id) => !id.startsWith('demo-')), []);
  assert.equal(new Set(ids).size, ids.length, 'no id twice');
  assert.match(panel, /<div class="learn-demo-viewport"><p id="demo-page">x<\/p><\/div>/);
  assert.match(panel, /<span class="learn-demo-title"><span class="ko">가<\/span><span class="en">A<\/span> · a-page<\/span>/);
  assert.deepEqual([...panel.matchAll(/class="active" aria-pressed="true" (data-[\w-]+="\w+")/g)].map((m) => m[1]), [
    'data-demo-layout="single"',
    'data-code-scope="focus"',
    'data-demo-preview-mode="inspect"',
  ]);
});

test('the pieces of a lab panel take the texts a lab words its own way', () => {
  const expand = (html) => expandLabPanels(html, 'learn.html');
  assert.match(expand('<lab-preview-modes lab="x" start="run"></lab-preview-modes>'), /class="active" aria-pressed="true" data-x-preview-mode="run"/);
  assert.match(expand('<lab-structure-bar lab="x" single-ko="하나" single-en="One"></lab-structure-bar>'), /<small><span class="ko">하나<\/span><span class="en">One<\/span><\/small>/);
  assert.match(expand('<lab-demo-bar lab="x" title-ko="가" title-en="A" address-slot></lab-demo-bar>'), / · <span data-x-address><\/span><\/span>/);
  assert.match(expand('<lab-explanation lab="x" heading-ko="더 보기" heading-en="More"></lab-explanation>'), /aria-label="더 보기"/);
});

test("the page's lab sections come from the named folders in their order, with their panels filled", () => {
  const sections = { one: '<section id="a"><lab-code-scope></lab-code-scope></section>\n\n', two: '<section id="b"></section>\n' };
  const page = expandLabPanels('<div><lab-sections labs=" two one "></lab-sections></div>', 'learn.html', (folder) => sections[folder]);
  assert.deepEqual([...page.matchAll(/<section id="(\w)"/g)].map((m) => m[1]), ['b', 'a']);
  assert.match(page, /<section id="a"><div class="learn-code-scope">/);
  assert.throws(() => expandLabPanels('<lab-sections labs="one"></lab-sections>', 'learn.html'), /learn\.html: no lab folder/);
});

test('a lab placeholder that cannot be filled stops the build with the page named', () => {
  for (const [html, message] of [
    ['<lab-panel title-ko="가" title-en="A" address="a">x</lab-panel>', /learn\.html: <lab-panel> needs lab/],
    ['<lab-demo-bar lab="x" title-ko="가" title-en="A"></lab-demo-bar>', /learn\.html: <lab-demo-bar> needs address/],
    ['<lab-code-scop></lab-code-scop>', /learn\.html: <lab-code-scop> is not a piece of a lab panel/],
    ['<lab-panel lab="x" title-ko="가" title-en="A" address="a">', /learn\.html: <lab-panel> is not a piece/],
  ]) {
    assert.throws(() => expandLabPanels(html, 'learn.html'), message, html);
  }
  assert.equal(expandLabPanels('<label for="x">이름</label>', 'learn.html'), '<label for="x">이름</label>');
});
