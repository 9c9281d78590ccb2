// What each lesson file of a project is now, without its bytes: the listing's files with
// their sizes and modification times, for the page to tell which of the files it holds
// have changed on disk (made, rewritten or removed by another program) and to read only
// those again (read_project_files, listing_reply.h). Nothing is opened: each file is
// only looked at in its folder, so a large project answers in the time of a walk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

struct ListedVersion {
  std::string path;  // as the listing gives it
  uint64_t size = 0;
  int64_t modified_ms = 0;  // milliseconds since the epoch
};

// The listing's files, in its order, with the same walk, rules and error texts.
Result<std::vector<ListedVersion>> list_project_versions(std::string_view folder_path);

// [{"path":..,"size":..,"modified":..}, ...], keys in this order: the size and the time
// as the listing's versions and each save's answer give them, so the page compares
// them with the version it holds.
std::string to_json(const std::vector<ListedVersion>& versions);
