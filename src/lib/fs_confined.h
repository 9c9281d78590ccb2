// Reaching a path below a project root without ever leaving it: the one way in which a
// path from the page or a browser reaches the disk. The root is opened once by its
// path; every step below it is taken relative to the step before, never by a name that
// the kernel would look up again from the top. So a folder of the project swapped for a
// link while a command runs cannot carry the command outside: the swap either comes
// before the step and is seen, or after it and no longer matters.
// Where the kernel resolves a whole path beneath a folder in one call (openat2), that
// call does the walk; elsewhere the walk goes one name at a time, with the same answers.
// Every function returns 0 or the errno value of the failure. Besides the usual ones:
//   ELOOP  a link on the way where links are refused, or too many links
//   EXDEV  a link or ".." whose way leaves the root (an absolute link target always does)
// Safe from any thread; the only shared state is whether the kernel has openat2.
#pragma once

#include <string>
#include <string_view>

#include "fs.h"

namespace fs {

enum class Links {
  Refuse,      // no link anywhere below the root (the file commands and the listing)
  StayInside,  // links are followed as long as every step stays below the root (serving)
};

// Opens the project root folder itself, following links to it (it is canonical).
[[nodiscard]] int open_root(std::string_view path, Fd* out);

// Opens the entry at `rel` below the open folder `root` with the open flags (O_CLOEXEC
// is added). `rel` is a
// relative path of names joined by "/"; the empty path names the root itself.
[[nodiscard]] int open_below(const Fd& root, std::string_view rel, Links links, int flags, Fd* out);

// Opens the folder at `rel` below `root`, links refused. With make, missing folders on
// the way are created (mode 0777 less the umask), and an entry on the way that is not
// a folder gives EEXIST; without make it gives ENOTDIR.
[[nodiscard]] int open_folder_below(const Fd& root, std::string_view rel, bool make, Fd* out);

// Opens the folder `name`, one name of the folder that `parent` reads, links refused,
// as a reader of its own; a walk of a tree goes down with it and never leaves where it
// started, even when entries are swapped for links while it runs.
[[nodiscard]] int open_child_folder(const DirReader& parent, std::string_view name, DirReader* child);

// Appends the whole content of the regular file at rel below the open folder root, the
// way DirReader::append_file does; no step of rel and not the file itself may be a link.
[[nodiscard]] int append_file_below(const Fd& root, std::string_view rel, std::string* out);

// Opens the regular file at rel below the open folder root for reading, refused as
// append_file_below refuses it (a link on the way or in its place, a folder, a special
// file).
[[nodiscard]] int open_file_below(const Fd& root, std::string_view rel, Fd* out);

// Makes every later walk go one name at a time, as on kernels without openat2, so that
// tests can run both ways. Not for the program itself.
void use_step_walk_only(bool on);

}  // namespace fs
