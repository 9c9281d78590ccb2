// @ts-check
// Addresses that a built page makes while it runs. The build gives the
// pictures and sounds named in the page's markup and stylesheets addresses
// of the frame's own (preview/build.js, preview/loader.js), but the page's
// base is the workspace's address: a script's `img.src = "images/pic.png"`,
// `new Audio("sounds/kick.mp3")`, `style.backgroundImage = "url(…)"` or
// markup it inserts later went to the web site instead, and found nothing
// there, or the site's own file of that name. The page's runtime
// (preview/runtime.js) puts the frame's address of the project file in
// place of each such address as it is set, and reads the address back as
// the page would have it served, so a page that compares its picture's
// source still finds the name it wrote.
//
// An address inside the project that names no file of it gets an address
// that never loads, so the page sees the error event a served page sees,
// and the workspace is told the file's name once per page, for the pupil's
// console. Addresses of other sites and project files that are not media
// (pages, scripts, data) are left as they were, but for a frame's page of
// the project, which gets a loader of its own (preview/runtime-frames.js).

// Runs in the previewed page, with the runtime's channel, the frame's
// address of each media file (path -> blob: URL, put in by the loader), the
// paths of every project file, and the frames runtime. The page gets its
// source text on one line (preview/runtime.js says what that forbids).
export function addressesRuntime(runtime, media, files, frames) {
  var known = Object.create(null);
  files.forEach(function (path) {
    known[path] = true;
  });
  /* Project path of each frame address the build or this runtime made. */
  var pathOf = Object.create(null);
  Object.keys(media).forEach(function (path) {
    pathOf[media[path]] = path;
  });
  frames.built.forEach(function (frame) {
    pathOf[frame.address] = frame.path;
  });
  var ownURL = window.URL;
  var createURL = ownURL.createObjectURL;
  var revokeURL = ownURL.revokeObjectURL;
  /* An address of this frame that nothing answers: a revoked blob: URL. */
  var gone = createURL(new Blob([]));
  revokeURL(gone);
  var told = Object.create(null);
  var tell = function (path) {
    if (told[path]) return;
    told[path] = true;
    runtime.post({ type: runtime.types.missing, path: path });
  };
  /* The frame's address for a reference the page made, or null for one it
     keeps as it is. */
  var frameAddress = function (reference) {
    if (reference === null || reference === undefined) return null;
    var text = String(reference);
    if (pathOf[text] !== undefined || text.indexOf(gone) === 0) return null;
    var target = runtime.resolve(text);
    if (!target || target.path === null) return null;
    var path = target.path;
    var address = media[path];
    if (typeof address === 'string' && address.indexOf('blob:') === 0) return address;
    if (known[path]) return null;
    tell(path);
    var missing = gone + '#' + encodeURIComponent(path);
    pathOf[missing] = path;
    return missing;
  };
  var mapUrl = function (value) {
    var address = frameAddress(value);
    return address === null ? value : address;
  };
  var mapFrame = function (value) {
    var made = frames.address(value);
    return made === null ? value : made.address;
  };
  /* A srcset: candidates split at commas, each an address (which may hold
     commas of its own, as a data: URL does) and its descriptors. */
  var mapSrcset = function (value) {
    var text = String(value);
    var out = '';
    var at = 0;
    while (at < text.length) {
      var start = at;
      while (at < text.length && /[\s,]/.test(text.charAt(at))) at += 1;
      out += text.slice(start, at);
      if (at >= text.length) break;
      start = at;
      while (at < text.length && !/\s/.test(text.charAt(at))) at += 1;
      var address = text.slice(start, at);
      var commas = /,+$/.exec(address);
      var tail = commas ? commas[0] : '';
      if (tail) address = address.slice(0, address.length - tail.length);
      out += mapUrl(address) + tail;
      if (tail) continue;
      start = at;
      var depth = 0;
      while (at < text.length) {
        var c = text.charAt(at);
        if (c === '(') depth += 1;
        else if (c === ')') depth -= 1;
        else if (c === ',' && depth <= 0) break;
        at += 1;
      }
      out += text.slice(start, at);
    }
    return out;
  };
  var CSS_URL = /url\(\s*(['"]?)([^'")]*?)\1\s*\)/gi;
  /* A reference seen from the project file `base`, as one from the
     project's root, which resolves the same from the page. */
  var fromFile = function (reference, base) {
    if (!base || base === runtime.page) return reference;
    try {
      var url = new ownURL(String(reference), 'https://project.invalid/' + base);
      return url.origin === 'https://project.invalid' ? url.pathname + url.hash : reference;
    } catch (error) {
      return reference;
    }
  };
  var mapCss = function (value, base) {
    if (value === null || value === undefined) return value;
    var text = String(value);
    if (!/url\(/i.test(text)) return value;
    return text.replace(CSS_URL, function (whole, quote, address) {
      var mapped = frameAddress(fromFile(address, base));
      return mapped === null ? whole : 'url("' + mapped + '")';
    });
  };

  /* What the page set, by element and attribute, to read it back. */
  var written = new WeakMap();
  var remember = function (element, name, text, value) {
    var own = written.get(element);
    if (!own) {
      own = Object.create(null);
      written.set(element, own);
    }
    own[name] = { text: String(text), value: value };
  };
  var ownGetAttribute = Element.prototype.getAttribute;
  var ownSetAttribute = Element.prototype.setAttribute;
  var folder = function () {
    return String(document.baseURI).replace(/[?#].*$/, '').replace(/[^/]*$/, '');
  };
  var pageFolder = runtime.page.split('/').slice(0, -1);
  /* A project path as a reference from the page's own folder. */
  var fromPage = function (path) {
    var parts = path.split('/');
    var same = 0;
    while (same < pageFolder.length && same < parts.length - 1 && parts[same] === pageFolder[same]) same += 1;
    var ups = '';
    for (var i = same; i < pageFolder.length; i += 1) ups += '../';
    return ups + parts.slice(same).join('/');
  };
  /* The attribute's text as the page wrote it, or null for one it did not
     write through this runtime and the build did not give. */
  var writtenText = function (element, name, raw) {
    var own = written.get(element);
    var entry = own && own[name];
    if (entry && entry.value === raw) return entry.text;
    if (raw !== null && pathOf[raw] !== undefined && name !== 'srcset') return fromPage(pathOf[raw]);
    return null;
  };
  var shownUrl = function (element, name, raw) {
    var text = writtenText(element, name, raw);
    if (text === null) return null;
    try {
      return new ownURL(text, folder() + runtime.page).href;
    } catch (error) {
      return null;
    }
  };

  /* Which attributes of which elements hold a picture's or sound's address. */
  var ADDRESSES = {
    src: ['IMG', 'AUDIO', 'VIDEO', 'SOURCE', 'TRACK', 'INPUT', 'EMBED', 'IFRAME'],
    srcset: ['IMG', 'SOURCE'],
    poster: ['VIDEO'],
    href: ['LINK'],
  };
  var mapperOf = function (element, name) {
    var lower = String(name).toLowerCase();
    if (lower === 'style') return mapCss;
    var tags = ADDRESSES[lower];
    if (!tags || !element || tags.indexOf(element.tagName) < 0) return null;
    if (lower === 'href' && !/(^|\s)(icon|stylesheet)(\s|$)/i.test(String(ownGetAttribute.call(element, 'rel') || ''))) return null;
    if (element.tagName === 'IFRAME') return mapFrame;
    return lower === 'srcset' ? mapSrcset : mapUrl;
  };

  /* A stylesheet link given another project sheet: the sheet's text comes
     from the workspace, with its own addresses put in, as a blob: of the
     frame; until then the link keeps the sheet it had. */
  var isSheetLink = function (element, name) {
    return element && element.tagName === 'LINK' && String(name).toLowerCase() === 'href' && /(^|\s)stylesheet(\s|$)/i.test(String(ownGetAttribute.call(element, 'rel') || ''));
  };
  var setSheet = function (link, value, set) {
    var target = value === null || value === undefined ? null : runtime.resolve(String(value));
    if (!target || target.path === null || !/\.css$/i.test(target.path)) return false;
    var path = target.path;
    if (!known[path]) {
      tell(path);
      var missing = gone + '#' + encodeURIComponent(path);
      set(missing);
      remember(link, 'href', value, missing);
      return true;
    }
    var asked = {};
    remember(link, 'href', value, asked);
    runtime.ask(target, 'GET', function (answer) {
      var own = written.get(link);
      if (!own || !own.href || own.href.value !== asked || answer.status !== 200) return;
      var read = typeof answer.body === 'string' ? Promise.resolve(answer.body) : new Response(answer.body).text();
      read.then(function (css) {
        if (own.href.value !== asked) return;
        var address = createURL(new Blob([mapCss(css, path)], { type: 'text/css' }));
        own.href.value = address;
        set(address);
      });
    });
    return true;
  };

  Element.prototype.setAttribute = function (name, value) {
    var element = this;
    if (isSheetLink(this, name) && setSheet(this, value, function (address) {
      ownSetAttribute.call(element, name, address);
    })) return;
    var map = mapperOf(this, name);
    if (!map || String(name).toLowerCase() === 'style') return ownSetAttribute.call(this, name, map ? map(value) : value);
    var mapped = map(value);
    ownSetAttribute.call(this, name, mapped);
    if (mapped !== value) remember(this, String(name).toLowerCase(), value, mapped);
  };
  Element.prototype.getAttribute = function (name) {
    var raw = ownGetAttribute.call(this, name);
    if (raw === null || !mapperOf(this, name) || String(name).toLowerCase() === 'style') return raw;
    var text = writtenText(this, String(name).toLowerCase(), raw);
    return text === null ? raw : text;
  };

  var accessor = function (proto, name, wrap) {
    var own = proto && Object.getOwnPropertyDescriptor(proto, name);
    if (!own || !own.set || !own.get) return;
    Object.defineProperty(proto, name, wrap(own));
  };
  var reflected = function (proto, name, isUrl) {
    accessor(proto, name, function (own) {
      return {
        configurable: true,
        enumerable: own.enumerable,
        get: function () {
          var value = own.get.call(this);
          if (!mapperOf(this, name)) return value;
          var raw = ownGetAttribute.call(this, name);
          var shown = isUrl ? shownUrl(this, name, raw) : writtenText(this, name, raw);
          return shown === null ? value : shown;
        },
        set: function (value) {
          var element = this;
          if (isSheetLink(this, name) && setSheet(this, value, function (address) {
            own.set.call(element, address);
          })) return;
          var map = mapperOf(this, name);
          if (!map) return own.set.call(this, value);
          var mapped = map(value);
          own.set.call(this, mapped);
          if (mapped !== value) remember(this, name, value, mapped);
        },
      };
    });
  };
  [window.HTMLImageElement, window.HTMLMediaElement, window.HTMLSourceElement, window.HTMLTrackElement, window.HTMLInputElement, window.HTMLEmbedElement, window.HTMLIFrameElement].forEach(function (type) {
    if (type) reflected(type.prototype, 'src', true);
  });
  [window.HTMLImageElement, window.HTMLSourceElement].forEach(function (type) {
    if (type) reflected(type.prototype, 'srcset', false);
  });
  if (window.HTMLVideoElement) reflected(HTMLVideoElement.prototype, 'poster', true);
  if (window.HTMLLinkElement) reflected(HTMLLinkElement.prototype, 'href', true);
  /* currentSrc names the address that loaded, read back as served. */
  [window.HTMLImageElement, window.HTMLMediaElement].forEach(function (type) {
    var own = type && Object.getOwnPropertyDescriptor(type.prototype, 'currentSrc');
    if (!own || !own.get) return;
    Object.defineProperty(type.prototype, 'currentSrc', {
      configurable: true,
      enumerable: own.enumerable,
      get: function () {
        var value = own.get.call(this);
        var path = pathOf[value];
        if (path === undefined) return value;
        return new ownURL(fromPage(path), folder() + runtime.page).href;
      },
    });
  });

  /* new Audio(address) sets its source past the property. */
  var OwnAudio = window.Audio;
  if (typeof OwnAudio === 'function') {
    var PageAudio = function Audio(src) {
      var audio = src === undefined ? new OwnAudio() : new OwnAudio(mapUrl(src));
      if (src !== undefined && mapUrl(src) !== src) remember(audio, 'src', src, ownGetAttribute.call(audio, 'src'));
      return audio;
    };
    PageAudio.prototype = OwnAudio.prototype;
    window.Audio = /** @type {any} */ (PageAudio);
  }

  /* Styles: the declarations scripts set, and rules they add. Chromium
     keeps each property of a declaration on the declaration itself, not
     on its prototype, so a declaration is handed out behind a proxy that
     puts the addresses in as a property is set; its methods work on the
     declaration itself. */
  var ownCssText = Object.getOwnPropertyDescriptor(CSSStyleDeclaration.prototype, 'cssText');
  if (ownCssText && ownCssText.set) {
    Object.defineProperty(CSSStyleDeclaration.prototype, 'cssText', {
      configurable: true,
      enumerable: ownCssText.enumerable,
      get: ownCssText.get,
      set: function (value) {
        ownCssText.set.call(this, mapCss(value));
      },
    });
  }
  var fronts = new WeakMap();
  var front = function (declaration) {
    if (!declaration || typeof declaration !== 'object') return declaration;
    var held = fronts.get(declaration);
    if (held) return held;
    var bound = Object.create(null);
    held = new Proxy(declaration, {
      get: function (target, name) {
        var value = target[name];
        if (typeof value !== 'function') return value;
        if (!bound[name] || bound[name].own !== value) bound[name] = { own: value, call: value.bind(target) };
        return bound[name].call;
      },
      set: function (target, name, value) {
        target[name] = typeof name === 'string' && typeof value === 'string' ? mapCss(value) : value;
        return true;
      },
    });
    fronts.set(declaration, held);
    return held;
  };
  [window.HTMLElement, window.SVGElement, window.CSSStyleRule, window.CSSPageRule, window.CSSFontFaceRule].forEach(function (type) {
    accessor(type && type.prototype, 'style', function (own) {
      return {
        configurable: true,
        enumerable: own.enumerable,
        get: function () {
          return front(own.get.call(this));
        },
        set: function (value) {
          own.set.call(this, mapCss(value));
        },
      };
    });
  });
  var ownSetProperty = CSSStyleDeclaration.prototype.setProperty;
  CSSStyleDeclaration.prototype.setProperty = function (name, value, priority) {
    return ownSetProperty.call(this, name, mapCss(value), priority === undefined ? '' : priority);
  };
  if (window.CSSStyleSheet) {
    var sheet = CSSStyleSheet.prototype;
    var ownInsertRule = sheet.insertRule;
    sheet.insertRule = function (rule) {
      var args = Array.prototype.slice.call(arguments);
      args[0] = mapCss(rule);
      return ownInsertRule.apply(this, args);
    };
    ['replace', 'replaceSync'].forEach(function (name) {
      var own = sheet[name];
      if (typeof own !== 'function') return;
      sheet[name] = function (text) {
        return own.call(this, mapCss(text));
      };
    });
  }

  /* Markup inserted later is read as a template first, which loads
     nothing, and handed on with its addresses put in; markup without any
     address goes as it is. */
  var innerHtml = Object.getOwnPropertyDescriptor(Element.prototype, 'innerHTML');
  var HAS_ADDRESS = /(src|srcset|poster|style|href)\s*=|url\(/i;
  var mapMarkup = function (html) {
    if (html === null || html === undefined || !innerHtml) return html;
    var text = String(html);
    if (!HAS_ADDRESS.test(text)) return html;
    var template = document.createElement('template');
    innerHtml.set.call(template, text);
    var changed = false;
    var all = template.content.querySelectorAll('*');
    for (var i = 0; i < all.length; i += 1) {
      var element = all[i];
      if (element.tagName === 'STYLE') {
        var css = mapCss(element.textContent);
        if (css !== element.textContent) {
          element.textContent = css;
          changed = true;
        }
        continue;
      }
      for (var name in ADDRESSES) {
        var value = ownGetAttribute.call(element, name);
        var map = value === null ? null : mapperOf(element, name);
        if (!map) continue;
        var mapped = map(value);
        if (mapped !== value) {
          ownSetAttribute.call(element, name, mapped);
          changed = true;
        }
      }
      var style = ownGetAttribute.call(element, 'style');
      if (style !== null && mapCss(style) !== style) {
        ownSetAttribute.call(element, 'style', mapCss(style));
        changed = true;
      }
    }
    return changed ? innerHtml.get.call(template) : html;
  };
  var markupSetter = function (proto, name) {
    accessor(proto, name, function (own) {
      return {
        configurable: true,
        enumerable: own.enumerable,
        get: own.get,
        set: function (value) {
          own.set.call(this, this.tagName === 'STYLE' ? mapCss(value) : mapMarkup(value));
        },
      };
    });
  };
  markupSetter(Element.prototype, 'innerHTML');
  markupSetter(Element.prototype, 'outerHTML');
  if (window.ShadowRoot) markupSetter(ShadowRoot.prototype, 'innerHTML');
  accessor(Node.prototype, 'textContent', function (own) {
    return {
      configurable: true,
      enumerable: own.enumerable,
      get: own.get,
      set: function (value) {
        own.set.call(this, this.tagName === 'STYLE' ? mapCss(value) : value);
      },
    };
  });
  var ownInsertAdjacentHTML = Element.prototype.insertAdjacentHTML;
  Element.prototype.insertAdjacentHTML = function (where, html) {
    return ownInsertAdjacentHTML.call(this, where, mapMarkup(html));
  };
  /* What document.write is given may be part of a tag's markup only, which
     a template would close: there, the addresses of the pictures' and
     sounds' tags are put in as the text stands. */
  var WRITTEN_TAG = /<(img|audio|video|source|input|embed|iframe)\b((?:[^>"']|"[^"]*"|'[^']*')*)(>|$)/gi;
  var WRITTEN_ATTRIBUTE = /(\s)(src|srcset|poster)(\s*=\s*)("[^"&]*"|'[^'&]*'|[^\s"'>&]+)/gi;
  var mapWritten = function (html) {
    if (typeof html !== 'string' || !/(src|srcset|poster)\s*=/i.test(html)) return html;
    return html.replace(WRITTEN_TAG, function (tag, tagName) {
      var inFrame = tagName.toLowerCase() === 'iframe';
      return tag.replace(WRITTEN_ATTRIBUTE, function (whole, blank, name, equals, quoted) {
        var mark = quoted.charAt(0) === '"' || quoted.charAt(0) === "'" ? quoted.charAt(0) : '';
        var value = mark ? quoted.slice(1, -1) : quoted;
        var lower = name.toLowerCase();
        if (inFrame && lower !== 'src') return whole;
        var mapped = inFrame ? mapFrame(value) : lower === 'srcset' ? mapSrcset(value) : mapUrl(value);
        return mapped === value ? whole : blank + name + equals + '"' + mapped + '"';
      });
    });
  };
  ['write', 'writeln'].forEach(function (name) {
    var own = Document.prototype[name];
    Document.prototype[name] = function () {
      return own.apply(this, Array.prototype.map.call(arguments, mapWritten));
    };
  });
}
