#include "project_rules.h"

#include <algorithm>

#include "path_components.h"
#include "utf8.h"

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_ignored_name(std::string_view name) {
  if (name.empty()) return false;
  if (name[0] == '.') return true;
  // No entry is longer than this; longer names cannot match and need no lowercasing.
  if (name.size() > 20) return false;
  const std::string lower = ascii_lower(name);
  return std::find(IGNORED_NAMES.begin(), IGNORED_NAMES.end(), lower) != IGNORED_NAMES.end();
}

bool is_ignored_path(std::string_view path) {
  // Names that are not valid UTF-8 would be compared as U+FFFD; that never changes the
  // answer, since every entry is ASCII and the dot test looks at an ASCII byte.
  for (const auto& c : split_path(path)) {
    if (c.kind == ComponentKind::Name && is_ignored_name(c.text)) return true;
  }
  return false;
}

std::string lowercase_extension(std::string_view path) {
  const std::string_view name = file_name(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  const std::string_view ext = name.substr(dot + 1);
  if (!is_valid_utf8(ext)) return {};
  return ascii_lower(ext);
}

bool is_allowed_web_file(std::string_view path) {
  const std::string ext = lowercase_extension(path);
  if (ext.empty()) return false;
  return std::find(ALLOWED_WEB_EXTENSIONS.begin(), ALLOWED_WEB_EXTENSIONS.end(), ext) !=
         ALLOWED_WEB_EXTENSIONS.end();
}
