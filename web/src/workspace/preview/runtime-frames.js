// @ts-check
// Frames of a built page that show other pages of the project. The page's
// base is the workspace's address, so `<iframe src="other.html">` showed
// the web site's page of that name, or its "not found". A frame inside the
// preview frame cannot load the pictures the preview frame's loader made
// (each sandboxed frame has an opaque origin of its own), so each such
// frame gets a loader of its own (preview/loader.js, with a nonce of its
// own) and the page's runtime fetches the frame's page for it: it asks the
// workspace, through its own channel, to build the project's page as a
// render builds one, and hands it to the frame's loader. The frame's page
// then has its runtime and bridges as the preview's page has: its scripts
// guarded, its pictures, its requests and storage, its console. What it
// posts to its parent for the workspace is passed on from here, and the
// page's own message listeners never hear it; a link in it shows the
// linked page in the same frame, as served.
//
// A frame whose page is the page itself or one that holds it is left empty:
// each loader address is new, so the browser's own stop for a page framing
// itself would never come.

// Runs in the previewed page, with the runtime's channel and what the
// workspace told it: the loader's address around its nonce, the frames the
// build gave loaders, and the pages above this one. Returns what the
// addresses runtime needs to put a frame's address in. The page gets its
// source text on one line (preview/runtime.js says what that forbids).
export function framesRuntime(runtime, frames) {
  var own = Object.create(null);
  var add = function (nonce, path, hash) {
    var address = frames.loader[0] + nonce + frames.loader[1];
    own[nonce] = { path: path, hash: hash, address: address };
    return address;
  };
  frames.built.forEach(function (frame) {
    add(frame.nonce, frame.path, frame.hash);
  });
  var above = frames.ancestors.concat([runtime.page]);
  var word = function () {
    return Array.prototype.map.call(window.crypto.getRandomValues(new Uint32Array(2)), function (n) {
      return n.toString(36);
    }).join('');
  };
  /* The loader address for a page of the project, or null for an address
     this leaves as it is. */
  var frameAddress = function (reference) {
    if (reference === null || reference === undefined) return null;
    var text = String(reference);
    for (var nonce in own) {
      if (own[nonce].address === text) return null;
    }
    var target = runtime.resolve(text);
    if (!target || target.path === null || !/\.html?$/i.test(target.path)) return null;
    if (above.indexOf(target.path) >= 0) return { address: 'about:blank', path: target.path };
    return { address: add(word(), target.path, target.hash), path: target.path };
  };
  var built = Object.keys(own).map(function (nonce) {
    return { address: own[nonce].address, path: own[nonce].path };
  });

  var Channel = window.MessageChannel;
  /* Taken before the addresses runtime reads attributes back as written. */
  var ownGetAttribute = Element.prototype.getAttribute;
  var contentWindow = Object.getOwnPropertyDescriptor(window.HTMLIFrameElement.prototype, 'contentWindow').get;
  /* The nonce of the page each frame was last sent to by a link in it, and
     the frame's address then: an address set since counts instead. */
  var shownIn = new WeakMap();
  var frameOf = function (source) {
    var all = document.getElementsByTagName('iframe');
    for (var i = 0; i < all.length; i += 1) {
      if (contentWindow.call(all[i]) === source) return all[i];
    }
    return null;
  };
  var nonceOf = function (frame) {
    var address = ownGetAttribute.call(frame, 'src');
    var shown = shownIn.get(frame);
    if (shown && shown.src === address) return shown.nonce;
    for (var nonce in own) {
      if (own[nonce].address === address) return nonce;
    }
    return null;
  };
  var types = runtime.types;
  var relayed = [types.open, types.request, types.storage, types.missing];
  var ports = function (event) {
    return Array.prototype.slice.call(event.ports || []);
  };
  var fetchPage = function (child, nonce) {
    var frame = own[nonce];
    if (above.indexOf(frame.path) >= 0) {
      child.location.replace('about:blank');
      return;
    }
    var channel = new Channel();
    channel.port1.onmessage = function (event) {
      channel.port1.close();
      var page = event.data;
      if (!page || typeof page.html !== 'string') return;
      try {
        child.postMessage({ type: types.loaderPage, nonce: nonce, html: page.html, prefix: page.prefix, media: page.media }, '*');
      } catch (error) {
        /* the frame is gone */
      }
    };
    runtime.post({ type: types.framePage, path: frame.path, hash: frame.hash, frame: nonce, ancestors: above }, [channel.port2]);
  };
  /* Before the page's own listeners: the runtime's script runs first. */
  window.addEventListener(
    'message',
    function (event) {
      var data = event.data;
      var source = /** @type {Window} */ (event.source);
      if (!source || source === window || !data || typeof data !== 'object' || typeof data.type !== 'string') return;
      var frame = frameOf(source);
      var nonce = frame && nonceOf(frame);
      if (!nonce) return;
      var type = data.type;
      if (type.indexOf('IFRAME_') === 0) {
        /* The frame's console, as the page's own. */
        event.stopImmediatePropagation();
        try {
          window.parent.postMessage(data, '*');
        } catch (error) {
          /* the workspace is gone */
        }
        return;
      }
      if (data.nonce !== nonce) return;
      event.stopImmediatePropagation();
      if (type === types.loaderReady) {
        fetchPage(source, nonce);
      } else if (type === types.open) {
        if (typeof data.path !== 'string' || !/\.html?$/i.test(data.path)) return;
        var next = above.indexOf(data.path) >= 0 ? null : word();
        if (next) add(next, data.path, typeof data.hash === 'string' ? data.hash : '');
        shownIn.set(frame, { nonce: next || 'none', src: ownGetAttribute.call(frame, 'src') });
        /* Replaced, not added: the workspace's history is not the page's. */
        source.location.replace(next ? own[next].address : 'about:blank');
      } else if (relayed.indexOf(type) >= 0) {
        runtime.post({ type: types.frameMessage, message: data }, ports(event));
      } else if (type === types.frameMessage || type === types.framePage) {
        /* A frame of the frame's page, passed on by its runtime. */
        var message = {};
        for (var name in data) message[name] = data[name];
        runtime.post(message, ports(event));
      }
    },
    true,
  );
  return { address: frameAddress, built: built };
}
