/*
 * Splits a path on either separator into an optional prefix, an optional root and then its parts,
 * and the two checks below classify a path only through that split. Components are views into the
 * caller's string, so it must outlive the result.
 */
#include "path_components.h"

namespace {

bool is_sep(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of the prefix at the start of the path, 0 when there is none.
size_t prefix_length(std::string_view p) {
  if (p.size() >= 2 && is_ascii_letter(p[0]) && p[1] == ':') return 2;
  if (p.size() >= 2 && is_sep(p[0]) && is_sep(p[1])) {
    // Network or device prefix: the two separators, then up to two names
    // (server and share, or "?" / "." and the device).
    size_t i = 2;
    // Example: "//server/share/x" scans "server" up to 8, steps over the separator to 9, then
    // scans "share" up to 14, so the prefix is "//server/share" and the "/" at 14 becomes the
    // root.
    for (int names = 0; names < 2 && i < p.size(); ++names) {
      while (i < p.size() && !is_sep(p[i])) ++i;
      if (names == 0 && i < p.size()) ++i;
    }
    return i;
  }
  return 0;
}

}  // namespace

std::vector<PathComponent> split_path(std::string_view path) {
  std::vector<PathComponent> out;
  size_t i = prefix_length(path);
  if (i > 0) out.push_back({ComponentKind::Prefix, path.substr(0, i)});
  if (i < path.size() && is_sep(path[i])) {
    out.push_back({ComponentKind::Root, path.substr(i, 1)});
  }
  // A "." is kept only when nothing, not even a prefix or root, comes before it; later ones and
  // runs of separators leave no component.
  bool first = out.empty();
  while (i < path.size()) {
    while (i < path.size() && is_sep(path[i])) ++i;
    if (i >= path.size()) break;
    size_t start = i;
    while (i < path.size() && !is_sep(path[i])) ++i;
    std::string_view part = path.substr(start, i - start);
    if (part == ".") {
      if (first) out.push_back({ComponentKind::CurDir, part});
    } else if (part == "..") {
      out.push_back({ComponentKind::Parent, part});
    } else {
      out.push_back({ComponentKind::Name, part});
    }
    first = false;
  }
  return out;
}

bool is_plain_path(std::string_view path) {
  auto parts = split_path(path);
  if (parts.empty()) return false;
  for (const auto& c : parts) {
    if (c.kind != ComponentKind::Name) return false;
  }
  return true;
}

std::string_view file_name(std::string_view path) {
  auto parts = split_path(path);
  if (parts.empty() || parts.back().kind != ComponentKind::Name) return {};
  return parts.back().text;
}
