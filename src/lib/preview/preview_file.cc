#include "preview/preview_file.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "fs_confined.h"

namespace {
bool is_folder(const struct stat& st, const FolderId& id) {
  return id.known && static_cast<uint64_t>(st.st_dev) == id.device &&
         static_cast<uint64_t>(st.st_ino) == id.inode;
}
}  // namespace

FolderId folder_id(const std::string& path) {
  FolderId id;
  auto folder = std::make_shared<fs::Fd>();
  struct stat st;
  if (fs::open_root(path, folder.get()) != 0 || ::fstat(folder->get(), &st) != 0) return id;
  id.known = true;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.open = std::move(folder);
  return id;
}

ServedFile::ServedFile(ServedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), plain_names_(other.plain_names_) {}

ServedFile& ServedFile::operator=(ServedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    plain_names_ = other.plain_names_;
  }
  return *this;
}

ServedFile::~ServedFile() {
  if (fd_ >= 0) ::close(fd_);
}

int ServedFile::open_below(const std::string& root, std::string_view rel,
                           const FolderId& root_id) {
  // While the path names the folder that the server started with, its descriptor,
  // held since, is that folder: one look at the path instead of an open, a look at
  // the descriptor and a close on every request.
  struct stat st;
  const bool same = root_id.open && ::stat(root.c_str(), &st) == 0 && is_folder(st, root_id);
  fs::Fd opened_now, file;
  if (!same) {
    if (int rc = fs::open_root(root, &opened_now); rc != 0) return rc;
  }
  const fs::Fd& folder = same ? *root_id.open : opened_now;
  // O_NONBLOCK: a pipe put in the file's place must not hang the server on open.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK;
  // Most files are reached without a link: that walk, when it succeeds, says where the
  // file is. A link on the way (ELOOP) sends it to the walk that follows links inside.
  bool plain = same;
  int rc = plain ? fs::open_below(folder, rel, fs::Links::Refuse, kFlags, &file) : ELOOP;
  if (rc == ELOOP) {
    plain = false;
    rc = fs::open_below(folder, rel, fs::Links::StayInside, kFlags, &file);
  }
  if (rc != 0) return rc;
  const int fd = file.release();
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return e;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  plain_names_ = plain;
  return 0;
}

int ServedFile::canonical_path(std::string* out) const {
  // The kernel's name for the open descriptor: one call instead of a walk over every
  // component of the path.
  const std::string link = "/proc/self/fd/" + std::to_string(fd_);
  char buf[4096];
  ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
  if (n < 0) return errno;
  if (static_cast<size_t>(n) == sizeof buf) return ENAMETOOLONG;
  out->assign(buf, static_cast<size_t>(n));
  // A file removed since it was opened is named with this mark, which a real name could
  // also end with: the caller then asks the path instead.
  if (out->empty() || (*out)[0] != '/' || out->ends_with(" (deleted)")) return ESTALE;
  return 0;
}

int ServedFile::read_at(uint64_t offset, char* buf, size_t size, size_t* got) const {
  for (;;) {
    ssize_t n = ::pread(fd_, buf, size, static_cast<off_t>(offset));
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int ServedFile::send_to(const Socket& s, uint64_t offset, size_t size, size_t* sent) const {
  // sendfile has no MSG_NOSIGNAL: a peer that went away would raise SIGPIPE and end the
  // whole program. The signal is held back on this thread, from its first send on
  // (two mask changes around every call cost as much as the send of a small file),
  // and taken away again when a call raised it.
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  thread_local bool pipe_held = false;
  if (!pipe_held) {
    pthread_sigmask(SIG_BLOCK, &pipe_only, nullptr);
    pipe_held = true;
  }
  int rc = 0;
  for (;;) {
    off_t at = static_cast<off_t>(offset);
    // The socket is non-blocking, so the call returns at once with what fitted.
    const ssize_t n = ::sendfile(s.fd(), fd_, &at, size);
    if (n > 0) {
      *sent = static_cast<size_t>(n);
      break;
    }
    *sent = 0;
    if (n == 0) {
      rc = size == 0 ? 0 : ENODATA;
      break;
    }
    if (errno != EINTR) {
      rc = errno;
      break;
    }
  }
  // The peer can go away part-way through a call that still sends some bytes: the
  // signal is then raised although the call succeeds. A call that sent all it was
  // asked to met no closed peer.
  if (rc != 0 || *sent < size) {
    const timespec at_once{};
    (void)sigtimedwait(&pipe_only, nullptr, &at_once);  // none pending is fine too
  }
  return rc;
}
