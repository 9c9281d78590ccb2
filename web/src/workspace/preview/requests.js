// @ts-check
// fetch and XMLHttpRequest of project files in the browser preview. A srcdoc
// page sent a relative request to the web site's own address, from an
// opaque origin, and it failed. The page's runtime (preview/runtime.js)
// answers GET and HEAD requests whose address stays inside the project from
// the workspace's files of the moment, unsaved edits included, with the
// statuses, texts and types of the desktop window's virtual server; every
// other request (another site, another method, a synchronous one) goes as it
// went before.
import { contentTypeFor } from '../content-types.js';
import { virtualFileReply } from './virtual-files.js';

// How long a request waits for the workspace's answer: the virtual server's
// own limit (a workspace stopped by a modal alert() answers nothing), and a
// page in the large preview's tab whose workspace was closed is not kept
// waiting for ever.
export const PREVIEW_REQUEST_TIMEOUT_MS = 5000;

// The virtual server's texts for an address it cannot read and for a wait
// that ran out.
export const PREVIEW_BAD_ADDRESS_TEXT = '파일 주소 형식이 올바르지 않습니다.';
export const PREVIEW_TIMED_OUT_TEXT = '프로젝트 파일 응답 시간이 초과되었습니다.';

const TEXT_TYPE = 'text/plain; charset=utf-8';

// The headers the virtual server gives a file it answers: a pupil's next
// request must see the next edit.
const FILE_HEADERS = Object.freeze({ 'Cache-Control': 'no-cache, no-store, must-revalidate', Pragma: 'no-cache', Expires: '0' });

/**
 * One answer to the page: status, headers, and the body (text, the file's
 * Blob, or null for HEAD).
 * @typedef {{ status: number, headers: Record<string, string>, body: string | Blob | null }} FileAnswer
 */

// The answer for `path` from `files`, as the virtual server gives it: the
// file as stored, typed by its extension, or the error's text.
/**
 * @param {import('../storage/decode.js').ProjectFiles} files
 * @param {string} path
 * @param {string} method
 * @returns {FileAnswer}
 */
export function previewFileAnswer(files, path, method) {
  const reply = virtualFileReply(files, path, (page) => page, (_path, value) => value);
  const head = method === 'HEAD';
  if (reply.status !== 200) {
    return { status: reply.status, headers: { 'Content-Type': TEXT_TYPE }, body: head ? null : String(reply.error ?? '') };
  }
  return { status: 200, headers: { 'Content-Type': contentTypeFor(path), ...FILE_HEADERS }, body: head ? null : (reply.data ?? '') };
}

// Answers a request message of the page on its port; one without a port or
// a path is dropped.
/**
 * @param {MessagePort | undefined} port
 * @param {{ path?: unknown, method?: unknown }} data
 * @param {import('../storage/decode.js').ProjectFiles} files
 * @returns {void}
 */
export function answerPreviewRequest(port, data, files) {
  if (!port || typeof data.path !== 'string') return;
  port.postMessage(previewFileAnswer(files, data.path, data.method === 'HEAD' ? 'HEAD' : 'GET'));
  port.close();
}

