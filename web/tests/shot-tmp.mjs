import { chromium } from 'playwright-core';
import { serveDirectory } from './browser/server.js';
const server = await serveDirectory(new URL('../dist', import.meta.url).pathname);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const [hash, key, width] = process.argv.slice(2);
const page = await browser.newPage({ viewport: { width: Number(width || 1300), height: 1000 } });
await page.goto(`${server.origin}/learn.html${hash}`);
await page.click('#learn-example-details > summary');
await page.click(`[data-${key}-preview-mode="run"]`);
if (key === 'picker') { for (let i = 0; i < 3; i++) await page.click('#draw-button'); }
if (key === 'oxquiz') { await page.click('#x-button'); }
await (await page.$(`#learn-example-${key} .learn-lab-grid`)).screenshot({ path: `/tmp/quiz-shots/${key}-${width || 1300}.png` });
await browser.close(); await server.close();
