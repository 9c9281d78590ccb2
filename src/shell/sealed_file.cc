/*
 * Checks that a descriptor is a memory file with the required seals and reads its size, then gives
 * its bytes two ways: SealedFile keeps the descriptor and copies the content out with pread, and
 * SealedMapping maps it privately and unmaps it when destroyed or overwritten by a move. Both pass
 * through sealed_size first, so a refused descriptor leaves the output untouched.
 */
#include "sealed_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "memory_file.h"

int sealed_size(int fd, size_t* size) {
  // Only a memory file carries seals: anything else answers EINVAL here.
  const int seals = ::fcntl(fd, F_GET_SEALS);
  if (seals < 0) return errno;
  constexpr int kAgainstWrites = F_SEAL_WRITE | F_SEAL_FUTURE_WRITE;
  constexpr int kOthers = kMemoryFileSeals & ~kAgainstWrites;
  // Every seal of kMemoryFileSeals besides the two write seals must be set, and at least one write
  // seal; F_SEAL_FUTURE_WRITE alone is enough.
  if ((seals & kOthers) != kOthers || (seals & kAgainstWrites) == 0) return EPERM;
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode) || st.st_size < 0) return EINVAL;
  *size = static_cast<size_t>(st.st_size);
  return 0;
}

int SealedFile::adopt(int fd, SealedFile* out) {
  SealedFile file;
  // Taken before the check, so a refused descriptor is still closed when file goes.
  file.fd_ = fs::Fd(fd);
  if (int rc = sealed_size(fd, &file.size_); rc != 0) return rc;
  *out = std::move(file);
  return 0;
}

int SealedFile::read_into(char* out) const {
  size_t at = 0;
  while (at < size_) {
    // Reading at an explicit offset lets a short read resume where it stopped, and leaves the
    // descriptor's own offset alone.
    const ssize_t n = ::pread(fd_.get(), out + at, size_ - at, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // cannot happen to a file sealed against shrinking
    at += static_cast<size_t>(n);
  }
  return 0;
}

SealedMapping& SealedMapping::operator=(SealedMapping&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SealedMapping::~SealedMapping() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

int SealedMapping::map(int fd, SealedMapping* out) {
  SealedMapping mapping;
  if (int rc = sealed_size(fd, &mapping.size_); rc != 0) return rc;
  // mmap refuses a zero length, so an empty file keeps data_ null.
  if (mapping.size_ > 0) {
    void* at = ::mmap(nullptr, mapping.size_, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) return errno;
    mapping.data_ = static_cast<char*>(at);
  }
  *out = std::move(mapping);
  return 0;
}
