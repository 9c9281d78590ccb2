// @ts-check
// The front-end's service worker, a classic script served as sw.js at the root
// of the build (plugins/service-worker.js puts the media-type table of
// ../workspace/content-types.js in front of it, so `contentTypeFor` here is
// the one table the page and the native preview server share).
//
// Two jobs:
// - the virtual server: requests under "/virtual-server/" inside the scope are
//   answered from the files the workspace page holds in memory, through one
//   GET_VIRTUAL_FILE message per request on a channel of its own;
// - the app-shell cache: the site's pages, icons, lesson pictures and build
//   files are stored on installation, and same-origin requests are served
//   network first with the cache as the fallback, so the site opens offline.
//
// Every virtual answer is sandboxed by its own header: a pupil's page shown
// from it, however it was reached, runs with an opaque origin and reaches
// none of the site's storage (the stored projects and backups, the cache).
// The workspace previews from its in-memory build, so nothing of ours opens
// a virtual address as a page of its own; a visit there (a shared link) gets
// a short page that sends the pupil to the workspace instead of the open
// project's page.
//
// The worker keeps no state of its own between events besides Cache Storage.
/* global self, caches, contentTypeFor */

// The worker's own scope, typed as what it is (tsconfig.worker.json checks this script
// against the worker's library, whose `self` is any worker's).
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));

const CACHE_PREFIX = 'ovelin-school-shell-';
const CACHE_NAME = `${CACHE_PREFIX}v2`;

const APP_SHELL_PATHS = [
  './',
  './index.html',
  './basics.html',
  './learn.html',
  './guide.html',
  './download.html',
  './manifest.webmanifest',
  './icons/icon-192.png',
  './icons/icon-512.png',
  './icons/apple-touch-icon.png',
  './learn/lumitaro-clockriddle.png',
  './learn/lumitaro-beegarden.png',
  './learn/lumitaro-cometfish.png',
  './learn/lumitaro-colortrain.png',
];

const VIRTUAL_SEGMENT = '/virtual-server/';

// How long a virtual request waits for the editor page's one reply. A page
// that has no listener, or is stalled by a modal dialog, never answers.
// Tests register the worker as sw.js?replyTimeoutMs=N to wait less.
const VIRTUAL_REPLY_TIMEOUT_MS = replyTimeoutFrom(worker.location.search, 5000);

function replyTimeoutFrom(search, fallback) {
  const value = Number(new URLSearchParams(search).get('replyTimeoutMs'));
  return Number.isInteger(value) && value > 0 ? value : fallback;
}

const TEXT_PLAIN = 'text/plain; charset=utf-8';
// Scripts and the page's own dialogs (alert, confirm, prompt), as in the
// workspace's preview frame; nothing else.
const VIRTUAL_SANDBOX = 'sandbox allow-scripts allow-modals';
const OPEN_IN_WORKSPACE_PAGE =
  '<!doctype html><html lang="ko"><head><meta charset="utf-8"><title>오벨린 스쿨 미리보기</title></head><body>' +
  '<p>이 주소는 작업 공간의 미리보기에서만 열 수 있습니다. 오벨린 스쿨 작업 공간에서 프로젝트를 열어 미리보기로 확인해 주세요.</p>' +
  '</body></html>';
const OFFLINE_TEXT = '오프라인에서 아직 준비되지 않은 파일입니다. 인터넷에 연결한 뒤 한 번 열어 주세요.';

function scopeUrl(path) {
  return new URL(path, worker.registration.scope).href;
}

function textResponse(status, body) {
  return new Response(body, { status, headers: { 'Content-Type': TEXT_PLAIN } });
}

// A copy that cannot be kept (the origin's storage is full, say) must never
// cost the page the answer itself.
async function storeQuietly(cache, request, response) {
  try {
    await cache.put(request, response);
  } catch {
    // Served from the network all the same.
  }
}

async function cacheUrl(cache, url) {
  try {
    const response = await fetch(new Request(url, { cache: 'reload' }));
    if (response.ok) await cache.put(url, response);
  } catch {
    // One missing file never fails the installation.
  }
}

async function getBuildAssetUrls(cache) {
  try {
    const manifestUrl = scopeUrl('./asset-manifest.json');
    const response = await fetch(manifestUrl, { cache: 'no-store' });
    if (!response.ok) return [];
    await storeQuietly(cache, manifestUrl, response.clone());
    const manifest = await response.json();
    const files = new Set();
    for (const entry of Object.values(manifest || {})) {
      if (!entry || typeof entry !== 'object') continue;
      if (typeof entry.file === 'string') files.add(entry.file);
      for (const list of [entry.css, entry.assets]) {
        if (Array.isArray(list)) for (const file of list) if (typeof file === 'string') files.add(file);
      }
    }
    return [...files].map((file) => scopeUrl(file));
  } catch {
    // A development server has no build manifest; the fetch rule stores each
    // file when it is first requested there.
    return [];
  }
}

async function cacheAppShell() {
  const cache = await caches.open(CACHE_NAME);
  const buildFiles = await getBuildAssetUrls(cache);
  const urls = new Set([...APP_SHELL_PATHS.map(scopeUrl), ...buildFiles]);
  await Promise.all([...urls].map((url) => cacheUrl(cache, url)));
}

