// A page of another origin inside the real window (a loopback http page in a frame of
// the editor page, as any page a pupil links to could be) asks our scheme for the
// application's files and for pupils' files. It must get nothing: the scheme handler
// refuses its fetches by their Origin and Referer, before the editor is asked for a
// pupil's file at all. WebKit names no sender for <script>, <img>, <link> and frame loads
// on our scheme, so those cannot be judged by the scheme handler and are not tried here.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';
import { inPage, openFixture } from '../harness/app.js';
import { useApp } from '../harness/run.js';

const ctx = useApp();
// Pupils' files live at the preview origin (the application origin serves none).
const PUPIL_DIR = 'ovelin://preview-0123456789abcdef0123456789abcdef/virtual-server/';

// The foreign page: tries each way to read from our scheme and posts what it got.
const FOREIGN_PAGE = `<!DOCTYPE html><html><head><meta charset="UTF-8"></head><body><script>
(async () => {
  const tryFetch = async (url) => {
    try {
      const res = await fetch(url);
      return 'status ' + res.status + ': ' + (await res.text()).slice(0, 40);
    } catch (error) {
      return 'refused';
    }
  };
  const result = {
    asset: await tryFetch('ovelin://localhost/index.html'),
    pupilFile: await tryFetch('${PUPIL_DIR}fetched.css'),
  };
  parent.postMessage({ type: 'foreign-result', result }, '*');
})();
</script></body></html>`;

let server;
let foreignUrl;

before(async () => {
  server = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(FOREIGN_PAGE);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  foreignUrl = `http://127.0.0.1:${server.address().port}/foreign.html`;
});

after(() => new Promise((resolve) => server.close(resolve)));

test("a page of another origin gets neither the application's files nor pupils' files", async () => {
  const { driver } = ctx;
  await openFixture(driver, 'virtual/index.html');
  const outcome = await inPage(driver, `
    window.virtualFiles['fetched.css'] = 'p { color: red; }';
    const frame = document.createElement('iframe');
    const got = new Promise((resolve) => {
      window.addEventListener('message', (event) => {
        if (event.data && event.data.type === 'foreign-result') resolve(event.data.result);
      });
    });
    frame.src = args[0];
    document.body.appendChild(frame);
    return { result: await got, asked: window.askedPaths.slice() };`, foreignUrl);
  assert.equal(outcome.ok, true, JSON.stringify(outcome));
  const { result, asked } = outcome.value;
  assert.equal(result.asset, 'refused');
  assert.equal(result.pupilFile, 'refused');
  // The editor was never asked for what the foreign page fetched.
  assert.equal(asked.includes('fetched.css'), false, JSON.stringify(asked));
});
