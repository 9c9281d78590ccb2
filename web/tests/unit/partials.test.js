// The shared head, header and footer put into the pages at build time; what
// every page then holds is checked in the browser (tests/browser/pages.test.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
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
