// The header's layouts: one row above 980 px; stacked with a five-column
// navigation grid at 980 px or less, three columns at 720, two at 600 (where
// the last link spans both).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PAGES, useSite } from './harness.js';

const site = useSite();

function measureHeader() {
  const box = (el) => {
    const r = el.getBoundingClientRect();
    return { top: Math.round(r.top), bottom: Math.round(r.bottom), left: Math.round(r.left), right: Math.round(r.right), width: Math.round(r.width), height: Math.round(r.height) };
  };
  const header = document.querySelector('.site-header');
  const nav = header.querySelector('.site-nav');
  return {
    brand: box(header.querySelector('.site-brand')),
    mark: box(header.querySelector('.site-brand-mark')),
    nav: box(nav),
    navScrolls: getComputedStyle(nav).overflowX,
    links: [...nav.querySelectorAll('a')].map(box),
    button: box(header.querySelector('.lang-switch-btn')),
    pageWidth: document.documentElement.scrollWidth,
    viewport: window.innerWidth,
  };
}

// Groups the links into rows by their top edge.
const rowsOf = (links) => {
  const rows = new Map();
  links.forEach((link, index) => rows.set(link.top, [...(rows.get(link.top) || []), index]));
  return [...rows.values()];
};

const near = (a, b, tolerance = 1) => Math.abs(a - b) <= tolerance;

const LAYOUTS = [
  { width: 1200, rows: [[0, 1, 2, 3, 4]], stacked: false, mark: 34 },
  { width: 900, rows: [[0, 1, 2, 3, 4]], stacked: true, mark: 34 },
  { width: 700, rows: [[0, 1, 2], [3, 4]], stacked: true, mark: 30 },
  { width: 560, rows: [[0, 1], [2, 3], [4]], stacked: true, mark: 30 },
];

for (const layout of LAYOUTS) {
  test(`header at ${layout.width} px`, async () => {
    const page = await site.newPage({ viewport: { width: layout.width, height: 900 } });
    for (const path of PAGES) {
      await page.goto(site.url(path));
      const m = await page.evaluate(measureHeader);
      const where = `${path} at ${layout.width} px`;
      assert.equal(m.mark.width, layout.mark, `${where}: brand mark size`);
      assert.equal(m.button.height, 34, `${where}: language button height`);
      assert.ok(m.pageWidth <= m.viewport, `${where}: the page scrolls sideways (${m.pageWidth} > ${m.viewport})`);
      assert.deepEqual(rowsOf(m.links), layout.rows, `${where}: navigation rows`);

      if (!layout.stacked) {
        assert.ok(m.nav.left > m.brand.right, `${where}: navigation right of the brand`);
        assert.ok(m.nav.top < m.brand.bottom && m.nav.bottom > m.brand.top, `${where}: one row`);
        assert.equal(m.navScrolls, 'auto', `${where}: a long navigation scrolls sideways`);
        continue;
      }
      assert.ok(m.nav.top >= m.brand.bottom, `${where}: navigation below the brand`);
      assert.ok(m.button.top < m.nav.top, `${where}: language button above the navigation`);
      const columns = layout.rows[0].length;
      const spansRow = columns === 2; // five links in two columns: the last one alone
      const cellWidths = (spansRow ? m.links.slice(0, -1) : m.links).map((l) => l.width);
      for (const w of cellWidths) assert.ok(near(w, cellWidths[0]), `${where}: equal columns ${cellWidths}`);
      const last = m.links.at(-1);
      if (spansRow) assert.ok(near(last.width, m.nav.width), `${where}: the last link spans both columns`);
      else assert.ok(near(last.width, cellWidths[0]), `${where}: the last link keeps its column`);
    }
  });
}
