#include "project_listing.h"

#include <algorithm>

#include "fs.h"
#include "os_error.h"
#include "project_folder.h"
#include "project_rules.h"
#include "utf8.h"

namespace {

constexpr std::string_view kCannotOpenFolder = "폴더를 읽을 수 없습니다: ";
constexpr std::string_view kCannotReadEntry = "파일 정보를 읽을 수 없습니다: ";
constexpr std::string_view kCannotReadFile = "파일을 읽을 수 없습니다: ";

// One folder of the walk. `prefix` is its path relative to the root, with a trailing
// "/" (empty for the root itself).
// While the walk runs, each entry's bytes hold only its length; the contents buffer may
// still move, so the views are set once the walk is over.
Status walk(fs::DirReader& dir, std::string& prefix, ProjectListing& listing) {
  fs::DirEntry entry;
  int err = 0;
  while (dir.next(&entry, &err) || err != 0) {
    if (err != 0) return error_with(kCannotReadEntry, os_error_text(err));
    switch (entry.kind) {
      case fs::EntryKind::Link:
        break;  // neither entered nor listed
      case fs::EntryKind::Folder: {
        if (is_ignored_name(entry.name)) break;
        fs::DirReader child;
        if (int rc = child.open_child(dir, entry.name); rc != 0) {
          return error_with(kCannotOpenFolder, os_error_text(rc));
        }
        const size_t mark = prefix.size();
        prefix += entry.name;
        prefix += '/';
        Status st = walk(child, prefix, listing);
        prefix.resize(mark);
        if (!st) return st;
        break;
      }
      default: {
        std::string path = to_valid_utf8(prefix + entry.name);
        std::replace(path.begin(), path.end(), '\\', '/');
        if (is_ignored_path(path) || !is_allowed_web_file(path)) break;
        const size_t before = listing.contents->size();
        if (int rc = dir.append_file(entry.name, listing.contents.get()); rc != 0) {
          return error_with(kCannotReadFile, os_error_text(rc));
        }
        const size_t length = listing.contents->size() - before;
        listing.entries.push_back({std::move(path), std::string_view(nullptr, 0)});
        listing.entries.back().bytes = std::string_view(nullptr, length);
      }
    }
  }
  return ok_status();
}

}  // namespace

Status collect_project_files(const std::string& root, const std::string& folder,
                             ProjectListing& listing) {
  // Relative paths are built from the root downwards, so every entry lies under it.
  if (folder.compare(0, root.size(), root) != 0) {
    return CommandError{"프로젝트 폴더 밖의 파일은 읽을 수 없습니다."};
  }
  std::string prefix = folder.substr(root.size());
  while (!prefix.empty() && prefix.front() == '/') prefix.erase(0, 1);
  if (!prefix.empty()) prefix += '/';
  fs::DirReader dir;
  if (int rc = dir.open(folder); rc != 0) return error_with(kCannotOpenFolder, os_error_text(rc));
  return walk(dir, prefix, listing);
}

Result<ProjectListing> list_project_files(std::string_view folder_path) {
  auto root = find_project_folder(folder_path);
  if (!root) return root.error();
  ProjectListing listing;
  Status st = collect_project_files(root.value(), root.value(), listing);
  if (!st) return st.error();
  const char* at = listing.contents->data();
  for (auto& e : listing.entries) {
    e.bytes = std::string_view(at, e.bytes.size());
    at += e.bytes.size();
  }
  auto& entries = listing.entries;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ProjectFileEntry& a, const ProjectFileEntry& b) {
                     return a.path < b.path;
                   });
  return listing;
}
