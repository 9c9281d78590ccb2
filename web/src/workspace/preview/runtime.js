// @ts-check
// The runtime a built page gets beside the bridges: what a page served from
// its own address has and a srcdoc page in a frame sandboxed with scripts
// only has not. Its links to other pages of the project (preview/links.js),
// its fetch and XMLHttpRequest of project files (preview/requests.js) and its
// localStorage and sessionStorage (preview/storage.js) are answered by the
// workspace, by postMessage: the frame keeps its opaque origin and reaches
// nothing of the workspace's.
//
// The page's messages carry the nonce of its render; the workspace takes
// them only from its frame's window of the moment with that nonce, as it
// does the loader's. A request brings a port of its own, and its one answer
// comes back on it, so the pupil's own message listeners never hear it.
//
// One line, like the bridges, so the page keeps the lines of its file, and
// the script element removes itself once it has run: the page's storage
// contents are in its text, and the page's own view of its scripts stays
// what it was.
//
// Each part is a function of its module, and the page gets its source text,
// not the function: inside it, a name of the module (a constant, an import)
// is a name the page has not, and a `//` comment takes the rest of the one
// line with it. Comments there are block comments, and what a part needs
// from the workspace comes in `config`. tests/unit/preview-runtimes.test.js
// collapses the runtime as done here and fails on either.
import { linksRuntime } from './links.js';
import { addressesRuntime } from './runtime-addresses.js';
import { framesRuntime } from './runtime-frames.js';
import { LOADER_PAGE, LOADER_READY, loaderAddress } from './loader.js';
import { PREVIEW_BAD_ADDRESS_TEXT, PREVIEW_REQUEST_TIMEOUT_MS, PREVIEW_TIMED_OUT_TEXT, requestsRuntime } from './requests.js';
import { PREVIEW_STORAGE_LIMIT, storageRuntime } from './storage-runtime.js';
import { scriptJson } from './paths.js';

export const PREVIEW_OPEN_PAGE = 'OVELIN_PREVIEW_OPEN_PAGE';
export const PREVIEW_FILE_REQUEST = 'OVELIN_PREVIEW_FILE_REQUEST';
export const PREVIEW_STORAGE_WRITE = 'OVELIN_PREVIEW_STORAGE_WRITE';
export const PREVIEW_MISSING_FILE = 'OVELIN_PREVIEW_MISSING_FILE';
export const PREVIEW_FRAME_PAGE = 'OVELIN_PREVIEW_FRAME_PAGE';
export const PREVIEW_FRAME_MESSAGE = 'OVELIN_PREVIEW_FRAME_MESSAGE';

// A frame's loader address is this one's with the frame's nonce in place of
// the mark (a word, which the address keeps as it is).
const FRAME_NONCE_MARK = 'ovelinframenonce';
const FRAME_LOADER = loaderAddress(FRAME_NONCE_MARK).split(FRAME_NONCE_MARK);