async function networkFirst(request) {
  const cache = await caches.open(CACHE_NAME);
  try {
    const response = await fetch(request);
    if (response.ok) await storeQuietly(cache, request, response.clone());
    return response;
  } catch {
    const cached = await cache.match(request, { ignoreSearch: true });
    if (cached) return cached;
    if (request.mode === 'navigate') {
      const path = new URL(request.url).pathname;
      const name = path.slice(path.lastIndexOf('/') + 1) || 'index.html';
      const page =
        (await cache.match(scopeUrl(`./${name}`), { ignoreSearch: true })) ||
        (await cache.match(scopeUrl('./index.html'), { ignoreSearch: true }));
      if (page) return page;
    }
    return textResponse(503, OFFLINE_TEXT);
  }
}

// An editor window: a workspace page, not a previewed page of the virtual server.
function isEditorClient(client) {
  let path;
  try {
    path = new URL(client.url).pathname;
  } catch {
    return false;
  }
  return !path.includes(VIRTUAL_SEGMENT) && (path.endsWith('/') || path.endsWith('/index.html'));
}

function chooseEditorClient(editors) {
  return editors.find((client) => client.focused) || editors.find((client) => client.visibilityState === 'visible') || editors[0];
}

function askPage(client, filePath, timeoutMs) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => {
      channel.port1.onmessage = null;
      channel.port1.close();
      resolve(null);
    }, timeoutMs);
    channel.port1.onmessage = (event) => {
      clearTimeout(timer);
      channel.port1.close();
      resolve(event.data || {});
    };
    client.postMessage({ type: 'GET_VIRTUAL_FILE', filePath }, [channel.port2]);
  });
}

// A virtual answer: the given headers and the sandbox.
function virtualResponse(status, body, headers) {
  return new Response(body, { status, headers: { ...headers, 'Content-Security-Policy': VIRTUAL_SANDBOX } });
}

function virtualText(status, body) {
  return virtualResponse(status, body, { 'Content-Type': TEXT_PLAIN });
}

// A page of its own in a tab or window: a frame's document (the preview's
// own pages, a pupil's frames) is a navigation too, but not to a document.
function isTopLevelVisit(request) {
  return request.mode === 'navigate' && request.destination === 'document';
}

async function handleVirtualRequest(event, timeoutMs = VIRTUAL_REPLY_TIMEOUT_MS) {
  if (isTopLevelVisit(event.request)) {
    return virtualResponse(403, OPEN_IN_WORKSPACE_PAGE, { 'Content-Type': 'text/html; charset=utf-8' });
  }
  const path = new URL(event.request.url).pathname;
  let filePath = path.slice(path.indexOf(VIRTUAL_SEGMENT) + VIRTUAL_SEGMENT.length);
  if (filePath === '' || filePath.endsWith('/')) filePath += 'index.html';
  try {
    filePath = decodeURIComponent(filePath);
  } catch {
    return virtualText(400, '파일 주소 형식이 올바르지 않습니다.');
  }

  const clients = await worker.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const editors = clients.filter(isEditorClient);
  if (editors.length === 0) return virtualText(404, '가상 서버 클라이언트 창을 찾을 수 없습니다.');

  const reply = await askPage(chooseEditorClient(editors), filePath, timeoutMs);
  if (reply === null) return virtualText(504, '프로젝트 파일 응답 시간이 초과되었습니다.');
  if (reply.status === 200) {
    return virtualResponse(200, reply.data, {
      'Content-Type': contentTypeFor(filePath),
      'Cache-Control': 'no-cache, no-store, must-revalidate',
      Pragma: 'no-cache',
      Expires: '0',
      // A pupil's fetch('data.json') or module import works from the
      // preview as it does from the preview server.
      'Access-Control-Allow-Origin': '*',
    });
  }
  const status = Number.isInteger(reply.status) && reply.status >= 200 && reply.status <= 599 ? reply.status : 404;
  const body = typeof reply.error === 'string' ? reply.error : `파일을 찾을 수 없습니다: ${filePath}`;
  return virtualText(status, body);
}

// Only the worker's own origin and scope are the virtual server: a page's
// request to another origin that happens to hold "/virtual-server/" (another
// local port, say) is that origin's business, never the project's files.
function isOwnVirtualRequest(url) {
  return url.origin === worker.location.origin && url.href.startsWith(worker.registration.scope);
}

worker.addEventListener('install', (event) => {
  event.waitUntil(cacheAppShell().then(() => worker.skipWaiting()));
});

worker.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      const names = await caches.keys();
      await Promise.all(names.filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE_NAME).map((name) => caches.delete(name)));
      await worker.clients.claim();
    })(),
  );
});

worker.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.pathname.includes(VIRTUAL_SEGMENT)) {
    if (isOwnVirtualRequest(url)) event.respondWith(handleVirtualRequest(event));
    return;
  }
  if (url.origin !== worker.location.origin) return;
  if (url.pathname.endsWith('/sw.js')) return;
  if (request.headers.has('range')) return;
  event.respondWith(networkFirst(request));
});
