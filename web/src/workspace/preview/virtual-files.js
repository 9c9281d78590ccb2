// @ts-check
// The page's side of the virtual server: the service worker (and, in the
// desktop window, the shell) asks for one project file per GET_VIRTUAL_FILE
// message and gets exactly one reply on the message's port, from the files
// the page holds now, unsaved edits included. Pages and scripts are answered
// with loop guards in their scripts (loop-guard/pages.js), so a loop that
// never ends cannot hold the page that runs them, nor the editor beside it.
import { guardPreviewFile, placeIn } from '../loop-guard/pages.js';
import { notePageText } from '../loop-guard/ran.js';
import { previewBridgesOffset, resolveProjectPath } from './paths.js';

// A media file is a Blob, which never changes (an edit, or a read from disk,
// gives a new one), so the desktop shell keeps the bytes it was last given
// and asks with their mark (`known`); a Blob still under that mark is
// answered `same`, without its bytes. Without this every render carried every
// picture of the project through this page's one script thread again. A mark
// is unique across reloads of the page: the shell keeps its bytes longer.
const PAGE_MARK = globalThis.crypto?.randomUUID?.() ?? `${Date.now()}-${Math.random()}`;
/** @type {WeakMap<Blob, string>} */
const blobMarks = new WeakMap();
let marksGiven = 0;

/**
 * @param {Blob} blob
 * @returns {string}
 */
export function blobMark(blob) {
  let mark = blobMarks.get(blob);
  if (mark === undefined) {
    mark = `${PAGE_MARK}:${++marksGiven}`;
    blobMarks.set(blob, mark);
  }
  return mark;
}

// The reply with its Blob marked, or `same` in place of the Blob when the
// asker already holds it; any other reply as it is.
/**
 * @param {{ status: number, data?: string | Blob, error?: string }} reply
 * @param {unknown} known the mark the asker holds, if any
 * @returns {{ status: number, data?: string | Blob, error?: string, mark?: string, same?: true }}
 */
export function markedReply(reply, known) {
  if (!(reply.data instanceof Blob)) return reply;
  const mark = blobMark(reply.data);
  if (typeof known === 'string' && known === mark) return { status: reply.status, mark, same: true };
  return { ...reply, mark };
}

// What the pupil's console says of a file the page asked for that the
// project lacks: the virtual server's own answer.
/**
 * @param {string} path
 * @returns {string}
 */
export function missingFileText(path) {
  return `파일을 찾을 수 없습니다: ${path}`;
}

// Replies for `filePath` from `files`; `inject` puts the bridges into pages,
// `guard` the loop guards into whatever runs.
/**
 * @param {import('../storage/decode.js').ProjectFiles} files
 * @param {string} filePath
 * @param {(html: string | Blob) => string | Blob} inject
 * @param {(path: string, value: string | Blob) => string | Blob} [guard]
 * @returns {{ status: number, data?: string | Blob, error?: string }}
 */
export function virtualFileReply(files, filePath, inject, guard = guardPreviewFile) {
  try {
    if (!Object.hasOwn(files, filePath)) return { status: 404, error: `파일을 찾을 수 없습니다: ${filePath}` };
    const value = guard(filePath, files[filePath]);
    // Only .html pages get the bridges; a .htm page is served as stored.
    if (filePath.endsWith('.html')) {
      const data = inject(value);
      notePageBridges(filePath, files[filePath], value, data);
      return { status: 200, data };
    }
    return { status: 200, data: value };
  } catch (error) {
    return { status: 500, error: String(error?.message ?? error) };
  }
}

// Notes where the bridges went into the served page, so that a place the
// engine reports on that line is counted back to the pupil's column. The
// place is found in the pupil's own text: the guard changes only scripts,
// and the bridges go in after a tag or a doctype.
/**
 * @param {string} path
 * @param {string | Blob} written the pupil's text
 * @param {string | Blob} guarded
 * @param {string | Blob} served
 * @returns {void}
 */
function notePageBridges(path, written, guarded, served) {
  if (typeof written !== 'string' || typeof guarded !== 'string' || typeof served !== 'string') return;
  const { line, column } = placeIn(written, previewBridgesOffset(written));
  notePageText(path, line, column, served.length - guarded.length);
}

