#include "project_versions.h"

#include "json_writer.h"
#include "listing_reply.h"

Result<std::vector<ListedVersion>> list_project_versions(std::string_view folder_path) {
  // A look, not an open: no leftover of a save is removed here, as nothing on disk
  // changes when the page only asks what changed.
  auto walk = walk_listing(folder_path, /*only=*/nullptr, /*remove_leftovers=*/false);
  if (!walk) return walk.error();
  std::vector<ListedVersion> versions;
  versions.reserve(walk->files.size());
  for (auto& file : walk.value().files) {
    versions.push_back({std::move(file.path), file.size, file.modified_ms});
  }
  return versions;
}

std::string to_json(const std::vector<ListedVersion>& versions) {
  std::string out = "[";
  for (const auto& v : versions) {
    if (out.size() > 1) out += ',';
    out += "{\"path\":";
    append_json_string(out, v.path);
    out += ",\"size\":";
    out += std::to_string(v.size);
    out += ",\"modified\":";
    out += std::to_string(v.modified_ms);
    out += '}';
  }
  out += ']';
  return out;
}
