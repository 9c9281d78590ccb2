// The head, header and footer that the six pages share, kept once here and put
// into each page when Vite reads it (development server and build alike).
//
// A page names where each goes with a placeholder element:
//   <site-head title="..." script="./src/site/site.js"></site-head>
//   <site-header class="learn-site-header"></site-header>
//   <site-footer links="privacy home desktop" note></site-footer>
// The header marks the page's own navigation item as the current one. The
// footer's links are named from FOOTER_LINKS in the page's order (the default
// is DEFAULT_FOOTER); `note` adds the line on where projects are stored.
// The placeholders are replaced before Vite handles the page's scripts and
// links, so the shared head's script and icons are bundled like any other.
// The lesson page's lab panels are put in first, in the same way
// (lab-panels.js).
import { basename, dirname, join } from 'node:path';
import { expandLabPanels, labSectionReader } from './lab-panels.js';
import { parseAttributes, required } from './placeholders.js';

const HEAD = (title, script) => `<meta charset="UTF-8">
  <meta name="viewport" content="width=device-width, initial-scale=1.0">
  <meta name="theme-color" content="#ffffff">
  <meta name="color-scheme" content="light">
  <meta name="apple-mobile-web-app-capable" content="yes">
  <meta name="apple-mobile-web-app-status-bar-style" content="default">
  <meta name="apple-mobile-web-app-title" content="오벨린 스쿨">
  <title>${title}</title>
  <link rel="manifest" href="./manifest.webmanifest">
  <link rel="icon" type="image/png" sizes="192x192" href="./icons/icon-192.png">
  <link rel="apple-touch-icon" href="./icons/apple-touch-icon.png">
  <script type="module" src="${script}"></script>`;

// The main navigation in its order: [page, extra classes, extra attributes, Korean, English].
const NAV = [
  ['index.html', '', '', '내 웹페이지 만들기', 'Make Web Page'],
  ['basics.html', '', '', '웹페이지 기초', 'Web Basics'],
  ['learn.html', '', '', '예시 웹페이지 살펴보기', 'Examples'],
  ['guide.html', '', '', '사용 방법', 'Guide'],
  ['download.html', 'site-nav-download', ' data-desktop-app-link', '데스크톱 앱', 'Desktop App'],
];

function navLink([page, classes, attributes, ko, en], currentPage) {
  const current = page === currentPage;
  const names = [classes, current ? 'site-nav-current' : ''].filter(Boolean).join(' ');
  const classAttribute = names ? ` class="${names}"` : '';
  const currentAttribute = current ? ' aria-current="page"' : '';
  return `<a href="./${page}"${classAttribute}${currentAttribute}${attributes}><span class="ko">${ko}</span><span class="en">${en}</span></a>`;
}

const HEADER = (className, currentPage) => `<header class="${['site-header', className].filter(Boolean).join(' ')}">
      <a class="site-brand" href="./index.html" aria-label="내 웹페이지 만들기로 이동">
        <img class="site-brand-mark" src="./src/site/brand-mark.svg" alt="" width="34" height="34">
        <span class="site-brand-name"><span class="ko">오벨린 스쿨</span><span class="en">Ovelin School</span></span>
      </a>
      <div class="site-header-right">
        <nav class="site-nav" aria-label="주요 메뉴">
${NAV.map((item) => `          ${navLink(item, currentPage)}`).join('\n')}
        </nav>
        <button type="button" class="lang-switch-btn" aria-label="Change to English">English</button>
      </div>
    </header>`;

export const FOOTER_LINKS = {
  privacy: '<a class="footer-link" href="./privacy.html"><span class="ko">개인정보처리방침</span><span class="en">Privacy Policy</span></a>',
  home: '<a class="footer-link" href="./index.html"><span class="ko">내 웹페이지 만들기</span><span class="en">Make Web Page</span></a>',
  desktop: '<a class="footer-link" href="./download.html" data-desktop-app-link><span class="ko">데스크톱 앱</span><span class="en">Desktop App</span></a>',
  releases: '<a class="footer-link" href="https://github.com/kestrane/ovelin-school-launcher/releases" target="_blank" rel="noopener noreferrer"><span class="ko">GitHub 릴리스</span><span class="en">GitHub Releases</span></a>',
};
const DEFAULT_FOOTER = 'privacy home desktop';

const STORAGE_NOTE = '<p class="privacy-note"><span class="ko">프로젝트는 내가 고른 컴퓨터 폴더나 이 브라우저 안에만 저장되며, 어떤 서버에도 올라가지 않습니다.</span><span class="en">Projects stay in the computer folder you chose or in this browser\'s storage; they are never uploaded to any server.</span></p>';

function footer(links, note, page) {
  const items = links.split(/\s+/).filter(Boolean).map((name) => {
    if (!FOOTER_LINKS[name]) throw new Error(`${page}: no footer link named "${name}"`);
    return `          ${FOOTER_LINKS[name]}`;
  });
  return `<footer class="site-footer">
      <div class="site-footer-content">
${note ? `        ${STORAGE_NOTE}\n` : ''}        <nav class="footer-links" aria-label="바닥글 메뉴">
${items.join('\n          <span class="footer-divider" aria-hidden="true">|</span>\n')}
        </nav>
      </div>
    </footer>`;
}

// Replaces the placeholders of one page; `page` is its file name (index.html).
export function expandPartials(html, page) {
  const expanded = html.replace(/<(site-head|site-header|site-footer)\b([^>]*)><\/\1>/g, (_, tag, text) => {
    const attributes = parseAttributes(text);
    if (tag === 'site-head') return HEAD(required(attributes, 'title', tag, page), required(attributes, 'script', tag, page));
    if (tag === 'site-header') return HEADER(typeof attributes.class === 'string' ? attributes.class : '', page);
    return footer(typeof attributes.links === 'string' ? attributes.links : DEFAULT_FOOTER, attributes.note === true, page);
  });
  // A misspelt or unclosed placeholder would otherwise reach the page as an unknown element.
  const left = expanded.match(/<\/?site-[\w-]*/);
  if (left) throw new Error(`${page}: ${left[0]}> is not a shared part (site-head, site-header or site-footer, written as <x ...></x>)`);
  return expanded;
}

export function partialsPlugin() {
  return {
    name: 'ovelin-partials',
    transformIndexHtml: {
      order: 'pre',
      handler(html, context) {
        const page = basename(context.filename);
        const labs = labSectionReader(join(dirname(context.filename), 'src', 'learn'));
        return expandPartials(expandLabPanels(html, page, labs), page);
      },
    },
    // A lab's panel.html is no module of the page: the development server
    // reloads the page when one changes, so that the panel is put in anew.
    handleHotUpdate({ file, server }) {
      if (!file.endsWith('/panel.html')) return undefined;
      server.ws.send({ type: 'full-reload' });
      return [];
    },
  };
}
