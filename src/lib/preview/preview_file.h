// A project file opened for one answer of the preview server. The file-system calls of
// serving are kept here; each returns 0 or the errno value of the failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fs.h"
#include "preview/preview_socket.h"

// Which folder a path named when it was looked at, by device and inode: a folder
// renamed elsewhere keeps it, another folder (or a link's target) put in its place
// does not. `known` is false when the folder could not be looked at. `open` is that
// folder's descriptor, shared by the copies and read by one thread at a time.
struct FolderId {
  bool known = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  std::shared_ptr<const fs::Fd> open;
};
FolderId folder_id(const std::string& path);

class ServedFile {
 public:
  ServedFile() = default;
  ServedFile(ServedFile&& other) noexcept;
  ServedFile& operator=(ServedFile&& other) noexcept;
  ServedFile(const ServedFile&) = delete;
  ServedFile& operator=(const ServedFile&) = delete;
  ~ServedFile();

  bool is_open() const { return fd_ >= 0; }

  // Opens the regular file at `rel` (names joined by "/") below the folder `root` for
  // reading, through the confined walk: links are followed only while they stay below
  // the root (EXDEV otherwise), so nothing outside it is ever opened. Anything but a
  // regular file (a folder, a pipe, a device) is refused without waiting on it. A path
  // holding a NUL byte is refused with EINVAL, since the system call would cut it there.
  // With `root_id`, the id that the root had when the server started: when the root
  // still is that folder and no link lies on the way, the file is known to be at the
  // root joined with `rel` (reached_by_plain_names), which then needs no asking where
  // the descriptor lies.
  [[nodiscard]] int open_below(const std::string& root, std::string_view rel,
                               const FolderId& root_id = {});

  // Whether open_below reached the file by plain names below the root it was told of.
  bool reached_by_plain_names() const { return plain_names_; }

  // The size when it was opened: the length that the answer announces.
  uint64_t size() const { return size_; }

  // The canonical path of the file that is open, every link resolved: where the bytes
  // that will be sent really live, whatever was swapped in on the way since. Fails
  // where the system does not name descriptors (no /proc) or the file was removed.
  [[nodiscard]] int canonical_path(std::string* out) const;

  // Reads up to `size` bytes at `offset`; *got is 0 at the end of the file.
  [[nodiscard]] int read_at(uint64_t offset, char* buf, size_t size, size_t* got) const;

  // Sends up to `size` bytes at `offset` to the socket without waiting and without
  // copying them through this process; *sent is how many the socket took. EAGAIN when
  // its buffer is full, ENODATA when the file ends before `offset` (it shrank).
  // SIGPIPE stays blocked on the calling thread from the first call on; one that a
  // call raises is taken away before it returns.
  [[nodiscard]] int send_to(const Socket& s, uint64_t offset, size_t size, size_t* sent) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  bool plain_names_ = false;
};
