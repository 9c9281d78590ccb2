#include "project_listing.h"

#include <vector>

#include "fs.h"
#include "fs_confined.h"
#include "os_error.h"
#include "project_folder.h"
#include "project_rules.h"
#include "utf8.h"

namespace {

// One folder of the walk. `prefix` is its path relative to the root, with a trailing
// "/" (empty for the root itself).
Status walk(fs::DirReader& dir, std::string& prefix, const WalkedFileVisitor& visit, bool remove_leftovers) {
  fs::DirEntry entry;
  int err = 0;
  while (dir.next(&entry, &err) || err != 0) {
    if (err != 0) return error_with(kCannotReadEntry, os_error_text(err));
    // The page and every command read "\" as a separator, so a name that holds one
    // could be neither saved nor renamed under its own spelling: it is not listed.
    if (entry.name.find('\\') != std::string::npos) continue;
    switch (entry.kind) {
      case fs::EntryKind::Link:
        break;  // neither entered nor listed
      case fs::EntryKind::Other:
        break;  // a pipe, a socket or a device: never opened, as a pipe's open would wait
      case fs::EntryKind::Folder: {
        if (is_ignored_name(entry.name)) break;
        fs::DirReader child;
        if (int rc = fs::open_child_folder(dir, entry.name, &child); rc != 0) {
          return error_with(kCannotOpenFolder, os_error_text(rc));
        }
        const size_t mark = prefix.size();
        prefix += entry.name;
        prefix += '/';
        Status st = walk(child, prefix, visit, remove_leftovers);
        prefix.resize(mark);
        if (!st) return st;
        break;
      }
      default: {
        if (remove_leftovers && fs::is_save_temporary_name(entry.name)) {
          (void)dir.remove_save_leftover(entry.name);  // a hidden name: never listed either way
          break;
        }
        const size_t mark = prefix.size();
        prefix += entry.name;
        WalkedFile file{dir, entry.name, prefix, to_valid_utf8(prefix)};
        Status st = ok_status();
        if (!is_ignored_path(file.path) && is_allowed_web_file(file.path)) st = visit(file);
        prefix.resize(mark);
        if (!st) return st;
      }
    }
  }
  return ok_status();
}

}  // namespace

CommandError file_read_error(std::string_view path, int err) {
  std::string message(kCannotReadFile);
  message += path;
  message += ": ";
  message += os_error_text(err);
  return CommandError{std::move(message)};
}

Status walk_project_files(const fs::Fd& root, const std::string& root_path,
                          const std::string& folder, const WalkedFileVisitor& visit,
                          bool remove_leftovers) {
  // Relative paths are built from the root downwards, so every entry lies under it.
  if (folder.compare(0, root_path.size(), root_path) != 0) {
    return CommandError{"프로젝트 폴더 밖의 파일은 읽을 수 없습니다."};
  }
  std::string rel = folder.substr(root_path.size());
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  fs::Fd start;
  int rc = fs::open_folder_below(root, rel, /*make=*/false, &start);
  fs::DirReader dir;
  if (rc == 0) rc = dir.open(std::move(start));
  if (rc != 0) return error_with(kCannotOpenFolder, os_error_text(rc));
  std::string prefix = rel.empty() ? rel : rel + '/';
  return walk(dir, prefix, visit, remove_leftovers);
}

Status collect_project_files(const std::string& root, const std::string& folder,
                             ProjectListing& listing) {
  fs::Fd root_fd;
  if (int rc = fs::open_root(root, &root_fd); rc != 0) {
    return error_with(kCannotOpenFolder, os_error_text(rc));
  }
  // The contents buffer may still move while the walk runs, so each file's length is
  // kept in `lengths` and the views are made at the end.
  const size_t first = listing.entries.size(), first_byte = listing.contents->size();
  std::vector<size_t> lengths;
  Status st = walk_project_files(root_fd, root, folder, [&](WalkedFile& file) -> Status {
    const size_t before = listing.contents->size();
    if (int rc = file.folder.append_file(file.name, listing.contents.get()); rc != 0) {
      return file_read_error(file.path, rc);
    }
    listing.entries.push_back({std::move(file.path), {}});
    lengths.push_back(listing.contents->size() - before);
    return ok_status();
  }, /*remove_leftovers=*/true);
  if (!st) {
    listing.entries.resize(first);
    listing.contents->resize(first_byte);
    return st;
  }
  // The contents hold the files back to back, in the order of the entries.
  const char* at = listing.contents->data();
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    const size_t length = i < first ? listing.entries[i].bytes.size() : lengths[i - first];
    listing.entries[i].bytes = std::string_view(at, length);
    at += length;
  }
  return ok_status();
}

Result<ProjectListing> list_project_files(std::string_view folder_path) {
  auto root = find_project_folder(folder_path);
  if (!root) return root.error();
  ProjectListing listing;
  Status st = collect_project_files(root.value(), root.value(), listing);
  if (!st) return st.error();
  sort_by_path(listing.entries);
  return listing;
}
