// The web app manifest and the icons rendered from the brand mark.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pngHeader } from '../png.js';
import { useSite } from './harness.js';

const site = useSite();

const EXPECTED_MANIFEST = {
  id: './index.html',
  name: '오벨린 스쿨',
  short_name: '오벨린 스쿨',
  description: 'HTML, CSS, JavaScript 프로젝트를 만들고 배우는 초중등 웹 코딩 도구',
  lang: 'ko',
  start_url: './index.html',
  scope: './',
  display: 'standalone',
  orientation: 'any',
  background_color: '#f6f7f9',
  theme_color: '#ffffff',
  categories: ['education', 'developer_tools'],
  icons: [
    { src: './icons/icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: './icons/icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
  ],
  shortcuts: [
    { name: '내 웹페이지 만들기', short_name: '웹페이지 만들기', url: './index.html' },
    { name: '웹페이지 기초', short_name: '웹페이지 기초', url: './basics.html' },
    { name: '예시 웹페이지 살펴보기', short_name: '예시 웹페이지', url: './learn.html' },
  ],
};

test('the manifest carries every field, and its addresses resolve', async () => {
  const page = await site.newPage();
  await page.goto(site.url('index.html'));
  const href = await page.$eval('link[rel="manifest"]', (link) => link.href);
  const response = await page.request.get(href);
  assert.equal(response.status(), 200);
  const manifest = await response.json();
  assert.deepEqual(manifest, EXPECTED_MANIFEST);
  for (const address of [manifest.start_url, ...manifest.icons.map((i) => i.src), ...manifest.shortcuts.map((s) => s.url)]) {
    assert.equal((await page.request.get(new URL(address, href).href)).status(), 200, address);
  }
});

test('the icons are 8-bit RGBA PNGs of the brand mark with transparent corners', async () => {
  const page = await site.newPage();
  await page.goto(site.url('index.html'));
  for (const [path, size] of [
    ['icons/icon-192.png', 192],
    ['icons/icon-512.png', 512],
    ['icons/apple-touch-icon.png', 180],
  ]) {
    const response = await page.request.get(site.url(path));
    assert.equal(response.headers()['content-type'], 'image/png');
    assert.deepEqual(pngHeader(await response.body()), { width: size, height: size, bitDepth: 8, colourType: 6 }, path);

    const pixels = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const at = (x, y) => [...context.getImageData(x, y, 1, 1).data];
      const s = image.width;
      // Title bar of the window (blue) and the background beside it.
      return {
        corners: [at(0, 0), at(s - 1, 0), at(0, s - 1), at(s - 1, s - 1)],
        titleBar: at(Math.round(s * 0.7), Math.round(s * 0.22)),
        background: at(Math.round(s * 0.5), Math.round(s * 0.06)),
      };
    }, site.url(path));
    for (const corner of pixels.corners) assert.equal(corner[3], 0, `${path}: corner not transparent`);
    assert.deepEqual(pixels.titleBar, [0x1f, 0x6f, 0xeb, 255], `${path}: title bar`);
    assert.deepEqual(pixels.background, [0xf7, 0xfb, 0xff, 255], `${path}: background`);
  }
});

test('the headers use the brand mark as a data URL', async () => {
  const page = await site.newPage();
  await page.goto(site.url('guide.html'));
  const marks = await page.$$eval('img.site-brand-mark, img.page-intro-mark', (images) =>
    images.map((img) => ({ src: img.getAttribute('src').slice(0, 24), width: img.getBoundingClientRect().width, loaded: img.naturalWidth > 0 })),
  );
  assert.deepEqual(marks, [
    { src: 'data:image/svg+xml,%3csv', width: 34, loaded: true },
    { src: 'data:image/svg+xml,%3csv', width: 88, loaded: true },
  ]);
});
