// The file-system calls of the core, kept in one place. Each returns 0 on success or the
// errno value of the failure; callers turn codes into messages with os_error_text.
// Paths are byte strings; a path holding a NUL byte is refused with EINVAL, since the
// system calls would silently cut it there.
// Paths from the page reach the disk only through the confined walk of fs_confined.h;
// the calls by path here serve the project root itself and the Desktop folders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace fs {

// An open descriptor, closed with the object.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

enum class EntryKind { Missing, File, Folder, Link, Other };

// The size and the modification time of a file, as its descriptor reports them.
struct FileStamp {
  uint64_t size = 0;
  int64_t modified_ms = 0;  // milliseconds since the epoch
};

[[nodiscard]] int file_stamp(const Fd& file, FileStamp* out);

// Appends the whole content of an open regular file, from its current position to its
// end, to out; a folder gives EISDIR, any other special file EINVAL.
[[nodiscard]] int append_open_file(const Fd& file, std::string* out);

// Canonical absolute path, every link on the way resolved.
[[nodiscard]] int real_path(std::string_view path, std::string* out);

// Kind of the entry at path. With follow = false a symbolic link is reported as Link.
// "Nothing there" (ENOENT, ENOTDIR) is not an error: it gives Missing.
[[nodiscard]] int entry_kind(std::string_view path, bool follow, EntryKind* kind);

// Creates the folder and all its missing parents; success when it is a folder already.
[[nodiscard]] int make_folders(std::string_view path);

// Creates one folder; fails when anything exists at the path.
[[nodiscard]] int make_folder(std::string_view path);

[[nodiscard]] int read_file(std::string_view path, std::string* out);

// Calls on one entry of an open folder, named by its single name. Links are never
// followed: a link in the entry's place is reported, replaced or removed as itself.
[[nodiscard]] int entry_kind_at(const Fd& folder, std::string_view name, EntryKind* kind);
// Replaces the whole content of the file. The text goes to a hidden temporary file in
// the same folder first and is renamed over the target only once it is all on disk, so
// a failed write leaves the old content untouched. With written, the stamp of the new
// file is put there.
[[nodiscard]] int replace_file_at(const Fd& folder, std::string_view name, std::string_view content,
                                  FileStamp* written = nullptr);
// Writes a new file the way replace_file_at does, but only where nothing is: a file, a
// folder or a link (dangling too) in its place gives EEXIST, also one that appears
// while the content is written, since the last step refuses to replace anything.
[[nodiscard]] int create_file_at(const Fd& folder, std::string_view name, std::string_view content,
                                 FileStamp* written = nullptr);
[[nodiscard]] int remove_file_at(const Fd& folder, std::string_view name);

// The hidden temporary files of those saves are named with this prefix. A save holds
// an exclusive lock (flock) on its temporary file from its creation until it has been
// moved into place or removed; the lock goes with the process, so a temporary that
// nobody holds is the leftover of a save that was killed, and can go.
inline constexpr std::string_view kSaveTemporaryPrefix = ".ovelin-save-";
bool is_save_temporary_name(std::string_view name);
// Removes the entry name of the folder when it is a leftover: a regular file named as a
// save's temporary that no save holds. 0 when it went; EWOULDBLOCK when a save holds it;
// EINVAL for any other name or kind of entry (a link is never followed). Nothing else
// is ever removed.
[[nodiscard]] int remove_save_leftover_at(const Fd& folder, std::string_view name);
// Removes the leftovers of the folder at path (not of the folders below it), and gives
// how many went. Best effort: what cannot be removed stays, as hidden as before.
size_t remove_save_leftovers(std::string_view folder_path);
[[nodiscard]] int rename_at(const Fd& from_folder, std::string_view from_name, const Fd& to_folder,
                            std::string_view to_name);

// Renames within one folder only where nothing is: an entry in to_name's place, of any
// kind, gives EEXIST and stays as it is.
[[nodiscard]] int rename_free_at(const Fd& folder, std::string_view from_name, std::string_view to_name);

// Takes the exclusive advisory lock (flock) of the file `name` in the folder, made empty
// when missing. The lock is held while *out stays open, and is another's to each open of
// the file, in this process or another: EWOULDBLOCK while one holds it. Never waits.
[[nodiscard]] int try_lock_file_at(const Fd& folder, std::string_view name, Fd* out);
// Opens that lock file, made empty when missing, without locking it (lock_wait.h does).
[[nodiscard]] int open_lock_file_at(const Fd& folder, std::string_view name, Fd* out);

// What tells one version of a file from another without reading it. A file that
// replace_file_at wrote is a new file each time, so another writer's replacement shows
// here even when its size and its time are the same.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

[[nodiscard]] int file_identity(const Fd& file, FileIdentity* out);

// Enumerates one folder. A child folder is opened by open_child_folder
// (fs_confined.h), relative to its parent and never through a symbolic link.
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

  // Takes over an open folder descriptor.
  [[nodiscard]] int open(Fd folder);
  // A descriptor of its own of the folder read, not open when the process has none left.
  Fd duplicate() const;
  // The next entry, without "." and "..". Returns false at the end (*err = 0) or when
  // the enumeration breaks off (*err = the error).
  bool next(DirEntry* entry, int* err);
  // Appends the whole content of a regular file of this folder to out; a link or a
  // special file is refused.
  [[nodiscard]] int append_file(std::string_view name, std::string* out) const;
  // The size of a regular file of this folder, refused as append_file refuses it: a
  // link gives ELOOP, a folder EISDIR, any other special file EINVAL.
  [[nodiscard]] int file_size(std::string_view name, size_t* size) const;
  // The stamp of a regular file of this folder, refused as file_size refuses it.
  [[nodiscard]] int file_stamp(std::string_view name, FileStamp* stamp) const;
  // remove_save_leftover_at for an entry of this folder.
  [[nodiscard]] int remove_save_leftover(std::string_view name) const;

 private:
  int fd() const;

  void* dir_ = nullptr;  // DIR*
};

std::string parent_of(std::string_view path);
std::string join(std::string_view base, std::string_view name);

}  // namespace fs
