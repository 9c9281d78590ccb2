// The preview frame's loader as the frame runs it (in a context of its own):
// whom it takes a page from, how the pictures' stand-ins become addresses of
// its own, and what it tells the window that holds the frame.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import vm from 'node:vm';
import { LOADER_MEDIA_URLS, LOADER_PAGE, LOADER_READY, loaderDocument, loaderPageMessage } from '../../src/workspace/preview/loader.js';

const NONCE = 'n0nce';
const PREFIX = 'ovelin-media-x1y2-';

// The loader document's script run in a frame of its own: its parent gets
// what it posts, `deliver(source, data)` is a message arriving, `written`
// what it wrote into its document.
function loaderFrame() {
  // Posted messages are made in the frame's own context: read back as JSON.
  const parent = { posted: [], postMessage: (message, target) => parent.posted.push(JSON.parse(JSON.stringify([message, target]))) };
  const listeners = [];
  const written = [];
  let made = 0;
  const window = {
    parent,
    addEventListener: (type, listener) => type === 'message' && listeners.push(listener),
    removeEventListener: (type, listener) => listeners.splice(listeners.indexOf(listener) >>> 0, 1),
  };
  const context = {
    window,
    Blob,
    URL: { createObjectURL: (blob) => `blob:null/${++made}-${blob.type}` },
    document: {
      open: () => written.push('open'),
      write: (html) => written.push(html),
      close: () => written.push('close'),
    },
  };
  const script = /<script>([^]*)<\/script>$/.exec(loaderDocument(NONCE))[1];
  vm.runInNewContext(script, context);
  return {
    context,
    parent,
    written,
    listening: () => listeners.length,
    deliver: (source, data) => [...listeners].forEach((listener) => listener({ source, data })),
  };
}

const PICTURES = [new Blob(['a'], { type: 'image/png' }), new Blob(['b'], { type: 'image/svg+xml' })];
const PAGE = {
  html: `<!doctype html><img src="${PREFIX}0"><p style="background: url(&quot;${PREFIX}1&quot;)">${PREFIX}1 ${PREFIX}7</p>`,
  prefix: PREFIX,
  media: PICTURES,
};

test('the loader tells its parent it is ready, with its nonce, and starts as a standards-mode document', () => {
  const frame = loaderFrame();
  assert.deepEqual(frame.parent.posted, [[{ type: LOADER_READY, nonce: NONCE }, '*']]);
  assert.match(loaderDocument(NONCE), /^<!doctype html>/);
  assert.equal(frame.listening(), 1);
});

test('the loader takes a page only from its parent and only with its nonce', () => {
  const right = loaderPageMessage(NONCE, PAGE);
  const cases = [
    // why, source (null: the parent), data
    ['another window', {}, right],
    ['another nonce', null, { ...right, nonce: 'other' }],
    ['no nonce', null, { ...right, nonce: undefined }],
    ['another type', null, { ...right, type: 'UPDATE_CSS' }],
    ['no data', null, null],
  ];
  for (const [why, source, data] of cases) {
    const frame = loaderFrame();
    frame.deliver(source ?? frame.parent, data);
    assert.deepEqual(frame.written, [], why);
    assert.equal(frame.parent.posted.length, 1, why);
    assert.equal(frame.listening(), 1, `${why}: still waiting`);
  }
});

test('the page is written with the pictures\' own addresses in place of the stand-ins, once', () => {
  const frame = loaderFrame();
  frame.deliver(frame.parent, loaderPageMessage(NONCE, PAGE));
  const urls = ['blob:null/1-image/png', 'blob:null/2-image/svg+xml'];
  assert.deepEqual(frame.written, [
    'open',
    // A stand-in whose number names no picture is left as it is.
    `<!doctype html><img src="${urls[0]}"><p style="background: url(&quot;${urls[1]}&quot;)">${urls[1]} ${PREFIX}7</p>`,
    'close',
  ]);
  // The addresses go to the parent before the page runs: a stylesheet pushed
  // into the page names the same pictures.
  assert.deepEqual(frame.parent.posted[1], [{ type: LOADER_MEDIA_URLS, nonce: NONCE, urls }, '*']);
  assert.equal(frame.listening(), 0);
  frame.deliver(frame.parent, loaderPageMessage(NONCE, { ...PAGE, html: 'again' }));
  assert.equal(frame.written.length, 3, 'a second page is never written over the first');
});

test('a page without pictures, or a prefix that is not a plain word, writes the text as it came', () => {
  const cases = [
    // why, prefix, media
    ['no pictures', PREFIX, []],
    ['a prefix with pattern characters', '.*', PICTURES],
    ['a media list that is not one', PREFIX, 'pictures'],
  ];
  for (const [why, prefix, media] of cases) {
    const frame = loaderFrame();
    frame.deliver(frame.parent, { type: LOADER_PAGE, nonce: NONCE, html: `<p>${PREFIX}0 .*0</p>`, prefix, media });
    assert.equal(frame.written[1], `<p>${PREFIX}0 .*0</p>`, why);
  }
});

test('the written page cannot find the nonce through the loader\'s call', () => {
  // A page's script can put its own function where the loader calls next and
  // ask who called it: a sloppy loader would give away its arguments, and with
  // them the message and its nonce.
  const frame = loaderFrame();
  const seen = [];
  frame.context.seen = seen;
  frame.context.document.write = vm.runInContext(`(function () {
    document.close = function spy() {
      var caller = null;
      try { caller = spy.caller; } catch (refused) { caller = null; }
      var event = caller && caller.arguments && caller.arguments[0];
      seen.push(event && event.data ? event.data.nonce : null);
    };
  })`, frame.context);
  frame.deliver(frame.parent, loaderPageMessage(NONCE, PAGE));
  assert.deepEqual(seen, [null]);
});
