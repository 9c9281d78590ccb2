#include "fs.h"

#include "big_buffer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <dirent.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace fs {
namespace {

bool has_nul(std::string_view p) { return p.find('\0') != std::string_view::npos; }

// Pipes, sockets and devices are Other: opening a pipe for reading waits for a writer,
// and a device may never end.
EntryKind kind_of_mode(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Other;
}

// The kind of the entry that a stat call looked at, err being the call's errno value
// (0 when it succeeded). "Nothing there" (ENOENT, ENOTDIR) is no error: it is Missing.
int kind_after_stat(int err, const struct stat& st, EntryKind* kind) {
  if (err == ENOENT || err == ENOTDIR) {
    *kind = EntryKind::Missing;
    return 0;
  }
  if (err != 0) return err;
  *kind = kind_of_mode(st.st_mode);
  return 0;
}

int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size() > (1 << 30) ? (1 << 30) : data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Appends an open file's whole content to out. A non-regular file is refused so that
// a FIFO or a device named like a lesson file cannot hang or flood the caller.
int append_fd(int fd, std::string* out);

// A fresh hidden name for the temporary file of a save, unlikely to be taken.
std::string temporary_name() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Without randomness the exclusive create below still keeps two saves apart.
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter++ ^ static_cast<unsigned>(::getpid());
    for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(n >> (i * 4));
  }
  std::string name(kSaveTemporaryPrefix);
  for (unsigned char b : random) name += kLetters[b % (sizeof kLetters - 1)];
  return name;
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

int real_path(std::string_view path, std::string* out) {
  if (path.empty() || has_nul(path)) return ENOENT;
  std::unique_ptr<char, decltype(&free)> resolved(::realpath(std::string(path).c_str(), nullptr),
                                                  &free);
  if (!resolved) return errno;
  *out = resolved.get();
  return 0;
}

int entry_kind(std::string_view path, bool follow, EntryKind* kind) {
  if (has_nul(path)) return EINVAL;
  struct stat st;
  const std::string p(path);
  const int rc = follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st);
  return kind_after_stat(rc == 0 ? 0 : errno, st, kind);
}

int make_folder(std::string_view path) {
  if (has_nul(path)) return EINVAL;
  return ::mkdir(std::string(path).c_str(), 0777) == 0 ? 0 : errno;
}

int make_folders(std::string_view path) {
  if (has_nul(path)) return EINVAL;
  EntryKind kind;
  if (int rc = entry_kind(path, true, &kind); rc != 0) return rc;
  if (kind == EntryKind::Folder) return 0;
  if (kind != EntryKind::Missing) return EEXIST;
  const std::string parent = parent_of(path);
  if (!parent.empty() && parent != path) {
    if (int rc = make_folders(parent); rc != 0) return rc;
  }
  if (::mkdir(std::string(path).c_str(), 0777) != 0) {
    // Someone else may have made it meanwhile; that is as good.
    if (errno == EEXIST && entry_kind(path, true, &kind) == 0 && kind == EntryKind::Folder) {
      return 0;
    }
    return errno;
  }
  return 0;
}

namespace {

// Bytes made room for and read in one go. A string fills what it grows by with zeros, so
// the room is made just ahead of each read: the zeroed piece is still in the cache when
// the read copies the file over it, and fresh memory is written from afar only once.
constexpr size_t kReadPiece = size_t{1} << 20;

int append_fd(int fd, std::string* out) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  const size_t start = out->size();
  size_t expected = static_cast<size_t>(st.st_size);
  grow_big(*out, expected);
  // The file is read to its end, which may come before or after the size fstat gave
  // when another program changes the file meanwhile.
  for (;;) {
    while (expected > 0) {
      const size_t at = out->size();
      const size_t piece = std::min(expected, kReadPiece);
      out->resize(at + piece);
      const ssize_t n = ::read(fd, out->data() + at, piece);
      if (n < 0) {
        const int e = errno;
        out->resize(at);
        if (e == EINTR) continue;
        out->resize(start);
        return e;
      }
      out->resize(at + static_cast<size_t>(n));
      if (n == 0) return 0;
      expected -= static_cast<size_t>(n);
    }
    // Whether the file goes on is asked into the stack, not the buffer: a buffer
    // reserved to fit (the last file of a listing reply) would otherwise be moved to a
    // bigger one only to learn that the file has ended.
    char probe[4096];
    ssize_t n;
    do {
      n = ::read(fd, probe, sizeof probe);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const int e = errno;
      out->resize(start);
      return e;
    }
    if (n == 0) return 0;
    grow_big(*out, static_cast<size_t>(n) + kReadPiece);
    out->append(probe, static_cast<size_t>(n));
    expected = kReadPiece;
  }
}

}  // namespace

