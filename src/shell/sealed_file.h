// A sealed memory file (memory_file.h) on the receiving side: how the page's web process
// takes a reply the UI process built, and how the UI process answers a reply address from
// the same file.
//
// Only a file sealed against writing, growing and shrinking is taken. Another process
// holding the file could otherwise change bytes the page has already checked, or cut the
// file short, and touching a mapping's lost pages would end this process (SIGBUS).
//
// Threading: one thread at a time per object; nothing shared.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "fs.h"

// The file's size, when the descriptor is a memory file sealed as kMemoryFileSeals says
// (against writes by either of the two seals): EPERM when a seal is missing, EINVAL when
// it is no memory file.
[[nodiscard]] int sealed_size(int fd, size_t* size);

// A sealed file held by its own descriptor, to be read later.
class SealedFile {
 public:
  SealedFile() = default;
  SealedFile(SealedFile&& other) noexcept : fd_(std::move(other.fd_)), size_(std::exchange(other.size_, 0)) {}
  SealedFile& operator=(SealedFile&& other) noexcept {
    fd_ = std::move(other.fd_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  // Takes the descriptor over (closed with the object, also when refused).
  [[nodiscard]] static int adopt(int fd, SealedFile* out);

  size_t size() const { return size_; }
  // Copies the whole content (size() bytes) to out, straight from the file's pages.
  [[nodiscard]] int read_into(char* out) const;

 private:
  fs::Fd fd_;
  size_t size_ = 0;
};

// A sealed file's bytes mapped into this process, copy-on-write: a write through the
// mapping changes this process's own copy of that page, never the file.
class SealedMapping {
 public:
  SealedMapping() = default;
  SealedMapping(SealedMapping&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  SealedMapping& operator=(SealedMapping&& other) noexcept;
  SealedMapping(const SealedMapping&) = delete;
  SealedMapping& operator=(const SealedMapping&) = delete;
  ~SealedMapping();

  // Maps the whole file behind the descriptor, which the caller keeps and may close at
  // once. Refused as sealed_size refuses.
  [[nodiscard]] static int map(int fd, SealedMapping* out);

  // Null when the file is empty.
  char* data() const { return data_; }
  size_t size() const { return size_; }
  std::string_view bytes() const { return {data_, size_}; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};
