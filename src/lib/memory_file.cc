/*
 * Builds a reply in an anonymous memory file: bytes are appended with pwrite or copied from
 * another open file by sendfile, then the file is sealed. size_ marks the logical end of what has
 * been written; each append writes there and advances it, and write_at may only overwrite bytes
 * below it. After a successful seal every writing method answers EPERM, so calls go create,
 * appends and patches, seal, then reads.
 */
#include "memory_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>

namespace {

// sendfile moves at most this much per call, whatever it is asked for.
constexpr size_t kSendPiece = size_t{1} << 30;

// Writes in pieces of at most kSendPiece, going on after short writes and EINTR.
int write_all_at(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), std::min(bytes.size(), kSendPiece), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    at += n;
  }
  return 0;
}

}  // namespace

int MemoryFile::create(const char* name, MemoryFile* out) {
  const int fd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return errno;
  out->fd_ = fs::Fd(fd);
  out->size_ = 0;
  out->sealed_ = false;
  return 0;
}

int MemoryFile::append(std::string_view bytes) {
  if (sealed_) return EPERM;
  if (int rc = write_all_at(fd_.get(), bytes, static_cast<off_t>(size_)); rc != 0) return rc;
  size_ += bytes.size();
  return 0;
}

int MemoryFile::write_at(size_t offset, std::string_view bytes) {
  if (sealed_) return EPERM;
  // Only bytes already written can be overwritten: offset 10 with 4 bytes when size_ is 12 gives
  // EINVAL, as 4 > 12 - 10; the offset is checked first so the subtraction cannot wrap.
  if (offset > size_ || bytes.size() > size_ - offset) return EINVAL;
  return write_all_at(fd_.get(), bytes, static_cast<off_t>(offset));
}

int MemoryFile::append_file(const fs::Fd& file, size_t* copied) {
  *copied = 0;
  if (sealed_) return EPERM;
  // sendfile writes at the memory file's own position: put it at the end first.
  if (::lseek(fd_.get(), static_cast<off_t>(size_), SEEK_SET) < 0) return errno;
  for (;;) {
    const ssize_t n = ::sendfile(fd_.get(), file.get(), nullptr, kSendPiece);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      // What was copied before the failure is not part of the reply.
      if (::ftruncate(fd_.get(), static_cast<off_t>(size_)) != 0) return errno;
      *copied = 0;
      return e;
    }
    // The copy runs to the source's end, however much that is, not to a size known beforehand.
    if (n == 0) return 0;
    size_ += static_cast<size_t>(n);
    *copied += static_cast<size_t>(n);
  }
}

int MemoryFile::seal() {
  if (sealed_) return 0;
  if (::fcntl(fd_.get(), F_ADD_SEALS, kMemoryFileSeals) != 0) return errno;
  sealed_ = true;
  return 0;
}

int MemoryFile::read_all(std::string* out) const {
  out->resize(size_);
  size_t at = 0;
  while (at < size_) {
    const ssize_t n = ::pread(fd_.get(), out->data() + at, size_ - at, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    // A 0 before size_ bytes are read means the file is shorter than recorded: EIO, with out
    // emptied.
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      out->clear();
      return e;
    }
    at += static_cast<size_t>(n);
  }
  return 0;
}
