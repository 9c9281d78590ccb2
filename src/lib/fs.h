// The file-system calls of the core, kept in one place. Each returns 0 on success or the
// errno value of the failure; callers turn codes into messages with os_error_text.
// Paths are byte strings; a path holding a NUL byte is refused with EINVAL, since the
// system calls would silently cut it there.
#pragma once

#include <string>
#include <string_view>

namespace fs {

enum class EntryKind { Missing, File, Folder, Link, Other };

// Canonical absolute path, every link on the way resolved.
int real_path(std::string_view path, std::string* out);

// Kind of the entry at path. With follow = false a symbolic link is reported as Link.
// "Nothing there" (ENOENT, ENOTDIR) is not an error: it gives Missing.
int entry_kind(std::string_view path, bool follow, EntryKind* kind);

// Creates the folder and all its missing parents; success when it is a folder already.
int make_folders(std::string_view path);

// Creates one folder; fails when anything exists at the path.
int make_folder(std::string_view path);

// Replaces the whole content of the file. The text goes to a hidden temporary file in
// the same folder first and is renamed over the target only once it is all on disk, so
// a failed write leaves the old content untouched.
int replace_file(std::string_view path, std::string_view content);

int read_file(std::string_view path, std::string* out);
int remove_file(std::string_view path);
int rename_entry(std::string_view from, std::string_view to);

// Enumerates one folder. Children are opened relative to their parent and never
// through a symbolic link, so a walk stays below where it started even when entries
// are swapped for links while it runs.
struct DirEntry {
  std::string name;
  EntryKind kind;  // as the enumeration reports it, links not followed
};

class DirReader {
 public:
  DirReader() = default;
  DirReader(const DirReader&) = delete;
  DirReader& operator=(const DirReader&) = delete;
  ~DirReader();

  int open(std::string_view path);
  int open_child(const DirReader& parent, std::string_view name);
  // The next entry, without "." and "..". Returns false at the end (*err = 0) or when
  // the enumeration breaks off (*err = the error).
  bool next(DirEntry* entry, int* err);
  // Appends the whole content of a regular file of this folder to out; a link or a
  // special file is refused.
  int append_file(std::string_view name, std::string* out) const;

 private:
  int adopt(int fd);  // takes an open folder descriptor (or -1 with errno set)

  void* dir_ = nullptr;  // DIR*
};

std::string parent_of(std::string_view path);
std::string join(std::string_view base, std::string_view name);

}  // namespace fs
