#include "draft_command.h"

#include <optional>

#include "json_writer.h"
#include "utf8.h"

namespace {

constexpr std::string_view kBadChanges =
    "invalid arguments for command `keep_project_drafts`: the key `changes` must map file "
    "paths to {content, base} or null";

bool is_string_at(const nlohmann::json& value, const char* key) {
  const auto it = value.find(key);
  return it != value.end() && it->is_string();
}

}  // namespace

Result<std::string> keep_project_drafts(DraftStore& store, std::string_view folder_path,
                                        const nlohmann::json& changes) {
  if (!changes.is_object()) return CommandError{std::string(kBadChanges)};
  // Every change is looked at before any is made, so a call is kept whole or not at all.
  for (const auto& [path, change] : changes.items()) {
    if (change.is_null()) continue;
    if (!change.is_object() || !is_string_at(change, "content") || !is_string_at(change, "base")) {
      return CommandError{std::string(kBadChanges)};
    }
  }
  // The store keeps each change in memory even when its file cannot be written (all but
  // a draft too large to keep); the first failure is what the page is told, after all
  // were made.
  std::optional<CommandError> failure;
  for (const auto& [path, change] : changes.items()) {
    Status st = change.is_null()
                    ? store.drop(folder_path, path)
                    : store.put(folder_path, path, change["content"].get_ref<const std::string&>(),
                                change["base"].get_ref<const std::string&>());
    if (!st && !failure) failure = st.error();
  }
  if (failure) return *failure;
  std::string out = "[";
  for (const Draft& d : store.for_root(folder_path)) {
    if (out.size() > 1) out += ',';
    out += "{\"filePath\":";
    append_json_string(out, to_valid_utf8(d.path));
    out += ",\"content\":";
    append_json_string(out, to_valid_utf8(d.text));
    out += ",\"base\":";
    append_json_string(out, to_valid_utf8(d.base));
    out += '}';
  }
  out += ']';
  return out;
}
