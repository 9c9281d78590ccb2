// What the six pages share: the head in its order, the header with the
// navigation and the current item, and the footer variants.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PAGES, useSite } from './harness.js';

const site = useSite();

const PAGE_TABLE = {
  'index.html': { title: '오벨린 스쿨 - 웹 코드 편집기와 데스크톱 localhost 실행기', body: '', shell: 'dashboard-container', header: 'site-header', current: './index.html' },
  'basics.html': { title: '웹페이지 기초 - 오벨린 스쿨', body: 'learn-page basics-page', shell: 'learn-shell basics-shell', header: 'site-header learn-site-header', current: './basics.html' },
  'learn.html': { title: '예시 웹페이지 살펴보기 - 오벨린 스쿨', body: 'learn-page', shell: 'learn-shell', header: 'site-header learn-site-header', current: './learn.html' },
  'guide.html': { title: '오벨린 스쿨 사용 방법', body: 'guide-page', shell: 'guide-shell', header: 'site-header guide-site-header', current: './guide.html' },
  'download.html': { title: '오벨린 스쿨 데스크톱 앱 다운로드', body: 'download-page', shell: 'download-shell', header: 'site-header download-site-header', current: './download.html' },
  'privacy.html': { title: '개인정보처리방침 - 오벨린 스쿨', body: 'guide-page privacy-page', shell: 'guide-shell privacy-shell', header: 'site-header guide-site-header', current: null },
};

const NAV = [
  ['./index.html', '내 웹페이지 만들기', 'Make Web Page'],
  ['./basics.html', '웹페이지 기초', 'Web Basics'],
  ['./learn.html', '예시 웹페이지 살펴보기', 'Examples'],
  ['./guide.html', '사용 방법', 'Guide'],
  ['./download.html', '데스크톱 앱', 'Desktop App'],
];

const PRIVACY = ['./privacy.html', '개인정보처리방침', 'Privacy Policy'];
const HOME = ['./index.html', '내 웹페이지 만들기', 'Make Web Page'];
const DESKTOP = ['./download.html', '데스크톱 앱', 'Desktop App'];
const RELEASES = ['https://github.com/kestrane/ovelin-school-launcher/releases', 'GitHub 릴리스', 'GitHub Releases'];
const FOOTERS = {
  'index.html': [PRIVACY, DESKTOP],
  'download.html': [PRIVACY, HOME, RELEASES],
};

// The head as a list of short descriptions, in document order.
function describeHead() {
  return [...document.head.children].map((el) => {
    const tag = el.tagName.toLowerCase();
    if (tag === 'meta') return el.hasAttribute('charset') ? `charset ${el.getAttribute('charset')}` : `${el.name} ${el.content}`;
    if (tag === 'title') return `title ${el.textContent}`;
    if (tag === 'script') return `script ${el.type} ${el.getAttribute('src').replace(/-[\w-]{8}\.js$/, '.js')}`;
    const href = el.getAttribute('href').replace(/-[\w-]{8}\.(js|css)$/, '.$1');
    return [tag, el.rel, el.type, el.getAttribute('sizes'), href].filter(Boolean).join(' ');
  });
}

test('every page has its head in the shared order', async () => {
  const page = await site.newPage();
  for (const path of PAGES) {
    await page.goto(site.url(path));
    const head = await page.evaluate(describeHead);
    const expected = [
      'charset UTF-8',
      'viewport width=device-width, initial-scale=1.0',
      'theme-color #ffffff',
      'color-scheme light',
      'apple-mobile-web-app-capable yes',
      'apple-mobile-web-app-status-bar-style default',
      'apple-mobile-web-app-title 오벨린 스쿨',
      `title ${PAGE_TABLE[path].title}`,
      'link manifest ./manifest.webmanifest',
      'link icon image/png 192x192 ./icons/icon-192.png',
      'link apple-touch-icon ./icons/apple-touch-icon.png',
    ];
    assert.deepEqual(head.slice(0, expected.length), expected, path);
    const rest = head.slice(expected.length);
    // Then the page's script module, an optional preload of the shared site
    // script (pages whose own script imports it), and the one stylesheet.
    assert.match(rest[0], /^script module \.\/assets\/(main|learn|site)\.js$/, path);
    assert.equal(rest.at(-1), 'link stylesheet ./assets/site.css', path);
    assert.deepEqual(rest.slice(1, -1).filter((d) => !d.startsWith('link modulepreload ./assets/')), [], path);
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute('lang')), 'ko');
  }
});

