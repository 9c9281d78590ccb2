// The file that the preview server opens for an answer, and how it is judged: by the
// place of the open descriptor, whatever is renamed over its path after it was opened.
// Real folders and links.
#include "preview/preview_file.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "preview/preview_request.h"
#include "support/temp_dir.h"

namespace {

TEST(ServedFile, JudgedByTheOpenedFileAfterASwap) {
  struct Case {
    std::string name;
    std::string opened_link;  // what page.html links to when it is opened, or "": a file
    std::string moved_aside;  // where the opened entry goes before the swap, or ""
    std::string swapped_in;   // what is renamed over page.html once it is open
    std::string place;        // where the opened file is expected to lie
    uint16_t status;
  } cases[] = {
      // The opened file is moved away and a link to a file outside takes its name: the
      // file sent is still the one inside, not the one the path leads to now.
      {"inside file, link out swapped in", "", "project/kept.html", "link-out", "project/kept.html",
       200},
      // The opened path was a link to a hidden file; a plain page takes its name: what
      // would be sent is still the hidden file, which the path no longer shows.
      {"link to a hidden file, page swapped in", ".env", "", "project/decoy.html", "project/.env",
       403},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("outside.html", "OUTSIDE");
    dir.write("project/.env", "SECRET");
    dir.write("project/decoy.html", "decoy");
    dir.symlink("outside.html", "link-out");
    if (c.opened_link.empty()) {
      dir.write("project/page.html", "inside");
    } else {
      dir.symlink(c.opened_link, "project/page.html");
    }
    const std::string root = dir.at("project");
    const std::string full = dir.at("project/page.html");
    ServedFile file;
    const int opened = file.open_below(root, "page.html");
    ASSERT_EQ(opened, 0) << c.name;
    if (!c.moved_aside.empty()) {
      ASSERT_EQ(::rename(full.c_str(), dir.at(c.moved_aside).c_str()), 0);
    }
    ASSERT_EQ(::rename(dir.at(c.swapped_in).c_str(), full.c_str()), 0);

    std::string place;
    ASSERT_EQ(file.canonical_path(&place), 0) << c.name;
    EXPECT_EQ(place, dir.at(c.place)) << c.name;
    const PreviewAnswer answer = judge_opened_file(std::move(file), opened, full, root, false);
    EXPECT_EQ(answer.status, c.status) << c.name;
  }
}

TEST(ServedFile, OnlyRegularFilesOpen) {
  TempDir dir;
  dir.mkdir("folder.html");
  ASSERT_EQ(::mkfifo(dir.at("pipe.html").c_str(), 0644), 0);
  ServedFile file;
  EXPECT_EQ(file.open_below(dir.path(), "folder.html"), EISDIR);
  // A pipe would hang the server on its open or its read.
  EXPECT_EQ(file.open_below(dir.path(), "pipe.html"), EINVAL);
  EXPECT_EQ(file.open_below(dir.path(), "missing.html"), ENOENT);
  EXPECT_EQ(file.open_below(dir.path(), std::string("a\0b.html", 8)), EINVAL);
  EXPECT_FALSE(file.is_open());
}

}  // namespace
