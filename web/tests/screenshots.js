// Takes full-page screenshots of the static pages in both languages, for a
// look by eye (Korean glyphs must render, not boxes). Not part of the test run.
//   node tests/screenshots.js [output folder] [width]
// Default output: <temp>/ovelin-screenshots. Build first (scripts/web-build).
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { DIST, STATIC_PAGES, launchChromium } from './browser/harness.js';
import { serveDirectory } from './browser/server.js';

const outDir = resolve(process.argv[2] || join(tmpdir(), 'ovelin-screenshots'));
const width = Number(process.argv[3] || 1200);
const PART_HEIGHT = 1600;
mkdirSync(outDir, { recursive: true });

const server = await serveDirectory(DIST);
const browser = await launchChromium();
try {
  for (const lang of ['ko', 'en']) {
    const context = await browser.newContext({ viewport: { width, height: 900 } });
    await context.addInitScript((value) => localStorage.setItem('site-lang', value), lang);
    const page = await context.newPage();
    for (const path of STATIC_PAGES) {
      await page.goto(`${server.origin}/${path}`);
      await page.waitForFunction((value) => document.body.classList.contains(`lang-${value}`), lang);
      // Open every disclosure so that all texts show up in the picture.
      await page.evaluate(() => document.querySelectorAll('details').forEach((d) => (d.open = true)));
      await page.evaluate(() => document.fonts.ready);
      // Tall pages come in parts, so each picture stays readable.
      const height = await page.evaluate(() => document.documentElement.scrollHeight);
      const parts = Math.ceil(height / PART_HEIGHT);
      for (let part = 0; part < parts; part += 1) {
        const y = part * PART_HEIGHT;
        const clip = { x: 0, y, width, height: Math.min(PART_HEIGHT, height - y) };
        const file = join(outDir, `${path.replace('.html', '')}-${lang}-${width}-${part + 1}.png`);
        await page.screenshot({ path: file, fullPage: true, clip });
        console.log(file);
      }
    }
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
