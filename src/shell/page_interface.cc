/*
 * Builds the script that the shell injects into the editor page by filling three placeholders of a
 * fixed JavaScript template: the call token and the names of the two notes the script posts on its
 * own. Once running, the script binds the "ovelin" message handler's postMessage and sends each
 * call as an object literal holding the token, the command and either the arguments as JSON text
 * or a byte array as base64; it then parses the reply text as JSON. It also prefixes the page's
 * alert, confirm and prompt with a marker built from the token. After DOMContentLoaded it watches
 * the project title and the preview frame, and posts a note when either changes.
 */
#include "page_interface.h"

namespace {

// Kept small and self-contained: it runs before any script of the page, captures the
// message handler then (so a page cannot swap it later) and freezes what it defines.
// Arguments travel as JSON text, so functions and other values that are not JSON never
// reach native code; byte arrays travel as base64. Every rejection is a plain string.
constexpr std::string_view kScript = R"JS((() => {
  'use strict';
  const token = '@TOKEN@';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ovelin;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);

  const messageOf = (error) =>
    error !== null && typeof error === 'object' && 'message' in error ? String(error.message) : String(error);

  const base64Of = (data) => {
    const bytes = data instanceof ArrayBuffer ? new Uint8Array(data)
      : new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  };

  const send = async (command, args) => {
    if (typeof command !== 'string') throw '명령 이름은 글자여야 합니다.';
    // Object literals only: a setter on Object.prototype must never see the token.
    let message;
    try {
      if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
        message = { token, command, bytes: base64Of(args) };
      } else {
        const text = JSON.stringify(args === undefined ? {} : args);
        message = { token, command, args: text === undefined ? 'null' : text };
      }
    } catch (error) {
      throw messageOf(error);
    }
    let reply;
    try {
      reply = await post(message);
    } catch (error) {
      throw messageOf(error);
    }
    return JSON.parse(reply);
  };

  // The page's own dialogs begin with the marker (script_dialogs.h), which the shell takes
  // off before they show: no frame can reach the token, so a dialog without it is a
  // pupil's page's. A page's alert(), like alert(undefined), shows an empty text.
  const marker = '\u2063' + token + '\u2063';
  const textOf = (value) => (value === undefined ? '' : `${value}`);
  const nativeAlert = window.alert.bind(window);
  const nativeConfirm = window.confirm.bind(window);
  const nativePrompt = window.prompt.bind(window);
  window.alert = function alert(message) { nativeAlert(marker + textOf(message)); };
  window.confirm = function confirm(message) { return nativeConfirm(marker + textOf(message)); };
  window.prompt = function prompt(message, value) { return nativePrompt(marker + textOf(message), textOf(value)); };

  // The workspace's header names the open project; the shell titles the pupil's page's
  // dialogs with it, as it cannot ask the page while a dialog holds it.
  const Observer = window.MutationObserver;
  const tellProjectName = () => {
    const title = document.getElementById('project-title');
    if (!title) return;
    let told = null;
    const tell = () => {
      const name = (title.textContent || '').trim();
      if (name === told) return;
      told = name;
      post({ token, command: '@NAME_NOTE@', args: JSON.stringify(name) }).then(undefined, () => {});
    };
    new Observer(tell).observe(title, { childList: true, characterData: true, subtree: true });
    tell();
  };
  document.addEventListener('DOMContentLoaded', tellProjectName, { once: true });

  // The preview shows the pupil's page anew by putting its frame back with a new
  // document: only then do the page's dialogs count from nothing again, whatever the
  // pupil's page loads into frames of its own.
  const tellPreviewShown = () => {
    const frame = document.getElementById('preview-frame');
    if (!frame || !frame.parentNode) return;
    const shown = (records) => {
      const anew = records.some((record) =>
        record.type === 'attributes' || Array.prototype.includes.call(record.addedNodes, frame));
      if (anew) post({ token, command: '@SHOWN_NOTE@', args: '{}' }).then(undefined, () => {});
    };
    // One observer for both, so that one showing, which puts the frame back with a new
    // address, is told once.
    const observer = new Observer(shown);
    observer.observe(frame.parentNode, { childList: true });
    observer.observe(frame, { attributes: true, attributeFilter: ['src', 'srcdoc'] });
  };
  document.addEventListener('DOMContentLoaded', tellPreviewShown, { once: true });

  const invoke = (command, args) => send(command, args);
  const dialogCall = (name) => (options) => send('dialog.' + name, options === undefined ? {} : options);

  const internals = Object.freeze({ invoke });
  const api = Object.freeze({
    core: Object.freeze({ invoke }),
    dialog: Object.freeze({
      open: dialogCall('open'),
      save: dialogCall('save'),
      message: dialogCall('message'),
      ask: dialogCall('ask'),
      confirm: dialogCall('confirm'),
    }),
  });
  Object.defineProperty(window, '__OVELIN_INTERNALS__', { value: internals, enumerable: false });
  Object.defineProperty(window, '__OVELIN__', { value: api, enumerable: false });
})();
)JS";

}  // namespace

// Gives the whole script text with the token and both note command names written in; the caller
// injects it before any of the page's own script runs.
std::string page_interface_script(std::string_view call_token) {
  std::string script(kScript);
  const std::string_view mark = "@TOKEN@";
  // Each placeholder occurs once in the template, so replacing the first match is enough; a
  // placeholder missing from the template would make find give npos and replace throw
  // std::out_of_range. The token is written unescaped between single quotes, so it must hold no
  // quote, backslash or line break; the 64 hex digits of random_token meet that.
  script.replace(script.find(mark), mark.size(), call_token);
  const std::string_view note = "@NAME_NOTE@";
  // The replacements run in order after the token is in place; hex digits contain no '@', so this
  // find cannot match inside the inserted token.
  script.replace(script.find(note), note.size(), kProjectNameNote);
  const std::string_view shown = "@SHOWN_NOTE@";
  // The inserted note names are the same constants the shell checks commands against, so the
  // page's notes and the shell's handling cannot drift apart.
  script.replace(script.find(shown), shown.size(), kPreviewShownNote);
  return script;
}