test('every page has the header and footer of its kind', async () => {
  const page = await site.newPage();
  for (const path of PAGES) {
    await page.goto(site.url(path));
    const want = PAGE_TABLE[path];
    const got = await page.evaluate(() => {
      const header = document.querySelector('.site-header');
      const brand = header.querySelector('.site-brand');
      const pick = (el) => ({
        href: el.getAttribute('href'),
        ko: el.querySelector(':scope > .ko')?.textContent,
        en: el.querySelector(':scope > .en')?.textContent,
        classes: el.className,
        current: el.getAttribute('aria-current'),
        desktop: el.hasAttribute('data-desktop-app-link'),
        target: el.getAttribute('target'),
      });
      return {
        body: document.body.className.replace(/\s*\blang-(ko|en)\b/, '').trim(),
        shell: header.parentElement.className,
        header: header.className,
        brand: { href: brand.getAttribute('href'), label: brand.getAttribute('aria-label'), name: brand.querySelector('.site-brand-name').innerText },
        navLabel: header.querySelector('nav.site-nav').getAttribute('aria-label'),
        nav: [...header.querySelectorAll('.site-nav a')].map(pick),
        footer: [...document.querySelectorAll('.site-footer .site-footer-content .footer-link')].map(pick),
        dividers: document.querySelectorAll('.site-footer .footer-divider').length,
        privacyNote: document.querySelector('.site-footer .privacy-note') !== null,
      };
    });
    assert.equal(got.body, want.body, path);
    assert.equal(got.shell, want.shell, path);
    assert.equal(got.header, want.header, path);
    assert.deepEqual(got.brand, { href: './index.html', label: '내 웹페이지 만들기로 이동', name: '오벨린 스쿨' }, path);
    assert.equal(got.navLabel, '주요 메뉴');
    assert.deepEqual(
      got.nav.map((l) => [l.href, l.ko, l.en]),
      NAV,
      path,
    );
    for (const link of got.nav) {
      const isCurrent = link.href === want.current;
      assert.equal(link.current, isCurrent ? 'page' : null, `${path}: aria-current of ${link.href}`);
      assert.equal(/\bsite-nav-current\b/.test(link.classes), isCurrent, `${path}: current mark of ${link.href}`);
      const isDownload = link.href === './download.html';
      assert.equal(link.desktop, isDownload, `${path}: desktop marker of ${link.href}`);
      assert.equal(/\bsite-nav-download\b/.test(link.classes), isDownload);
    }
    const footer = FOOTERS[path] || [PRIVACY, HOME, DESKTOP];
    assert.deepEqual(got.footer.map((l) => [l.href, l.ko, l.en]), footer, path);
    assert.equal(got.dividers, footer.length - 1, path);
    for (const link of got.footer) assert.equal(link.desktop, link.href === './download.html', `${path}: footer marker`);
    assert.equal(got.privacyNote, path === 'index.html', `${path}: storage note`);
  }
});

test('at 640 px or less the footer links stack and the dividers hide', async () => {
  const page = await site.newPage({ viewport: { width: 640, height: 800 } });
  await page.goto(site.url('guide.html'));
  const layout = await page.evaluate(() => ({
    tops: [...document.querySelectorAll('.footer-link')].map((a) => Math.round(a.getBoundingClientRect().top)),
    dividersShown: [...document.querySelectorAll('.footer-divider')].filter((d) => d.getClientRects().length > 0).length,
  }));
  assert.equal(new Set(layout.tops).size, 3, 'one link per row');
  assert.equal(layout.dividersShown, 0);
});

test('Korean text breaks between words on every page, and a long name still wraps', async () => {
  const page = await site.newPage({ viewport: { width: 390, height: 844 } });
  for (const path of PAGES) {
    await page.goto(site.url(path));
    const got = await page.evaluate(() => {
      // Every shown Korean paragraph of the page, as the reader gets it.
      const texts = [...document.querySelectorAll('p .ko, p.ko, li .ko, dd .ko')].filter((el) => el.getClientRects().length > 0);
      const styles = new Set(texts.map((el) => `${getComputedStyle(el).wordBreak} ${getComputedStyle(el).overflowWrap}`));
      // A name with no break in it, in a narrow box.
      const box = document.createElement('p');
      box.style.width = '80px';
      box.textContent = '우리반소개페이지-a-very-long-file-name-without-any-blank.html';
      document.body.append(box);
      const wraps = box.scrollWidth <= box.clientWidth;
      box.remove();
      return { count: texts.length, styles: [...styles], wraps };
    });
    assert.ok(got.count > 0, `${path}: Korean text shown`);
    assert.deepEqual(got.styles, ['keep-all anywhere'], path);
    assert.equal(got.wraps, true, `${path}: a long name wraps inside its box`);
  }
});
