// The hidden temporary files of saves that were killed are removed; a live save's is
// kept, and nothing else is ever touched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fs.h"
#include "listing_reply.h"
#include "project_listing.h"
#include "project_versions.h"
#include "support/temp_dir.h"

namespace {

// A save's temporary file as a process that was killed while it wrote leaves it: the
// process made and locked it, and died. The lock went with it.
void leave_killed_save(const std::string& path) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(fd, "half", 4) != 4) _exit(1);
    (void)!write(ready[1], "x", 1);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the saving child did not start";
  close(ready[0]);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
}

// A temporary file that a save still writes: open and locked by it.
struct LiveSave {
  explicit LiveSave(const std::string& path) : fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600)) {
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
  }
  ~LiveSave() { close(fd); }
  int fd;
};

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(e.path().lexically_relative(folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The entries that no sweep may remove, beside the leftovers: names that only look
// like a temporary's, and entries of the right name that are no regular file.
void make_bystanders(const TempDir& t, const std::string& in) {
  t.write(in + "index.html", "<p>kept</p>");
  t.write(in + "ovelin-save-abc", "no dot");
  t.write(in + ".ovelin-save-", "the prefix alone");
  t.write(in + ".ovelin-saveabc", "no dash");
  t.write(in + "notes.ovelin-save-abc", "prefix inside");
  t.mkdir(in + ".ovelin-save-folder");
  t.write(in + ".ovelin-save-folder/inner.txt", "a folder's file");
  t.symlink("index.html", in + ".ovelin-save-link");
  ASSERT_EQ(mkfifo(t.at(in + ".ovelin-save-pipe").c_str(), 0600), 0);
}

const std::vector<std::string> kBystanders = {
    ".ovelin-save-", ".ovelin-save-folder", ".ovelin-save-folder/inner.txt", ".ovelin-save-link",
    ".ovelin-save-pipe", ".ovelin-saveabc", "index.html", "notes.ovelin-save-abc", "ovelin-save-abc"};

std::vector<std::string> under(const std::string& prefix, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(prefix + n);
  return out;
}

TEST(SaveLeftovers, AFolderSweepRemovesOnlyWhatNoLiveSaveHolds) {
  TempDir t;
  make_bystanders(t, "");
  leave_killed_save(t.at(".ovelin-save-killed01"));
  leave_killed_save(t.at(".ovelin-save-killed02"));
  t.write("sub/.ovelin-save-below", "not this folder's");
  LiveSave live(t.at(".ovelin-save-writing"));

  EXPECT_EQ(fs::remove_save_leftovers(t.path()), 2u);

  std::vector<std::string> want = kBystanders;
  want.insert(want.end(), {".ovelin-save-writing", "sub", "sub/.ovelin-save-below"});
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(t.path()), want);
  EXPECT_EQ(read_text(t.at("index.html")), "<p>kept</p>");
  EXPECT_EQ(fs::remove_save_leftovers(t.at("missing")), 0u);
}

TEST(SaveLeftovers, OneEntryIsRemovedOnlyWhenItIsALeftover) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    int want;  // what remove_save_leftover_at gives
    bool gone;
  } cases[] = {
      {".ovelin-save-killed01", [](const TempDir& t) { leave_killed_save(t.at(".ovelin-save-killed01")); }, 0, true},
      {".ovelin-save-unlocked", [](const TempDir& t) { t.write(".ovelin-save-unlocked", "x"); }, 0, true},
      {".ovelin-save-pipe", [](const TempDir& t) { ASSERT_EQ(mkfifo(t.at(".ovelin-save-pipe").c_str(), 0600), 0); },
       EINVAL, false},
      {".ovelin-save-link",
       [](const TempDir& t) {
         t.write("target.html", "x");
         t.symlink("target.html", ".ovelin-save-link");
       },
       ELOOP, false},
      {"index.html", [](const TempDir& t) { t.write("index.html", "x"); }, EINVAL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    c.make(t);
    fs::Fd folder(open(t.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(fs::remove_save_leftover_at(folder, c.name), c.want);
    EXPECT_EQ(exists_no_follow(t.at(c.name)), !c.gone);
  }
  TempDir t;
  LiveSave live(t.at(".ovelin-save-writing"));
  fs::Fd folder(open(t.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_EQ(fs::remove_save_leftover_at(folder, ".ovelin-save-writing"), EWOULDBLOCK);
  EXPECT_TRUE(exists_no_follow(t.at(".ovelin-save-writing")));
}

// Opening a project lists it: the leftovers in the folders the listing walks go, in both
// forms of the listing; those of ignored folders, which no save ever writes into, stay,
// and asking only for the files' versions changes nothing on disk.
TEST(SaveLeftovers, OpeningAProjectRemovesItsLeftovers) {
  using Lister = std::function<std::string(const std::string&)>;
  struct Case {
    const char* name;
    Lister list;  // an error text, or "" on success
    bool removes;
  } cases[] = {
      {"the listing",
       [](const std::string& p) {
         auto r = list_project_files(p);
         return r ? std::string() : r.error().message;
       },
       true},
      {"the binary listing",
       [](const std::string& p) {
         auto r = list_project_binary(p);
         return r ? std::string() : r.error().message;
       },
       true},
      {"the versions alone",
       [](const std::string& p) {
         auto r = list_project_versions(p);
         return r ? std::string() : r.error().message;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    make_bystanders(t, "");
    make_bystanders(t, "css/");
    leave_killed_save(t.at(".ovelin-save-killed01"));
    leave_killed_save(t.at("css/.ovelin-save-killed02"));
    t.write("node_modules/.ovelin-save-other", "not ours to judge");
    LiveSave live(t.at("css/.ovelin-save-writing"));

    ASSERT_EQ(c.list(t.path()), "");

    std::vector<std::string> want = kBystanders;
    for (const auto& n : under("css/", kBystanders)) want.push_back(n);
    want.insert(want.end(), {"css", "css/.ovelin-save-writing", "node_modules", "node_modules/.ovelin-save-other"});
    if (!c.removes) want.insert(want.end(), {".ovelin-save-killed01", "css/.ovelin-save-killed02"});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(t.path()), want);
  }
}

// Saves and sweeps at the same time, as a second window's start or a project's opening
// meets a save: every save lands whole, and no temporary is left once they end.
TEST(SaveLeftovers, SavesGoOnWhileFoldersAreSwept) {
  TempDir t;
  fs::Fd folder(open(t.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string content(256 << 10, 's');
  std::atomic<bool> saving{true};
  std::thread sweeper([&] {
    while (saving) (void)fs::remove_save_leftovers(t.path());
  });
  int failures = 0;
  for (int i = 0; i < 200; ++i) {
    const std::string text = content + std::to_string(i);
    if (fs::replace_file_at(folder, "index.html", text) != 0) ++failures;
    if (fs::create_file_at(folder, "new" + std::to_string(i) + ".html", text) != 0) ++failures;
  }
  saving = false;
  sweeper.join();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(read_text(t.at("index.html")) == content + "199") << "the last save is not whole";
  for (const auto& name : names_in(t.path())) EXPECT_FALSE(fs::is_save_temporary_name(name)) << name;
}

}  // namespace
