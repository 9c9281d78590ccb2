// The editor tests' page: fixtures/editor/index.html, with the adapter's
// modules straight from web/src. Both are answered by routes of the test's own
// browser context, so they never become part of web/dist; the code editor
// itself comes from the build (monaco/vs beside the fixture's address).
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const FOLDERS = {
  '/__src/': fileURLToPath(new URL('../../src/', import.meta.url)),
  '/__fixture/': fileURLToPath(new URL('./fixtures/', import.meta.url)),
};
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8' };

export const FIXTURE_PATH = '__fixture/editor/index.html';

// Installs the routes on the page and returns the fixture's address.
export async function routeEditorFixture(page, site) {
  await page.route(`${site.server.origin}/__*/**`, async (route) => {
    const path = new URL(route.request().url()).pathname;
    const prefix = Object.keys(FOLDERS).find((start) => path.startsWith(start));
    const file = prefix && normalize(join(FOLDERS[prefix], path.slice(prefix.length)));
    if (!file || !file.startsWith(FOLDERS[prefix].replace(/[\\/]$/, '') + sep)) return route.fulfill({ status: 404 });
    try {
      const body = await readFile(file);
      return route.fulfill({ status: 200, body, contentType: TYPES[extname(file)] || 'application/octet-stream' });
    } catch {
      return route.fulfill({ status: 404 });
    }
  });
  return site.url(FIXTURE_PATH);
}

// Opens the fixture in a fresh context of the site, with the given project
// files in the page's state. `requests` lists every address the page asked for.
export async function openEditorFixture(site, files, options = {}, prepare = async () => {}) {
  const page = await site.newPage(options);
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const address = await routeEditorFixture(page, site);
  await prepare(page);
  await page.goto(address);
  await page.waitForFunction(() => window.fixture);
  await page.evaluate((entries) => Object.assign(window.fixture.state.projectFiles, entries), files);
  return { page, requests };
}

// Waits until the code editor is in place. On a machine too slow to load it
// within the loader's limit the adapter falls back to the text area; say so
// rather than fail later on a missing editor.
export async function waitForCodeEditor(page) {
  const kind = await page
    .waitForSelector('#monaco-editor-container :is(.monaco-editor, textarea.basic-code-editor)')
    .then((element) => element.evaluate((el) => el.localName));
  if (kind === 'textarea') {
    const entries = await page.evaluate(() => window.fixture?.callsOf('addConsoleEntry') ?? []);
    throw new Error(`the code editor fell back to the text area: ${JSON.stringify(entries)}`);
  }
}
