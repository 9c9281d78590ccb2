#include "fs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string read_by_stream(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size a file gives before it is read is only where reading starts: these files
// say 0 and hold more, as a file another program appends to holds more than it said.
TEST(ReadFile, ReadsToTheEndWhateverSizeTheFileGave) {
  for (const char* path : {"/proc/self/cmdline", "/proc/self/environ"}) {
    SCOPED_TRACE(path);
    std::string got = "replaced by the content";
    ASSERT_EQ(fs::read_file(path, &got), 0);
    const std::string want = read_by_stream(path);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(got, want);
  }
}

}  // namespace
