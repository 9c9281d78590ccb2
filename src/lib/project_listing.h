// Listing every lesson file of a project folder with its whole content.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fs.h"
#include "records.h"
#include "result.h"

inline constexpr std::string_view kCannotOpenFolder = "폴더를 읽을 수 없습니다: ";
inline constexpr std::string_view kCannotReadEntry = "파일 정보를 읽을 수 없습니다: ";
inline constexpr std::string_view kCannotReadFile = "파일을 읽을 수 없습니다: ";

// A listed file that could not be read, named by its listed path, so that the pupil
// knows which file keeps the project from opening: "파일을 읽을 수 없습니다: {path}: {}".
CommandError file_read_error(std::string_view path, int err);

// The files sorted by the UTF-8 bytes of their paths; the whole list or one error.
Result<ProjectListing> list_project_files(std::string_view folder_path);

// The listing's order, for every form of it: by the UTF-8 bytes of the paths, a path
// before the longer ones it begins; stable, so paths made alike by the replacement of
// invalid UTF-8 keep the walk's order.
template <typename Entry>
void sort_by_path(std::vector<Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.path < b.path; });
}

// Walks folder (below root) and everything under it, appending to the listing. Links
// are never followed, ignored folders never entered; pipes, sockets and devices are
// passed over unopened. The leftovers of killed saves in the folders walked are removed.
Status collect_project_files(const std::string& root, const std::string& folder,
                             ProjectListing& listing);

// One file of the walk that the rules let through, met in its open folder. The views
// hold only while the visit runs.
struct WalkedFile {
  const fs::DirReader& folder;
  std::string_view name;       // its own name in the folder, as the file system spells it
  std::string_view disk_path;  // relative to the root, as the file system spells it
  std::string path;            // the listed path: relative to the root, valid UTF-8
};

// What the walk does with each file it lets through; a failure ends the walk with it.
using WalkedFileVisitor = std::function<Status(WalkedFile& file)>;

// The walk that collect_project_files makes, for any use of the files it finds: the
// folder at `folder` below the open root (root_path is where root was opened) and
// everything under it, files in the order the file system gives them, each handed to
// visit. The rules, the links and special files passed over and the error texts are the
// listing's. With remove_leftovers, the walk also removes the temporary files that
// killed saves left in the folders it enters (fs::remove_save_leftover_at); a live
// save's is kept.
Status walk_project_files(const fs::Fd& root, const std::string& root_path,
                          const std::string& folder, const WalkedFileVisitor& visit,
                          bool remove_leftovers = false);