// Runs in the previewed page, first of the runtime: what the three parts
// share.
function runtimeChannel(config) {
  var parent = window.parent;
  /* Taken before the pupil's scripts run, which may replace them. */
  var later = window.setTimeout;
  var Channel = window.MessageChannel;
  var post = function (message, transfer) {
    message.nonce = config.nonce;
    try {
      parent.postMessage(message, '*', transfer || []);
    } catch (error) {
      /* the workspace is gone */
    }
  };
  var plain = function (status, text) {
    return { status: status, headers: { 'Content-Type': 'text/plain; charset=utf-8' }, body: text };
  };
  /* The page's address is its path under an origin that names nothing: a
     reference that still has that origin once resolved stays inside the
     project. A Request or URL was resolved already, against the
     workspace's address that the built page has as its base: what follows
     its folder is what the pupil wrote. */
  var PROJECT_ORIGIN = 'https://project.invalid';
  var pageUrl = PROJECT_ORIGIN + '/' + config.page.split('/').map(encodeURIComponent).join('/');
  var resolve = function (reference) {
    var text;
    if (reference instanceof URL) text = reference.href;
    else if (typeof Request === 'function' && reference instanceof Request) text = reference.url;
    else text = String(reference);
    var base = String(document.baseURI).replace(/[?#].*$/, '').replace(/[^/]*$/, '');
    if (/^https?:/i.test(base) && text.indexOf(base) === 0) text = text.slice(base.length);
    var url;
    try {
      url = new URL(text, pageUrl);
    } catch (error) {
      return null;
    }
    if (url.origin !== PROJECT_ORIGIN) return null;
    var encoded = url.pathname.slice(1);
    if (encoded === '' || encoded.slice(-1) === '/') encoded += 'index.html';
    var path = null;
    try {
      path = decodeURIComponent(encoded);
    } catch (error) {
      /* an escape that is not UTF-8: the server's 400 */
    }
    return { path: path, hash: url.hash };
  };
  /* One answer per request, whichever comes first: the workspace's, or the
     virtual server's 504 once it has waited as long as that would. */
  var ask = function (target, method, done) {
    if (target.path === null) return done(plain(400, config.texts.badAddress));
    var channel = new Channel();
    var over = false;
    var finish = function (answer) {
      if (over) return;
      over = true;
      channel.port1.close();
      done(answer);
    };
    channel.port1.onmessage = function (event) {
      finish(event.data);
    };
    later(function () {
      finish(plain(504, config.texts.timedOut));
    }, config.requestTimeoutMs);
    post({ type: config.types.request, path: target.path, method: method }, [channel.port2]);
  };
  return { types: config.types, post: post, ask: ask, resolve: resolve, later: later, hash: config.hash, page: config.page };
}

function oneLine(source) {
  return source.replace(/\s*\n\s*/g, ' ');
}

const RUNTIME_SOURCE = oneLine(
  `function (config) { var runtime = (${runtimeChannel})(config); (${linksRuntime})(runtime); (${requestsRuntime})(runtime); ` +
    `(${storageRuntime})(runtime, config.storage, config.storageLimit); ` +
    `var frames = (${framesRuntime})(runtime, config.frames); (${addressesRuntime})(runtime, config.media, config.files, frames); }`,
);

/**
 * What a render's runtime is told: the render's nonce, the project path of
 * the page it shows and the fragment it was opened at, and the contents of
 * the project's storage areas at the render.
 * @typedef {object} RuntimeConfig
 * @property {string} nonce
 * @property {string} page
 * @property {string} [hash]
 * @property {{ local: Record<string, string>, session: Record<string, string> }} storage
 * @property {number} [requestTimeoutMs]
 * @property {number} [storageLimit]
 * @property {Record<string, string>} [media] each media file's stand-in, which the loader makes the frame's address
 * @property {string[]} [files] the project's paths
 * @property {{ nonce: string, path: string, hash: string }[]} [frames] the page's frames that the build gave loaders (preview/runtime-frames.js)
 * @property {string[]} [ancestors] the pages that hold this one in their frames, outermost first
 */

// The runtime's script element for one render.
/**
 * @param {RuntimeConfig} config
 * @returns {string}
 */
export function previewRuntimeScript({ nonce, page, hash = '', storage, requestTimeoutMs = PREVIEW_REQUEST_TIMEOUT_MS, storageLimit = PREVIEW_STORAGE_LIMIT, media = {}, files = [], frames = [], ancestors = [] }) {
  const config = {
    nonce,
    page,
    hash,
    storage,
    requestTimeoutMs,
    storageLimit,
    media,
    files,
    frames: { built: frames, ancestors, loader: FRAME_LOADER },
    types: {
      open: PREVIEW_OPEN_PAGE,
      request: PREVIEW_FILE_REQUEST,
      storage: PREVIEW_STORAGE_WRITE,
      missing: PREVIEW_MISSING_FILE,
      framePage: PREVIEW_FRAME_PAGE,
      frameMessage: PREVIEW_FRAME_MESSAGE,
      loaderReady: LOADER_READY,
      loaderPage: LOADER_PAGE,
    },
    texts: { badAddress: PREVIEW_BAD_ADDRESS_TEXT, timedOut: PREVIEW_TIMED_OUT_TEXT },
  };
  // Read as JSON, not as a literal of the script: a literal's "__proto__"
  // key would set the object's prototype instead of holding an item.
  return `<script id="ovelin-preview-runtime">document.currentScript.remove(); (${RUNTIME_SOURCE})(JSON.parse(${scriptJson(JSON.stringify(config))}));</script>`;
}
