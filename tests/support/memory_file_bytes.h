// The bytes of a memory file, read back for comparing; a file that cannot be read back
// fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "memory_file.h"

inline std::string bytes_of(const MemoryFile& file) {
  std::string bytes;
  if (int rc = file.read_all(&bytes); rc != 0) ADD_FAILURE() << "memory file unreadable: error " << rc;
  return bytes;
}
