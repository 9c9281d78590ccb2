// @ts-check
// Links between the pages of a project in the browser preview. A srcdoc
// page resolves its links against the workspace's own address, so a link to
// about.html opened the web site's page of that name, and one to index.html
// the workspace inside its own preview. The page's runtime
// (preview/runtime.js) asks the workspace instead to show the project's
// page, built as index.html is; the frame is given it as every render is,
// which adds no entry to the workspace's history. An in-page #fragment link
// resolved against that address too and loaded the workspace into the
// frame: the page is taken to the place instead. A form sent to a page of
// the project shows that page, as links do. Every other link (another
// site, a file of the project that is not a page) goes as it went before.

// The pages the preview shows: a link to anything else of the project goes
// as it did.
const PAGE_PATH = /\.html?$/i;

// Runs in the previewed page, with the runtime's channel. A listener on the
// window hears a click after the page's own listeners on its elements and
// its document, so a page that handles its links itself keeps them.
// Comments inside are block comments (the source becomes one line).
export function linksRuntime(runtime) {
  /* The element a fragment names, or the top for an empty one and "top". */
  var goTo = function (hash) {
    var name = hash.slice(1);
    try {
      name = decodeURIComponent(name);
    } catch (error) {
      /* the fragment as written */
    }
    var place = name === '' ? null : document.getElementById(name) || document.getElementsByName(name)[0];
    if (place) place.scrollIntoView();
    else if (name === '' || name.toLowerCase() === 'top') window.scrollTo(0, 0);
  };
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
    var start = /** @type {any} */ (event.target);
    var link = start && typeof start.closest === 'function' ? start.closest('a[href], area[href]') : null;
    if (!link || link.hasAttribute('download')) return;
    var href = link.getAttribute('href');
    /* A srcdoc page resolves a fragment against the workspace's address:
       the frame would load the workspace. The page goes to its place. */
    var fragment = /^\s*(#.*)$/.exec(href);
    if (fragment) {
      event.preventDefault();
      goTo(fragment[1]);
      return;
    }
    var target = runtime.resolve(href);
    if (!target || target.path === null || !/\.html?$/i.test(target.path)) return;
    event.preventDefault();
    runtime.post({ type: runtime.types.open, path: target.path, hash: target.hash });
  });
  /* A form sent to a page of the project (its own, without an action)
     shows that page anew, as a served page's reload would; the frame's
     address is the loader's, which would be loaded instead. */
  var sendForm = function (form, submitter) {
    if (!form || String(form.method).toLowerCase() === 'dialog') return false;
    var action = submitter && submitter.hasAttribute && submitter.hasAttribute('formaction') ? submitter.getAttribute('formaction') : form.getAttribute('action');
    var target = runtime.resolve(action === null ? '' : action);
    if (!target || target.path === null || !/\.html?$/i.test(target.path)) return false;
    runtime.post({ type: runtime.types.open, path: target.path, hash: target.hash });
    return true;
  };
  window.addEventListener('submit', function (event) {
    if (event.defaultPrevented) return;
    if (sendForm(event.target, event.submitter)) event.preventDefault();
  });
  var ownSubmit = HTMLFormElement.prototype.submit;
  HTMLFormElement.prototype.submit = function () {
    if (!sendForm(this, null)) ownSubmit.call(this);
  };
  /* A page opened at a fragment shows that place, as a served page would. */
  if (runtime.hash.length > 1) {
    window.addEventListener('load', function () {
      goTo(runtime.hash);
    });
  }
}

// The page and fragment an open-page message asks for, or null when it
// names no page of the project's kind.
/**
 * @param {unknown} data
 * @returns {{ path: string, hash: string } | null}
 */
export function askedPage(data) {
  if (!data || typeof data !== 'object') return null;
  const { path, hash } = /** @type {{ path?: unknown, hash?: unknown }} */ (data);
  if (typeof path !== 'string' || !PAGE_PATH.test(path)) return null;
  return { path, hash: typeof hash === 'string' && hash.startsWith('#') ? hash : '' };
}
