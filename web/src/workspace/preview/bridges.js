// @ts-check
// The two scripts put into every page the preview shows: the console bridge
// (console.log/warn/error, uncaught errors and unhandled rejections go to the
// workspace page) and the hot-CSS bridge (an edited stylesheet is applied
// without a reload). Each is one line, so the previewed page keeps the line
// numbers of the project file and an error's line points into it.
import { LOOP_GUARD_ERROR_NAME, LOOP_GUARD_GLOBAL } from '../loop-guard/runtime.js';

// Runs in the previewed page, as one function expression called at once: it
// leaves no globals behind. The page gets its source text on one line, so
// it reads no name of this module (what it needs comes as an argument) and
// its comments are block comments; tests/unit/preview-runtimes.test.js
// checks both.
//
// Each postMessage is a task of the workspace page's own, and a page that
// logs in a loop made tens of thousands of them at once: the workspace's
// timers and input waited behind the whole queue for seconds, however
// little each message asked of it. So the first message of a task is posted
// at once, as before (a line logged in a task before the one where a page
// hangs still shows; Chromium sends a frame's posts only once the task that
// made them is over, so one logged in the hanging task itself never does),
// and the ones after it in the same task are gathered and posted together
// as one IFRAME_CONSOLE_BATCH message. Its `messagesJson` is the JSON text
// of the same messages, in order, as they would have gone one by one: the
// workspace reads one text back far quicker than it takes in hundreds of
// posted objects. A batch goes when the task is over, when it has gathered
// for BATCH_MS, and when the page is left; never on how many it holds, as
// a batch per few hundred lines still made hundreds of tasks a second of a
// loop that ran for long (and in the desktop window the frame shares the
// workspace's thread, so they all waited till the loop was over).
//
// The console keeps only its newest entries (console/console.js), so a batch
// holds at most the newest BATCH_KEEPS of what it gathered, which is no
// fewer than the console keeps: the lines a batch leaves out are ones the
// console would have let go anyway. They are left out as the console does
// it: the batch says how many (`leftOut`), and how many of them were errors
// (`leftOutErrors`), for the console's line on what it left out and for its
// error counter; and it keeps the newest error among them, in its place, for
// the AI question, and every message that does more than make an entry (a
// page's load, a stopped loop).
//
// A loop that the loop guard stopped (loop-guard/runtime.js) is posted as a
// runtime error with the loop's own place, its project file and line, and
// `loopStopped` set: that place holds however the preview put the page
// together, where the engine's line would be the built page's. Its error is
// known by `loopErrorName`, whether it is uncaught or rejects a promise (a
// loop in an async function). The report, and the IFRAME_PAGE_LOADED message
// posted at the page's load event, carry the id of the render the page's
// guarded scripts were made for (`render`, kept by the check that is the
// global `loopGuardGlobal`; none in a page without a guarded loop), so that
// the workspace can tell a late report of an earlier page from its newest's
// (loop-guard/limits.js).
function consoleBridge(loopErrorName, loopGuardGlobal) {
  var BATCH_MS = 100;
  /* One more than the console keeps (CONSOLE_ENTRY_LIMIT): a page's load,
     which makes no entry, may be among them. A batch of up to twice as
     many short lines (some 100 KB of text) held the workspace no longer
     than the many batches of 200 it replaces did. */
  var BATCH_KEEPS = 1001;
  /* Taken before the pupil's scripts run, which may replace them. */
  var later = window.setTimeout;
  var toJson = JSON.stringify;
  var now = Date.now;
  var send = function (message) {
    try {
      window.parent.postMessage(message, '*');
    } catch (error) {
      /* the workspace is gone */
    }
  };
  var gathered = null;
  var gatheredSince = 0;
  var leftOut = 0;
  var leftOutErrors = 0;
  var taskPosted = false;
  var isError = function (message) {
    return message.type === 'IFRAME_CONSOLE_ERROR' || message.type === 'IFRAME_RUNTIME_ERROR' || message.type === 'IFRAME_PROMISE_ERROR';
  };
  /* A message the console does more with than show it. */
  var mustGo = function (message) {
    return message.type === 'IFRAME_PAGE_LOADED' || message.loopStopped === true;
  };
  /* Leaves out all but the newest BATCH_KEEPS gathered, once twice as many
     are there: each message costs the same however long the loop runs. */
  var leaveOutOldest = function () {
    var old = gathered.slice(0, gathered.length - BATCH_KEEPS);
    var kept = [];
    var newestError = -1;
    for (var i = old.length - 1; i >= 0 && newestError < 0; i--) if (isError(old[i]) && !mustGo(old[i])) newestError = i;
    for (var j = 0; j < old.length; j++) {
      if (mustGo(old[j]) || j === newestError) {
        kept.push(old[j]);
      } else {
        leftOut++;
        if (isError(old[j])) leftOutErrors++;
      }
    }
    gathered = kept.concat(gathered.slice(old.length));
  };
  var sendGathered = function () {
    if (!gathered) return;
    var messages = gathered;
    var batch = { type: 'IFRAME_CONSOLE_BATCH', messagesJson: toJson(messages), leftOut: leftOut, leftOutErrors: leftOutErrors };
    gathered = null;
    leftOut = 0;
    leftOutErrors = 0;
    send(messages.length === 1 && batch.leftOut === 0 ? messages[0] : batch);
  };
  var taskOver = function () {
    taskPosted = false;
    sendGathered();
  };
  /* `time` is the clock's reading for the message when the caller has one
     (a console call reads it once for its two limits, the page's own
     console's and the batch's): the clock is dear to read on some
     computers. */
  var post = function (message, time) {
    if (!taskPosted) {
      taskPosted = true;
      send(message);
      /* A timer, not a microtask: a loop of awaits is one task too. */
      later(taskOver, 0);
      return;
    }
    if (time === undefined) time = now();
    if (!gathered) {
      gathered = [];
      gatheredSince = time;
    }
    gathered.push(message);
    if (gathered.length >= 2 * BATCH_KEEPS) leaveOutOldest();
    if (time - gatheredSince >= BATCH_MS) sendGathered();
  };
  window.addEventListener('pagehide', sendGathered);
  /* A value that will not become text (a cyclic object, a getter or a
     conversion that throws) is named as such; the pupil's call goes on. */
  /* Chromium's stack starts with the "Name: message" line, WebKit's holds
     only the frames: without the line a pupil saw where it failed but not
     what failed, and so did the AI question. The line goes first once. */
  /* Read at run time: the build writes a line break it can work out, even
     one made by String.fromCharCode, as a real one in a template literal,
     which oneLine below would then make a blank. */
  var lineBreak = JSON.parse('"\\n"');
  var errorText = function (error) {
    var name = error.name === undefined ? 'Error' : String(error.name);
    var message = error.message === undefined ? '' : String(error.message);
    var head = !name ? message : !message ? name : name + ': ' + message;
    var stack = typeof error.stack === 'string' ? error.stack : '';
    if (!stack) return head;
    return stack.indexOf(head) === 0 ? stack : head + lineBreak + stack;
  };
  var format = function (value) {
    /* Most calls log text: it is its own text. */
    if (typeof value === 'string') return value;
    try {
      if (value instanceof Error) return errorText(value);
      if (value !== null && typeof value === 'object') return JSON.stringify(value);
      return String(value);
    } catch (error) {
      return '[내용을 글자로 바꿀 수 없는 객체]';
    }
  };
  /* The page's own console gets up to OWN_BURST calls at once, and then
     OWN_PER_SECOND a second while the page goes on logging (its share fills
     up again at that pace). Each call there is a message to the browser's
     own process, and to DevTools when open, which in Chromium also routes
     the workspace's input and frames: a loop run without the time limit that
     logged without end starved the workspace for seconds at a time, so the
     pupil could hardly press a button to stop it. A page's ordinary logging
     stays within it, and what the panel is sent does not change. */
  var OWN_BURST = 1000;
  var OWN_PER_SECOND = 100;
  var ownShare = OWN_BURST;
  var ownSince = now();
  var ownMayLog = function (time) {
    ownShare += ((time - ownSince) * OWN_PER_SECOND) / 1000;
    if (ownShare > OWN_BURST) ownShare = OWN_BURST;
    ownSince = time;
    if (ownShare < 1) return false;
    ownShare -= 1;
    return true;
  };
  var forward = function (method, type) {
    var own = console[method];
    /* Without a copy of the arguments, nor one for a single value: in the
       desktop window the page's own call costs little, and they made a
       call of the preview's twice as dear. There a burst's first thousand
       calls or so run before the engine has compiled this function, and
       each step of it counts: a single value (most calls) goes to the
       page's console by a plain call, which a console's methods allow (they
       need no `this`), a text is its own text without a call of format, and
       the clock is read once. A thousand lines took a tenth less time. */
    console[method] = function () {
      var time = now();
      var count = arguments.length;
      var value = arguments[0];
      if (ownMayLog(time)) {
        if (count === 1) own(value);
        else own.apply(console, arguments);
      }
      var data = '';
      if (count === 1) data = typeof value === 'string' ? value : format(value);
      else for (var i = 0; i < count; i++) data += (i > 0 ? ' ' : '') + format(arguments[i]);
      post({ type: type, data: data }, time);
    };
  };
  forward('log', 'IFRAME_CONSOLE_LOG');
  forward('warn', 'IFRAME_CONSOLE_WARN');
  forward('error', 'IFRAME_CONSOLE_ERROR');
  var stoppedLoop = function (error) {
    try {
      return Boolean(error) && error.name === loopErrorName && typeof error.lineNumber === 'number' ? error : null;
    } catch (failure) {
      return null;
    }
  };
  var postStoppedLoop = function (error) {
    var file = String(error.fileName);
    post({
      type: 'IFRAME_RUNTIME_ERROR',
      message: error.name + ': ' + error.message,
      lineno: error.lineNumber,
      colno: error.columnNumber || 0,
      fileName: file,
      source: file,
      loopStopped: true,
      render: error.render,
    });
  };
  window.addEventListener('load', function () {
    var render;
    try {
      var check = /** @type {any} */ (window)[loopGuardGlobal];
      render = typeof check === 'function' && typeof check.render === 'number' ? check.render : undefined;
    } catch (failure) {
      /* a global of the page's own making that will not be read */
    }
    post({ type: 'IFRAME_PAGE_LOADED', render: render });
  });
  /* A script of a page built in memory that does not parse is reported
     with the address of the document that holds it (or of its data:
     address), where the file's name is wanted; and one that the loader's
     document.write ran has the write call's words in front of the engine's
     own. The script is the document's current one while its error is
     reported: the build named it after its file (data-ovelin-source), and
     kept that file's lines as the script's own, which is how the engine
     counts them there. */
  var unparsedBuiltScript = function (event) {
    var script = document.currentScript;
    var error = event.error;
    if (!script || !script.getAttribute || !error || error.name !== 'SyntaxError') return null;
    var file = script.getAttribute('data-ovelin-source');
    var reported = event.filename || '';
    if (!file) return null;
    /* Or with the name the build gave it, which Chromium reports for a
       script that the loader's document.write ran. */
    if (reported !== document.URL && reported !== script.getAttribute('src') && reported !== encodeURI(file)) return null;
    return file;
  };
  /* The words Chromium puts in front of the engine's own for a script that
     document.write ran; only the loader wrote the built page's. */
  var WRITE_WORDS = "Failed to execute 'write' on 'Document': ";
  var withoutWrite = function (message) {
    var at = message.indexOf(WRITE_WORDS);
    return at === -1 ? message : message.slice(0, at) + message.slice(at + WRITE_WORDS.length);
  };
  /* A stack overflow is reported by V8 at the start of the script that was
     running when it began, where the engine's own place is the top frame of
     the error's stack, in the same script. */
  var FRAME_PLACE = /(?:^\s*at (?:.*? \()?|@)(.+?):(\d+):(\d+)\)?$/;
  var overflowPlace = function (event) {
    var error = event.error;
    if (!error || error.name !== 'RangeError' || typeof error.stack !== 'string') return null;
    var lines = error.stack.split(lineBreak);
    for (var i = 0; i < lines.length; i++) {
      var found = FRAME_PLACE.exec(lines[i]);
      if (found) return found[1] === event.filename ? { line: Number(found[2]), column: Number(found[3]) } : null;
    }
    return null;
  };
  /* The engine's own words are the first line of the error's stack. */
  var engineMessage = function (event) {
    var message = event.message || '';
    var error = event.error;
    var head = String(error.stack || '').split(lineBreak)[0];
    var lead = error.name + ': ';
    var own = head.indexOf(lead) === 0 ? head.slice(lead.length) : '';
    var given = String(error.message);
    if (!own || own === given || message.slice(-given.length) !== given) return message;
    return message.slice(0, message.length - given.length) + own;
  };
  window.addEventListener('error', function (event) {
    var loop = stoppedLoop(event.error);
    if (loop) return postStoppedLoop(loop);
    var unparsed = null;
    try {
      var file = unparsedBuiltScript(event);
      if (file) unparsed = { file: file, message: withoutWrite(engineMessage(event)) };
    } catch (failure) {
      /* an error object of the page's own making that will not be read */
    }
    if (unparsed) {
      return post({
        type: 'IFRAME_RUNTIME_ERROR',
        message: unparsed.message,
        lineno: event.lineno || 0,
        colno: event.colno || 0,
        fileName: unparsed.file.split('/').pop(),
        source: unparsed.file,
      });
    }
    var source = event.filename || '';
    var overflow = null;
    try {
      overflow = overflowPlace(event);
    } catch (failure) {
      /* an error object of the page's own making that will not be read */
    }
    post({
      type: 'IFRAME_RUNTIME_ERROR',
      message: event.message || '알 수 없는 JavaScript 오류',
      lineno: overflow ? overflow.line : event.lineno || 0,
      colno: overflow ? overflow.column : event.colno || 0,
      fileName: source ? source.split('/').pop().split('?')[0] : '',
      source: source,
    });
  });
  window.addEventListener('unhandledrejection', function (event) {
    var reason = event.reason;
    var loop = stoppedLoop(reason);
    if (loop) return postStoppedLoop(loop);
    var message = !reason ? '처리되지 않은 비동기 오류' : reason instanceof Error ? format(reason) : reason.stack || reason.message || format(reason);
    post({ type: 'IFRAME_PROMISE_ERROR', message: message });
  });
}

function hotCssBridge() {
  window.addEventListener('message', function (event) {
    if (event.source !== window.parent || !event.data || event.data.type !== 'UPDATE_CSS') return;
    var style = document.getElementById('ovelin-hot-css');
    if (!style) {
      style = document.createElement('style');
      style.id = 'ovelin-hot-css';
      (document.head || document.documentElement).appendChild(style);
    }
    style.textContent = event.data.css;
  });
}

// Every line break with the blanks around it becomes one blank.
function oneLine(source) {
  return source.replace(/\s*\n\s*/g, ' ');
}

export const CONSOLE_BRIDGE_SCRIPT = `<script id="ovelin-console-bridge">(${oneLine(consoleBridge.toString())})(${JSON.stringify(LOOP_GUARD_ERROR_NAME)},${JSON.stringify(LOOP_GUARD_GLOBAL)});</script>`;
export const HOT_CSS_BRIDGE_SCRIPT = `<script id="ovelin-hot-css-bridge">(${oneLine(hotCssBridge.toString())})();</script>`;
export const PREVIEW_BRIDGES = CONSOLE_BRIDGE_SCRIPT + HOT_CSS_BRIDGE_SCRIPT;