int read_file(std::string_view path, std::string* out) {
  if (has_nul(path)) return EINVAL;
  int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno;
  out->clear();
  int rc = append_fd(fd, out);
  ::close(fd);
  return rc;
}

DirReader::~DirReader() {
  if (dir_) ::closedir(static_cast<DIR*>(dir_));
}

int DirReader::fd() const { return ::dirfd(static_cast<DIR*>(dir_)); }

int DirReader::open(Fd folder) {
  if (!folder.is_open()) return EBADF;
  // fdopendir takes the descriptor over only when it succeeds.
  DIR* d = ::fdopendir(folder.get());
  if (!d) return errno;
  folder.release();
  dir_ = d;
  return 0;
}

Fd DirReader::duplicate() const { return Fd(::dup(fd())); }

bool DirReader::next(DirEntry* entry, int* err) {
  DIR* d = static_cast<DIR*>(dir_);
  for (;;) {
    errno = 0;
    struct dirent* e = ::readdir(d);
    if (!e) {
      *err = errno;
      return false;
    }
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    entry->name = e->d_name;
    const unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      // Some file systems leave the type out; ask for it without following links.
      struct stat st;
      if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        *err = errno;
        return false;
      }
      entry->kind = kind_of_mode(st.st_mode);
    } else {
      // The types of the enumeration, sorted as kind_of_mode sorts the modes.
      entry->kind = type == DT_LNK   ? EntryKind::Link
                    : type == DT_DIR ? EntryKind::Folder
                    : type == DT_REG ? EntryKind::File
                                     : EntryKind::Other;
    }
    *err = 0;
    return true;
  }
}

