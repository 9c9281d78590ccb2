// A reply written once into an anonymous file in memory and then sealed, so that another
// process (the page's web process) can map the very same pages, trusting that they will
// neither change nor shrink under it. The listing reply is built straight into one: each
// project file is copied in by the kernel, from the file's pages into the memory file's,
// with no buffer of ours in between and no page of ours to fault in.
//
// Threading: one thread at a time per object; nothing shared.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "fs.h"

class MemoryFile {
 public:
  MemoryFile() = default;
  MemoryFile(MemoryFile&&) noexcept = default;
  MemoryFile& operator=(MemoryFile&&) noexcept = default;

  // An empty file that can be sealed. The name is only shown in /proc/<pid>/fd.
  [[nodiscard]] static int create(const char* name, MemoryFile* out);

  // Writes at the end, or over bytes already written (offset + bytes within size()).
  // Both fail with EPERM once the file is sealed.
  [[nodiscard]] int append(std::string_view bytes);
  [[nodiscard]] int write_at(size_t offset, std::string_view bytes);

  // Appends everything from the open file's current position to its end, which may come
  // before or after the size it had a moment ago when another program changes it.
  // *copied is what was appended.
  [[nodiscard]] int append_file(const fs::Fd& file, size_t* copied);

  // No more writes, no growing, no shrinking, and no seal taken back: from now on the
  // bytes are what every mapping of the file sees.
  [[nodiscard]] int seal();

  // The whole content, read back (for answers that need the bytes themselves).
  [[nodiscard]] int read_all(std::string* out) const;

  size_t size() const { return size_; }
  bool sealed() const { return sealed_; }
  const fs::Fd& fd() const { return fd_; }

 private:
  fs::Fd fd_;
  size_t size_ = 0;
  bool sealed_ = false;
};

// The seals a sealed MemoryFile carries; a mapping is safe only with all of them. Against
// writes it takes the seal of future writes: the plain write seal first waits for the
// kernel's own passing references to the file's fresh pages to go, and gives up (EBUSY)
// when one lingers, on a quiet machine too. Nobody ever maps the file writable, so no
// write can come either way.
inline constexpr int kMemoryFileSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE;