// The files a page names in its stylesheet links, script sources and
// picture sources, resolved from the page's own folder: what its frame asks
// for as soon as the page arrives. Read from the text as it stands, without
// a parser: a name missed is asked for as before, one too many is not used.
const LINKING_TAG = /<(link|script|img)\b((?:[^>"']|"[^"]*"|'[^']*')*)>/gi;
const ATTRIBUTE = /([^\s"'>/=]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+))/g;

/**
 * @param {string} html
 * @param {string} pagePath
 * @returns {string[]}
 */
export function pageLinkedPaths(html, pagePath) {
  /** @type {Set<string>} */
  const paths = new Set();
  for (const [, tag, attributes] of html.matchAll(LINKING_TAG)) {
    /** @type {Record<string, string>} */
    const named = {};
    for (const [, name, double, single, bare] of attributes.matchAll(ATTRIBUTE)) {
      named[name.toLowerCase()] ??= double ?? single ?? bare ?? '';
    }
    const lower = tag.toLowerCase();
    const isStylesheet = lower === 'link' && /(^|\s)stylesheet(\s|$)/i.test(named.rel ?? '');
    const reference = lower === 'link' ? (isStylesheet ? named.href : undefined) : named.src;
    const path = reference === undefined ? '' : resolveProjectPath(reference, pagePath);
    if (path && path !== pagePath) paths.add(path);
  }
  return [...paths];
}

// What the desktop shell is given with a page (`alongside`), so that its
// frame's next requests need no question of their own: the text of each
// linked stylesheet or script as its own question would have it answered,
// and each linked picture by its mark only (the shell answers it when it
// holds the bytes under that mark, and asks otherwise). On a busy page, a
// render is then one question instead of one per file, each waiting its turn.
/**
 * @param {import('../storage/decode.js').ProjectFiles} files
 * @param {string} pagePath
 * @param {string} html the page as stored
 * @param {(html: string | Blob) => string | Blob} inject
 * @returns {Record<string, string | { mark: string }>}
 */
export function filesAlongside(files, pagePath, html, inject) {
  /** @type {Record<string, string | { mark: string }>} */
  const alongside = {};
  for (const path of pageLinkedPaths(html, pagePath)) {
    const reply = virtualFileReply(files, path, inject);
    if (reply.status !== 200) continue;
    if (reply.data instanceof Blob) alongside[path] = { mark: blobMark(reply.data) };
    else if (typeof reply.data === 'string') alongside[path] = reply.data;
  }
  return alongside;
}

// The message listener of the page's service-worker container. `getFiles`
// is read at each request, so replies follow the files of the moment.
// `answeredOrigin` gives the preview origin of the open project, or '' where
// the questions name no origin (the service worker's). The desktop shell
// names the origin a file is asked for; one of another project gets no file
// of this one, or a page there could read that project's storage.
// `onMissingFile` is told of each file asked for that the project lacks: a
// picture named only in a stylesheet fails without any event in the page.
/**
 * @param {() => import('../storage/decode.js').ProjectFiles} getFiles
 * @param {(html: string | Blob) => string | Blob} inject
 * @param {() => string} [answeredOrigin]
 * @param {(path: string) => void} [onMissingFile]
 * @returns {(event: MessageEvent) => void}
 */
export function virtualFileListener(getFiles, inject, answeredOrigin = () => '', onMissingFile = () => {}) {
  return (event) => {
    const data = event.data;
    if (!data || typeof data !== 'object' || data.type !== 'GET_VIRTUAL_FILE') return;
    const port = event.ports?.[0];
    if (!port) return;
    const filePath = String(data.filePath);
    const origin = answeredOrigin();
    if (origin && data.origin !== origin) {
      port.postMessage({ status: 404, error: `파일을 찾을 수 없습니다: ${filePath}` });
      return;
    }
    const files = getFiles();
    const reply = markedReply(virtualFileReply(files, filePath, inject), data.known);
    if (reply.status === 404) onMissingFile(filePath);
    const page = files[filePath];
    if (data.alongside === true && reply.status === 200 && filePath.endsWith('.html') && typeof page === 'string') {
      port.postMessage({ ...reply, alongside: filesAlongside(files, filePath, page, inject) });
    } else {
      port.postMessage(reply);
    }
  };
}
