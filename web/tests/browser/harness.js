// Browser test harness: Debian's Chromium, headless, driven by playwright-core,
// against the built front-end (web/dist) on a loopback server of our own.
// Every request to another host is aborted, so no test depends on the network.
//
// A test file uses it like this:
//   const site = useSite();                 // one browser and server per file
//   test('...', async () => {
//     const page = await site.newPage();    // fresh context: empty storage
//     await page.goto(site.url('guide.html'));
//   });                                     // the test's contexts close after it
// Build first (scripts/web-build); the harness refuses to run without a build.
import { existsSync } from 'node:fs';
import { after, afterEach, before, beforeEach } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveDirectory } from './server.js';

export const DIST = fileURLToPath(new URL('../../dist', import.meta.url));
export const CHROMIUM = process.env.CHROMIUM_PATH || '/usr/bin/chromium';
const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

export const STATIC_PAGES = ['basics.html', 'guide.html', 'download.html', 'privacy.html'];
export const PAGES = ['index.html', 'learn.html', ...STATIC_PAGES];

// A phone: the site script looks at the user agent; touch and isMobile make
// the context behave like one.
export const PHONE = {
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36',
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
};

// `extraFlags` go after the harness's own (a benchmark may switch a feature off).
export async function launchChromium(extraFlags = []) {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: [...CHROMIUM_FLAGS, ...extraFlags] });
}

// How long closing one test's contexts may take before the file goes on without
// waiting for it (a page stuck in a script can hold its context's close).
const CLOSE_WAIT_MS = 20_000;

async function closeContexts(contexts) {
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(resolve, CLOSE_WAIT_MS);
  });
  const closed = Promise.all([...contexts].map((context) => context.close().catch(() => {})));
  try {
    await Promise.race([closed, late]);
  } finally {
    clearTimeout(timer);
  }
}

export function useSite() {
  // The contexts opened by the running test (and by each of its subtests, one list
  // each, newest last); a context opened outside any test lives until the file ends.
  // A page a test leaves open would otherwise go on running its timers, workers and
  // preview frames, and holding their memory, through every later test of the file,
  // which on a machine of two cores slows those tests and the files beside them.
  const running = [];
  const fileContexts = new Set();
  const site = {
    browser: null,
    server: null,
    url(path = '') {
      return `${site.server.origin}/${path}`;
    },
    // Opens a page in a new browser context with the given context options.
    // Requests to any other origin are aborted; `page.blocked` lists them.
    async newPage(options = {}) {
      const context = await site.browser.newContext({ viewport: { width: 1200, height: 900 }, ...options });
      (running.at(-1) ?? fileContexts).add(context);
      const blocked = [];
      await context.route('**/*', (route) => {
        const url = route.request().url();
        if (url.startsWith(site.server.origin + '/') || url.startsWith('data:') || url.startsWith('blob:')) {
          return route.continue();
        }
        blocked.push(url);
        return route.abort('blockedbyclient');
      });
      const page = await context.newPage();
      page.blocked = blocked;
      page.errors = [];
      page.on('pageerror', (error) => page.errors.push(error));
      return page;
    },
  };
  before(async () => {
    if (!existsSync(`${DIST}/index.html`)) throw new Error(`no build in ${DIST}: run scripts/web-build first`);
    site.server = await serveDirectory(DIST);
    site.browser = await launchChromium();
  });
  beforeEach(() => {
    running.push(new Set());
  });
  afterEach(async () => {
    const contexts = running.pop();
    if (contexts) await closeContexts(contexts);
  });
  after(async () => {
    await closeContexts(fileContexts);
    await site.browser?.close();
    await site.server?.close();
  });
  return site;
}
