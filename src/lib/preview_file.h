// A project file opened for one answer of the preview server. The file-system calls of
// serving are kept here; each returns 0 or the errno value of the failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ServedFile {
 public:
  ServedFile() = default;
  ServedFile(const ServedFile&) = delete;
  ServedFile& operator=(const ServedFile&) = delete;
  ~ServedFile();

  // Opens a regular file for reading. Anything else (a folder, a pipe, a device) is
  // refused without waiting on it. A path holding a NUL byte is refused with EINVAL,
  // since the system call would silently cut it there.
  int open(std::string_view path);

  // The size when it was opened: the length that the answer announces.
  uint64_t size() const { return size_; }

  // Reads the whole file into memory; a file that grew since it was opened is read as
  // it is now.
  int read_all(std::string* out) const;

  // Reads up to `size` bytes at `offset`; *got is 0 at the end of the file.
  int read_at(uint64_t offset, char* buf, size_t size, size_t* got) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};
