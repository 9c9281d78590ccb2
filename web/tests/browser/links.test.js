// Every relative link and asset of the six built pages resolves, fragment
// links land on an element, and loading a page asks no other host for anything.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PAGES, useSite } from './harness.js';

const site = useSite();

// Every address a page refers to, with the element that names it.
function collectReferences() {
  const refs = [];
  for (const el of document.querySelectorAll('[href], [src], [srcset]')) {
    for (const attr of ['href', 'src']) {
      const value = el.getAttribute(attr);
      if (value !== null) refs.push({ tag: el.tagName.toLowerCase(), attr, value });
    }
    const srcset = el.getAttribute('srcset');
    if (srcset) for (const part of srcset.split(',')) refs.push({ tag: el.tagName.toLowerCase(), attr: 'srcset', value: part.trim().split(/\s+/)[0] });
  }
  return refs;
}

const isOutside = (value) => /^(https?:|mailto:|tel:|data:|blob:)/i.test(value) || value.startsWith('//');

test('relative references of every page resolve in the build', async () => {
  const page = await site.newPage();
  const checked = new Map();
  for (const path of PAGES) {
    await page.goto(site.url(path));
    const pageUrl = page.url();
    const refs = await page.evaluate(collectReferences);
    for (const ref of refs) {
      assert.ok(!ref.value.startsWith('/'), `${path}: ${ref.tag} ${ref.attr}="${ref.value}" is not relative`);
      if (isOutside(ref.value)) continue;
      assert.ok(!/(^|\/)src\//.test(ref.value), `${path}: ${ref.value} points into the sources`);
      const url = new URL(ref.value, pageUrl);
      const target = url.href.replace(/#.*/, '');
      if (!checked.has(target)) {
        const response = await page.request.get(target);
        checked.set(target, response.status());
      }
      assert.equal(checked.get(target), 200, `${path}: ${ref.value} answered ${checked.get(target)}`);
      // In-page anchors must land on an element (other pages may use hashes as routes).
      if (url.hash && ref.tag === 'a' && target === pageUrl.replace(/#.*/, '')) {
        const id = decodeURIComponent(url.hash.slice(1));
        assert.ok(await page.evaluate((x) => document.getElementById(x) !== null, id), `${path}: no element for ${ref.value}`);
      }
    }
  }
  assert.deepEqual(page.blocked, [], 'a page asked another host');
  assert.deepEqual(page.errors, []);
  assert.ok(checked.size > 10);
});

test('outside links open in a new tab without referrer', async () => {
  const page = await site.newPage();
  for (const path of PAGES) {
    await page.goto(site.url(path));
    const unsafe = await page.$$eval('a[href^="http"]', (links) =>
      links
        .filter((a) => !a.hasAttribute('data-desktop-app-link'))
        .filter((a) => a.target !== '_blank' || !/\bnoopener\b/.test(a.rel) || !/\bnoreferrer\b/.test(a.rel))
        .map((a) => a.href),
    );
    assert.deepEqual(unsafe, [], path);
  }
});
