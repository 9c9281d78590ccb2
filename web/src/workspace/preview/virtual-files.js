// @ts-check
// The page's side of the virtual server: the service worker (and, in the
// desktop window, the shell) asks for one project file per GET_VIRTUAL_FILE
// message and gets exactly one reply on the message's port, from the files
// the page holds now, unsaved edits included. Pages and scripts are answered
// with loop guards in their scripts (loop-guard/pages.js), so a loop that
// never ends cannot hold the page that runs them, nor the editor beside it.
import { guardPreviewFile } from '../loop-guard/pages.js';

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
    if (filePath.endsWith('.html')) return { status: 200, data: inject(value) };
    return { status: 200, data: value };
  } catch (error) {
    return { status: 500, error: String(error?.message ?? error) };
  }
}

// The message listener of the page's service-worker container. `getFiles`
// is read at each request, so replies follow the files of the moment.
// `answeredOrigin` gives the preview origin of the open project, or '' where
// the questions name no origin (the service worker's). The desktop shell
// names the origin a file is asked for; one of another project gets no file
// of this one, or a page there could read that project's storage.
/**
 * @param {() => import('../storage/decode.js').ProjectFiles} getFiles
 * @param {(html: string | Blob) => string | Blob} inject
 * @param {() => string} [answeredOrigin]
 * @returns {(event: MessageEvent) => void}
 */
export function virtualFileListener(getFiles, inject, answeredOrigin = () => '') {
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
    port.postMessage(markedReply(virtualFileReply(getFiles(), filePath, inject), data.known));
  };
}
