// The binary form of a listing, for replies too large to travel well as JSON text: the
// files' bytes as they are, where the JSON form spells every byte as a number (about four
// times the size of the files, and a text the page must parse).
//
// Layout, every number little-endian:
//   "OVLB"                          4 bytes, marks the form
//   count                           u32, the number of entries
//   count records                   u32 path size, u64 content size
//   the paths                       UTF-8, back to back, in entry order
//   the contents                    back to back, in entry order
//   count versions                  i64 modification time (ms since the epoch), u64
//                                   content hash (file_version.h), in entry order
// Entries keep the listing's order (sorted by path), as in the JSON form. A file's
// version is its content size with the time and hash: what the page hands back with a
// save, so that the save is refused when the file has changed since.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fs.h"
#include "memory_file.h"
#include "records.h"
#include "result.h"

inline constexpr std::string_view kListingReplyMark = "OVLB";

std::string to_binary(const ProjectListing& listing);

// The listing of list_project_files in its binary form, built straight from the disk
// into a sealed memory file (memory_file.h): each file is copied into its place by the
// kernel, with no buffer in between. The same files, order and error texts as
// list_project_files.
Result<MemoryFile> list_project_binary(std::string_view folder_path);

// The same reply for only the listed files whose paths are in file_paths (paths as the
// listing gives them): what the page reads again of a project once the versions
// (project_versions.h) say that those files changed. A path that the listing would not
// give (gone, ignored, another type, a link) is left out, not refused, since a file may
// go between the two calls. The walk, the rules and the error texts are the listing's.
Result<MemoryFile> read_project_files(std::string_view folder_path,
                                      const std::unordered_set<std::string>& file_paths);

// The two halves of list_project_binary, apart so that what happens between them (a
// file changed by another program) can be tried.

// The walk: every listed file with the size it had then, in the reply's order, and the
// project root held open for the reads.
struct ListingWalk {
  struct File {
    std::string path;       // the listed path
    std::string disk_path;  // relative to the root, as the file system spells it
    size_t size;            // at the walk
    int64_t modified_ms;    // at the walk
  };
  fs::Fd root;
  std::vector<File> files;
};
// With only, the files whose listed paths it holds and no others. A walk for the whole
// listing (remove_leftovers) also removes what killed saves left in the project.
Result<ListingWalk> walk_listing(std::string_view folder_path,
                                 const std::unordered_set<std::string>* only = nullptr,
                                 bool remove_leftovers = true);

// The reads. A file that has grown or shrunk since the walk is read to its end all the
// same and its record gives the size read, so the reply always holds every file whole as
// it was when it was read. A file gone or turned into a link or a special file since
// fails the listing as it would have failed the walk. Each version is of the bytes read
// and the time the file had when it was opened for the read. The reply comes sealed.
Result<MemoryFile> read_listing_reply(const ListingWalk& walk);
