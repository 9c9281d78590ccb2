// The confined walk on a real folder, in one call (openat2) and one name at a time:
// both ways must give the same answers.
#include "fs_confined.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "support/temp_dir.h"

namespace {

struct ConfinedWalk : ::testing::TestWithParam<bool> {
  TempDir t;
  fs::Fd root;

  void SetUp() override {
    // Set before open_root, so that the root and every open_below in the test take the chosen
    // walk: false allows the one-call walk and true forces the name-at-a-time walk. TearDown sets
    // it back to false for later suites.
    fs::use_step_walk_only(GetParam());
    t.write("outside.html", "OUTSIDE");
    t.write("p/index.html", "index");
    t.write("p/sub/page.html", "page");
    // The links inside p cover each case a walk must judge: a sibling, a folder, up yet still
    // inside, out through "..", an absolute path, the parent, itself, and nothing.
    t.symlink("index.html", "p/alias.html");
    t.symlink("sub", "p/lib");
    t.symlink("../index.html", "p/sub/up.html");
    t.symlink("../outside.html", "p/out.html");
    t.symlink(t.at("p/index.html"), "p/absolute.html");
    t.symlink("..", "p/parent");
    t.symlink("loop.html", "p/loop.html");
    t.symlink("missing.html", "p/dangling.html");
    // The root is p, not the temporary folder, so outside.html lies just above it and any path
    // that reaches it must end in EXDEV.
    ASSERT_EQ(fs::open_root(t.at("p"), &root), 0);
  }
  void TearDown() override { fs::use_step_walk_only(false); }

  // The content of the file reached, or the name of the error.
  std::string read(std::string_view rel, fs::Links links) {
    fs::Fd fd;
    // open_below returns the errno value itself; strerrorname_np turns it into a name such as
    // ENOENT, so the cases compare plain text.
    if (int rc = fs::open_below(root, rel, links, O_RDONLY, &fd); rc != 0) {
      return std::string("error ") + strerrorname_np(rc);
    }
    // Every file here holds at most seven bytes, so one read of 64 gets all of it.
    char buf[64];
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    return n < 0 ? "read failed" : std::string(buf, static_cast<size_t>(n));
  }
};

TEST_P(ConfinedWalk, OpensFilesBelowTheRoot) {
  struct Case {
    const char* rel;
    std::string refused;  // under Links::Refuse
    std::string inside;   // under Links::StayInside
  } cases[] = {
      {"index.html", "index", "index"},
      {"sub/page.html", "page", "page"},
      {"sub/../index.html", "index", "index"},
      {"missing.html", "error ENOENT", "error ENOENT"},
      {"index.html/x.html", "error ENOTDIR", "error ENOTDIR"},
      {"../outside.html", "error EXDEV", "error EXDEV"},
      {"sub/../../outside.html", "error EXDEV", "error EXDEV"},
      // Links: refused outright, or followed while every step stays below the root.
      {"alias.html", "error ELOOP", "index"},
      {"lib/page.html", "error ELOOP", "page"},
      {"sub/up.html", "error ELOOP", "index"},
      {"out.html", "error ELOOP", "error EXDEV"},
      {"absolute.html", "error ELOOP", "error EXDEV"},
      {"parent/p/index.html", "error ELOOP", "error EXDEV"},
      {"loop.html", "error ELOOP", "error ELOOP"},
      {"dangling.html", "error ELOOP", "error ENOENT"},
  };
  for (const auto& c : cases) {
    // Under Refuse, any link ends the walk with ELOOP, a dangling one too. Under StayInside, a
    // link is followed unless it leads above the root (EXDEV) or loops.
    EXPECT_EQ(read(c.rel, fs::Links::Refuse), c.refused) << c.rel;
    EXPECT_EQ(read(c.rel, fs::Links::StayInside), c.inside) << c.rel;
  }
}

TEST_P(ConfinedWalk, OpensAndMakesFolders) {
  struct Case {
    const char* rel;
    bool make;
    int want;
  } cases[] = {
      {"", false, 0},
      {"sub", false, 0},
      {"new/deeper", false, ENOENT},
      {"new/deeper", true, 0},
      {"index.html", false, ENOTDIR},
      {"index.html/x", true, EEXIST},
      {"lib", false, ELOOP},
      {"lib/made", true, ELOOP},
      {"parent/made", true, ELOOP},
  };
  // The cases share one folder and run in order: "new/deeper" fails until the case with make
  // creates it.
  for (const auto& c : cases) {
    fs::Fd folder;
    EXPECT_EQ(fs::open_folder_below(root, c.rel, c.make, &folder), c.want) << c.rel;
  }
  EXPECT_TRUE(exists_no_follow(t.at("p/new/deeper")));
  // p/sub/made would exist had a make followed lib, and made at the top had it followed parent.
  EXPECT_FALSE(exists_no_follow(t.at("p/sub/made")));
  EXPECT_FALSE(exists_no_follow(t.at("made")));
}

INSTANTIATE_TEST_SUITE_P(BothWays, ConfinedWalk, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "StepByStep" : "OneCall"; });

}  // namespace
