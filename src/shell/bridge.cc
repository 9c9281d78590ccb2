/*
 * Receives the editor page's script messages and answers each one. A message is accepted only when
 * the editor view shows the application's own page, the message parses and its token equals the
 * process's call token. Two notes are handled here; dialog commands go to the dialog service when
 * one is built, and every other command goes to the builder's handler, whose reply kind decides
 * whether the page's promise resolves with JSON, receives bytes or is rejected. Installing the
 * bridge connects the handler and injects the page interface into trusted top frames only.
 */
#include "bridge.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dialog_service.h"
#include "origin.h"
#include "page_bytes.h"
#include "page_interface.h"
#include "page_reply.h"
#include "random_token.h"
#include "script_dialogs.h"
#include "shell_state.h"

namespace {

constexpr const char* kRefused = "this page may not call the application";

// has_bytes tells which form data holds: the "args" JSON text as sent, or the decoded bytes of
// "bytes".
struct Message {
  std::string token;
  std::string command;
  bool has_bytes = false;
  std::string data;  // JSON text of the arguments, or the raw bytes
};

// False when the property is missing or not a string, leaving out untouched; reading through bytes
// with an explicit size keeps embedded NUL characters.
bool read_string(JSCValue* object, const char* name, std::string& out) {
  if (!jsc_value_object_has_property(object, name)) return false;
  JSCValue* v = jsc_value_object_get_property(object, name);
  const bool ok = jsc_value_is_string(v);
  if (ok) {
    GBytes* bytes = jsc_value_to_string_as_bytes(v);
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    out.assign(data ? data : "", size);
    g_bytes_unref(bytes);
  }
  // The property value is a new reference, released whether or not it was a string.
  g_object_unref(v);
  return ok;
}

bool parse_message(JSCValue* value, Message& m) {
  if (!jsc_value_is_object(value)) return false;
  if (!read_string(value, "token", m.token) || !read_string(value, "command", m.command)) return false;
  // "args" takes precedence, so "bytes" is read only when no "args" string is present.
  if (read_string(value, "args", m.data)) return true;
  std::string b64;
  if (!read_string(value, "bytes", b64)) return false;
  gsize size = 0;
  guchar* raw = g_base64_decode(b64.c_str(), &size);
  m.data.assign(reinterpret_cast<const char*>(raw), size);
  g_free(raw);
  m.has_bytes = true;
  return true;
}

gboolean on_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw_reply,
                 gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  // Wrapped before any check, so every path below answers through it; the dialog and bytes paths
  // take ownership of it.
  auto reply = std::make_unique<PageReply>(raw_reply, jsc_value_get_context(value));

  // Only the editor's view has this handler, and the token proves its top frame sent the
  // call: the caller is the page the view shows.
  Message m;
  WebKitWebView* view = shell.editor.view();
  const char* shown = view == nullptr ? nullptr : webkit_web_view_get_uri(view);
  // The shown page is checked first, then the message, then the token; each of the three failures
  // gets the same text.
  if (!is_editor_top_page(true, shown, shown ? shown : "", shell.context.origin) || !parse_message(value, m) ||
      !same_secret(m.token, shell.context.call_token)) {
    reply->reject(kRefused);
    return TRUE;
  }

  if (m.command == kProjectNameNote) {
    // Parsing without exceptions: bad JSON yields a discarded value, which is_string then rejects.
    const nlohmann::json name = nlohmann::json::parse(m.data, nullptr, false);
    if (!name.is_string()) {
      reply->reject("프로젝트 이름은 글자여야 합니다.");
      return TRUE;
    }
    name_pupil_pages(view, name.get<std::string>());
    // Both the editor view and the page window's view get the name.
    name_pupil_pages(shell.page_window.view(), name.get<std::string>());
    reply->resolve_json("null");
    return TRUE;
  }

  if (m.command == kPreviewShownNote) {
    show_pupil_page_anew(view);
    reply->resolve_json("null");
    return TRUE;
  }

  const CommandPayload payload = m.has_bytes ? CommandPayload::bytes(m.data) : CommandPayload::json(m.data);
  // Without a dialog service, a dialog-prefixed command falls through to the general handler like
  // any other.
  if (std::string_view(m.command).starts_with(kDialogCommandPrefix) && shell.builder.has_dialog()) {
    call_dialog(shell, m.command.substr(kDialogCommandPrefix.size()), payload, std::move(reply));
    return TRUE;
  }

  CommandReply r = shell.builder.handler()(m.command, payload, shell.app, *shell.builder.store());
  switch (r.kind) {
    case CommandReply::Kind::Resolved:
      reply->resolve_json(r.json);
      break;
    case CommandReply::Kind::Bytes:
      // The bytes go to the page's process in memory, or by a one-time address the page
      // fetches (page_bytes.h).
      send_binary_reply(shell, std::move(r.file), std::move(reply));
      break;
    case CommandReply::Kind::Rejected:
      reply->reject(r.message);
      break;
    case CommandReply::Kind::NotHandled:
      // The handler knew no such command; the page gets a text naming it.
      reply->reject(unknown_command_text(m.command));
      break;
  }
  // TRUE tells WebKit this handler has taken charge of the reply on every path.
  return TRUE;
}

}  // namespace

void install_bridge(Shell& shell, WebKitUserContentManager* content) {
  // The detail in the signal name limits this connection to messages for kMessageHandlerName.
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kMessageHandlerName).c_str(),
                   G_CALLBACK(on_call), &shell);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandlerName, nullptr);

  // With no page script there is nothing to inject, and no page can hold the call token.
  if (shell.context.page_script.empty()) return;
  // Top frame only, at document start, and only on the trusted surface: a pupil's page or
  // a foreign page that the view might show, and every frame, never get the interface or
  // the token.
  const std::string allow = trusted_allow_pattern(shell.context.origin);
  const std::vector<std::string> block = trusted_block_patterns(shell.context.origin);
  // WebKit takes both pattern lists as NULL-terminated arrays of C strings; the std::string
  // objects keep them alive until the script is made.
  const char* allow_list[] = {allow.c_str(), nullptr};
  std::vector<const char*> block_list;
  for (const std::string& pattern : block) block_list.push_back(pattern.c_str());
  block_list.push_back(nullptr);
  WebKitUserScript* script = webkit_user_script_new(
      shell.context.page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, block_list.data());
  webkit_user_content_manager_add_script(content, script);
  // The content manager holds its own reference, so this one is released at once.
  webkit_user_script_unref(script);
}