int DirReader::append_file(std::string_view name, std::string* out) const {
  if (has_nul(name)) return EINVAL;
  int fd = ::openat(this->fd(), std::string(name).c_str(),
                    O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno;
  int rc = append_fd(fd, out);
  ::close(fd);
  return rc;
}


namespace {

int stamp_of(const struct stat& st, FileStamp* out);

// A regular file of the folder, links not followed: a link gives ELOOP, a folder
// EISDIR, any other special file EINVAL.
int regular_file_stat(int dir, std::string_view name, struct stat* st) {
  if (has_nul(name)) return EINVAL;
  if (::fstatat(dir, std::string(name).c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISLNK(st->st_mode)) return ELOOP;
  if (!S_ISREG(st->st_mode)) return S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
  return 0;
}

int remove_leftover(int dir, std::string_view name) {
  if (has_nul(name) || !is_save_temporary_name(name)) return EINVAL;
  const std::string n(name);
  // Never waits: not on a pipe given such a name, nor on a save's lock.
  const Fd file(::openat(dir, n.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!file.is_open()) return errno;
  struct stat held, now;
  if (::fstat(file.get(), &held) != 0) return errno;
  if (!S_ISREG(held.st_mode)) return EINVAL;
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return errno;
  // Only the file that was locked goes: a save that ended meanwhile has moved it
  // into place, and its name is gone or, by a far chance, another's.
  if (::fstatat(dir, n.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (now.st_dev != held.st_dev || now.st_ino != held.st_ino) return EBUSY;
  return ::unlinkat(dir, n.c_str(), 0) == 0 ? 0 : errno;
}

}  // namespace

bool is_save_temporary_name(std::string_view name) {
  return name.size() > kSaveTemporaryPrefix.size() && name.starts_with(kSaveTemporaryPrefix);
}

int remove_save_leftover_at(const Fd& folder, std::string_view name) {
  return remove_leftover(folder.get(), name);
}

int DirReader::remove_save_leftover(std::string_view name) const { return remove_leftover(fd(), name); }

int DirReader::file_size(std::string_view name, size_t* size) const {
  struct stat st;
  if (int rc = regular_file_stat(fd(), name, &st); rc != 0) return rc;
  *size = static_cast<size_t>(st.st_size);
  return 0;
}

int DirReader::file_stamp(std::string_view name, FileStamp* stamp) const {
  struct stat st;
  if (int rc = regular_file_stat(fd(), name, &st); rc != 0) return rc;
  return stamp_of(st, stamp);
}

size_t remove_save_leftovers(std::string_view folder_path) {
  if (has_nul(folder_path)) return 0;
  DirReader dir;
  if (dir.open(Fd(::open(std::string(folder_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))) != 0) return 0;
  size_t removed = 0;
  DirEntry entry;
  int err = 0;
  while (dir.next(&entry, &err)) {
    if (entry.kind == EntryKind::File && is_save_temporary_name(entry.name) &&
        dir.remove_save_leftover(entry.name) == 0) {
      ++removed;
    }
  }
  return removed;
}

int entry_kind_at(const Fd& folder, std::string_view name, EntryKind* kind) {
  if (has_nul(name)) return EINVAL;
  struct stat st;
  const int rc = ::fstatat(folder.get(), std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW);
  return kind_after_stat(rc == 0 ? 0 : errno, st, kind);
}

namespace {

int stamp_of(const struct stat& st, FileStamp* out) {
  out->size = static_cast<uint64_t>(st.st_size);
  out->modified_ms = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return 0;
}

// Waits for the lock of a save on its fresh temporary file, and tells whether the file
// is still there to be written: a sweep of leftovers may have taken it in the moment
// between its creation and the lock (ENOENT). Where the file system has no such locks,
// the save goes on without one, and no sweep there can remove anything.
int lock_fresh_temporary(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    return 0;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  return st.st_nlink > 0 ? 0 : ENOENT;
}

// The content in a fresh hidden file of the folder, all on disk, with the mode given;
// *temp names it. *held keeps it open and locked, so that no sweep of leftovers takes
// it; the caller moves it into place or removes it, and only then lets go of it.
int write_temporary(int dir, std::string_view content, mode_t mode, std::string* temp, Fd* held,
                    FileStamp* written) {
  Fd file;
  for (int tries = 0; !file.is_open() && tries < 100; ++tries) {
    *temp = temporary_name();
    file = Fd(::openat(dir, temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.is_open()) {
      if (errno != EEXIST && errno != EINTR) return errno;
      continue;
    }
    if (int rc = lock_fresh_temporary(file.get()); rc != 0) {
      file = Fd();
      if (rc != ENOENT) {
        (void)::unlinkat(dir, temp->c_str(), 0);
        return rc;
      }
    }
  }
  if (!file.is_open()) return EEXIST;
  const int fd = file.get();
  int rc = write_all(fd, content);
  if (rc == 0 && ::fchmod(fd, mode) != 0) rc = errno;
  if (rc == 0 && ::fsync(fd) != 0) rc = errno;
  // Taken from the written file itself: the rename that follows keeps its time.
  struct stat st;
  if (rc == 0 && written != nullptr) rc = ::fstat(fd, &st) == 0 ? stamp_of(st, written) : errno;
  if (rc != 0) {
    (void)::unlinkat(dir, temp->c_str(), 0);
    return rc;
  }
  *held = std::move(file);
  return 0;
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Moves the temporary file to target only when nothing is there. Where the file system
// cannot rename without replacing, a hard link gives the same refusal.
int move_into_free_place(int dir, const std::string& temp, const std::string& target) {
  if (::renameat2(dir, temp.c_str(), dir, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::linkat(dir, temp.c_str(), dir, target.c_str(), 0) != 0) return errno;
  (void)::unlinkat(dir, temp.c_str(), 0);
  return 0;
}

}  // namespace

int file_stamp(const Fd& file, FileStamp* out) {
  struct stat st;
  if (::fstat(file.get(), &st) != 0) return errno;
  return stamp_of(st, out);
}

int append_open_file(const Fd& file, std::string* out) { return append_fd(file.get(), out); }

int replace_file_at(const Fd& folder, std::string_view name, std::string_view content,
                    FileStamp* written) {
  if (has_nul(name)) return EINVAL;
  const int dir = folder.get();
  const std::string target(name);
  // Writing into an existing folder must fail as a save would, before any temporary
  // file is made. A link in the file's place is replaced by the file, never followed.
  struct stat st;
  const bool exists = ::fstatat(dir, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  // An existing file keeps its permissions; a new one gets the usual 0666 less umask.
  const mode_t mode = exists && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : new_file_mode();
  std::string temp;
  Fd held;
  if (int rc = write_temporary(dir, content, mode, &temp, &held, written); rc != 0) return rc;
  if (::renameat(dir, temp.c_str(), dir, target.c_str()) != 0) {
    const int rc = errno;
    (void)::unlinkat(dir, temp.c_str(), 0);
    return rc;
  }
  return 0;
}

int create_file_at(const Fd& folder, std::string_view name, std::string_view content,
                   FileStamp* written) {
  if (has_nul(name)) return EINVAL;
  const int dir = folder.get();
  const std::string target(name);
  // Seen before anything is written, so the common refusal leaves no trace.
  struct stat st;
  if (::fstatat(dir, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  std::string temp;
  Fd held;
  if (int rc = write_temporary(dir, content, new_file_mode(), &temp, &held, written); rc != 0) return rc;
  if (int rc = move_into_free_place(dir, temp, target); rc != 0) {
    (void)::unlinkat(dir, temp.c_str(), 0);
    return rc;
  }
  return 0;
}

int remove_file_at(const Fd& folder, std::string_view name) {
  if (has_nul(name)) return EINVAL;
  return ::unlinkat(folder.get(), std::string(name).c_str(), 0) == 0 ? 0 : errno;
}

int rename_at(const Fd& from_folder, std::string_view from_name, const Fd& to_folder,
              std::string_view to_name) {
  if (has_nul(from_name) || has_nul(to_name)) return EINVAL;
  return ::renameat(from_folder.get(), std::string(from_name).c_str(), to_folder.get(),
                    std::string(to_name).c_str()) == 0
             ? 0
             : errno;
}

int rename_free_at(const Fd& folder, std::string_view from_name, std::string_view to_name) {
  if (has_nul(from_name) || has_nul(to_name)) return EINVAL;
  return move_into_free_place(folder.get(), std::string(from_name), std::string(to_name));
}

int open_lock_file_at(const Fd& folder, std::string_view name, Fd* out) {
  if (has_nul(name)) return EINVAL;
  Fd file(::openat(folder.get(), std::string(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.is_open()) return errno;
  *out = std::move(file);
  return 0;
}

int try_lock_file_at(const Fd& folder, std::string_view name, Fd* out) {
  Fd file;
  if (int rc = open_lock_file_at(folder, name, &file); rc != 0) return rc;
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  *out = std::move(file);
  return 0;
}

int file_identity(const Fd& file, FileIdentity* out) {
  struct stat st;
  if (::fstat(file.get(), &st) != 0) return errno;
  out->device = st.st_dev;
  out->inode = st.st_ino;
  out->size = static_cast<uint64_t>(st.st_size);
  out->modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out->changed_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return 0;
}

std::string parent_of(std::string_view path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  size_t slash = path.rfind('/', end - 1);
  if (slash == std::string_view::npos) return ".";
  while (slash > 0 && path[slash - 1] == '/') --slash;
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string join(std::string_view base, std::string_view name) {
  std::string out(base);
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace fs