// Runs in the previewed page, with the runtime's channel: the page gets its
// source text on one line (preview/runtime.js says what that forbids).
export function requestsRuntime(runtime) {
  /* The window's phrases (src/lib/http_reasons.h), which a unit test holds equal. */
  var REASONS = { 200: 'OK', 400: 'Bad Request', 403: 'Forbidden', 404: 'Not Found', 405: 'Method Not Allowed', 500: 'Internal Server Error', 504: 'Gateway Timeout' };
  var readable = function (method) {
    return method === 'GET' || method === 'HEAD';
  };
  var aborted = function (signal) {
    return signal.reason !== undefined ? signal.reason : new DOMException('signal is aborted without reason', 'AbortError');
  };

  var ownFetch = window.fetch;
  window.fetch = function (/** @type {any} */ input, /** @type {any} */ init) {
    var isRequest = typeof Request === 'function' && input instanceof Request;
    var method = String((init && init.method) || (isRequest ? input.method : 'GET')).toUpperCase();
    var target = readable(method) ? runtime.resolve(input) : null;
    if (!target) return ownFetch.apply(this, arguments);
    var signal = (init && init.signal) || (isRequest ? input.signal : null);
    return new Promise(function (resolve, reject) {
      if (signal && signal.aborted) return reject(aborted(signal));
      var stop = function () {
        reject(aborted(signal));
      };
      if (signal) signal.addEventListener('abort', stop);
      runtime.ask(target, method, function (answer) {
        if (signal) signal.removeEventListener('abort', stop);
        resolve(new Response(method === 'HEAD' ? null : answer.body, { status: answer.status, statusText: REASONS[answer.status] || '', headers: answer.headers }));
      });
    });
  };

  /* A project request of an XMLHttpRequest is held here, by object; one to
     anywhere else is the browser's own, through the same object. */
  var OwnRequest = window.XMLHttpRequest;
  var held = new WeakMap();
  var stateError = function (what) {
    return new DOMException("Failed to execute '" + what + "' on 'XMLHttpRequest': The object's state must be OPENED.", 'InvalidStateError');
  };
  var fire = function (request, type, loaded) {
    request.dispatchEvent(type === 'readystatechange' ? new Event(type) : new ProgressEvent(type, { lengthComputable: loaded > 0, loaded: loaded, total: loaded }));
  };
  var enter = function (request, call, readyState) {
    call.readyState = readyState;
    fire(request, 'readystatechange', 0);
  };
  var header = function (call, name) {
    var wanted = String(name).toLowerCase();
    var names = Object.keys(call.headers || {});
    for (var i = 0; i < names.length; i += 1) if (names[i].toLowerCase() === wanted) return call.headers[names[i]];
    return null;
  };
  var typeOf = function (call) {
    return String(call.mime || header(call, 'Content-Type') || '').split(';')[0].trim().toLowerCase();
  };
  var ProjectRequest = class XMLHttpRequest extends OwnRequest {
    open(method, url) {
      var upper = String(method).toUpperCase();
      var async = arguments.length < 3 || Boolean(arguments[2]);
      var target = arguments.length >= 2 && async && readable(upper) ? runtime.resolve(url) : null;
      var before = held.get(this);
      if (before) before.sent = null;
      if (!target) {
        held.delete(this);
        return super.open.apply(this, arguments);
      }
      if (super.readyState !== 0) super.abort();
      var call = { method: upper, target: target, readyState: 0, status: 0, headers: null, text: '', bytes: null, mime: null, sent: null };
      held.set(this, call);
      enter(this, call, 1);
    }
    setRequestHeader(name, value) {
      var call = held.get(this);
      if (!call) return super.setRequestHeader(name, value);
      if (call.readyState !== 1 || call.sent) throw stateError('setRequestHeader');
    }
    send(body) {
      var call = held.get(this);
      if (!call) return super.send(body);
      if (call.readyState !== 1 || call.sent) throw stateError('send');
      var request = this;
      var sent = {};
      call.sent = sent;
      fire(request, 'loadstart', 0);
      var fail = function (type) {
        call.sent = null;
        call.status = 0;
        enter(request, call, 4);
        fire(request, type, 0);
        fire(request, 'loadend', 0);
      };
      if (request.timeout > 0) {
        runtime.later(function () {
          if (call.sent === sent) fail('timeout');
        }, request.timeout);
      }
      call.fail = fail;
      runtime.ask(call.target, call.method, function (answer) {
        if (call.sent !== sent) return;
        var read = answer.body === null || answer.body === undefined ? Promise.resolve(new ArrayBuffer(0)) : new Response(answer.body).arrayBuffer();
        read.then(function (bytes) {
          if (call.sent !== sent) return;
          call.status = answer.status;
          call.headers = answer.headers;
          call.bytes = bytes;
          call.text = new TextDecoder().decode(bytes);
          /* A listener may abort or open again at each step. */
          enter(request, call, 2);
          if (call.sent !== sent) return;
          enter(request, call, 3);
          fire(request, 'progress', bytes.byteLength);
          if (call.sent !== sent) return;
          call.sent = null;
          enter(request, call, 4);
          fire(request, 'load', bytes.byteLength);
          fire(request, 'loadend', bytes.byteLength);
        });
      });
    }
    abort() {
      var call = held.get(this);
      if (!call) return super.abort();
      if (call.sent) call.fail('abort');
      if (call.readyState === 4) {
        call.readyState = 0;
        call.status = 0;
        call.headers = null;
        call.bytes = null;
        call.text = '';
      }
    }
    overrideMimeType(mime) {
      var call = held.get(this);
      if (!call) return super.overrideMimeType(mime);
      call.mime = String(mime);
    }
    getResponseHeader(name) {
      var call = held.get(this);
      if (!call) return super.getResponseHeader(name);
      return call.readyState >= 2 ? header(call, name) : null;
    }
    getAllResponseHeaders() {
      var call = held.get(this);
      if (!call) return super.getAllResponseHeaders();
      if (call.readyState < 2 || !call.headers) return '';
      return Object.keys(call.headers)
        .map(function (name) {
          return name.toLowerCase() + ': ' + call.headers[name] + '\r\n';
        })
        .sort()
        .join('');
    }
    get readyState() {
      var call = held.get(this);
      return call ? call.readyState : super.readyState;
    }
    get status() {
      var call = held.get(this);
      if (!call) return super.status;
      return call.readyState >= 2 ? call.status : 0;
    }
    get statusText() {
      var call = held.get(this);
      if (!call) return super.statusText;
      return call.readyState >= 2 ? REASONS[call.status] || '' : '';
    }
    get responseURL() {
      var call = held.get(this);
      return call ? '' : super.responseURL;
    }
    get responseText() {
      var call = held.get(this);
      if (!call) return super.responseText;
      var type = this.responseType;
      if (type !== '' && type !== 'text') {
        throw new DOMException("Failed to read the 'responseText' property from 'XMLHttpRequest': The value is only accessible if the object's 'responseType' is '' or 'text' (was '" + type + "').", 'InvalidStateError');
      }
      return call.readyState >= 3 ? call.text : '';
    }
    get responseXML() {
      var call = held.get(this);
      if (!call) return super.responseXML;
      if (call.readyState !== 4 || !call.bytes) return null;
      var type = typeOf(call);
      if (type === 'text/html') return new DOMParser().parseFromString(call.text, 'text/html');
      if (/[/+]xml$/.test(type)) return new DOMParser().parseFromString(call.text, 'application/xml');
      return null;
    }
    get response() {
      var call = held.get(this);
      if (!call) return super.response;
      var type = this.responseType;
      if (type === '' || type === 'text') return call.readyState >= 3 ? call.text : '';
      if (call.readyState !== 4 || !call.bytes) return null;
      if (type === 'json') {
        try {
          return JSON.parse(call.text);
        } catch (error) {
          return null;
        }
      }
      if (type === 'arraybuffer') return call.bytes;
      if (type === 'blob') return new Blob([call.bytes], { type: typeOf(call) });
      if (type === 'document') return this.responseXML;
      return null;
    }
  };
  window.XMLHttpRequest = ProjectRequest;
}
