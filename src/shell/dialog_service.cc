/*
 * Routes a "dialog.<operation>" call through three checks in order: known operation, allowed by
 * the window's capability, readable options. Each failing check rejects the reply with its own
 * text. A call that passes all three always goes to open_picker, which takes over the reply. The
 * options are read in the shape of "open" whatever operation was named.
 */
#include "dialog_service.h"

#include <nlohmann/json.hpp>

#include <array>

#include "folder_dialog.h"
#include "shell_state.h"

namespace {

constexpr std::array<std::string_view, 5> kOperations = {"open", "save", "message", "ask", "confirm"};

bool is_operation(std::string_view op) {
  for (std::string_view known : kOperations)
    if (op == known) return true;
  return false;
}

std::string invalid_options(const std::string& what) { return "invalid options for \"dialog.open\": " + what; }

// Reads the options of "open": { directory, multiple, title, defaultPath }, all optional.
bool read_options(const CommandPayload& payload, PickerOptions& out, std::string& error) {
  if (payload.kind == CommandPayload::Kind::Bytes) {
    error = invalid_options("a bytes payload was sent");
    return false;
  }
  // With exceptions off, text that fails to parse comes back discarded rather than null, so it is
  // refused below as not an object; only a JSON null means no options.
  nlohmann::json v = nlohmann::json::parse(payload.data, nullptr, /*allow_exceptions=*/false);
  if (v.is_null()) return true;
  if (!v.is_object()) {
    error = invalid_options("expected an object");
    return false;
  }
  auto flag = [&](const char* key, bool& field) {
    auto it = v.find(key);
    if (it == v.end() || it->is_null()) return true;
    if (!it->is_boolean()) {
      error = invalid_options(std::string("\"") + key + "\" must be a boolean");
      return false;
    }
    field = it->get<bool>();
    return true;
  };
  auto text = [&](const char* key, std::string& field) {
    auto it = v.find(key);
    if (it == v.end() || it->is_null()) return true;
    if (!it->is_string()) {
      error = invalid_options(std::string("\"") + key + "\" must be a string");
      return false;
    }
    field = it->get<std::string>();
    return true;
  };
  // A missing or null key keeps the field's default; the first key of the wrong type sets error,
  // and the && chain stops the keys after it.
  return flag("directory", out.directory) && flag("multiple", out.multiple) && text("title", out.title) &&
         text("defaultPath", out.default_path);
}

}  // namespace

void call_dialog(Shell& shell, const std::string& operation, const CommandPayload& payload,
                 std::unique_ptr<PageReply> reply) {
  if (!is_operation(operation)) {
    reply->reject(unknown_command_text("dialog." + operation));
    return;
  }
  if (!shell.context.capability.allows_dialog(operation)) {
    reply->reject("\"dialog." + operation + "\" is not allowed in the window \"" +
                  shell.context.capability.window_label + "\"");
    return;
  }
  PickerOptions options;
  std::string error;
  if (!read_options(payload, options, error)) {
    reply->reject(error);
    return;
  }
  open_picker(shell, options, std::move(reply));
}
