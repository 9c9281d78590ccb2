// Splitting a path into components. The core and the preview server use the same rules
// everywhere: "/" and "\" both separate, and a drive or network prefix is a prefix
// component, so a path that would leave the project on Windows is refused here too.
#pragma once

#include <string_view>
#include <vector>

enum class ComponentKind {
  Prefix,  // "C:" or a network/device prefix ("//server/share", "\\?\...")
  Root,    // a separator at the start, after any prefix
  CurDir,  // "." as the very first component
  Parent,  // ".."
  Name,    // every other part
};

struct PathComponent {
  ComponentKind kind;
  std::string_view text;  // points into the split path
};

std::vector<PathComponent> split_path(std::string_view path);

// A non-empty path whose components are all plain names.
bool is_plain_path(std::string_view path);

// The last component when it is a plain name; empty when the path has none.
std::string_view file_name(std::string_view path);
