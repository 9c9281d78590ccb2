#include "project_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "file_size_signal.h"
#include "fs_confined.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

TEST(WriteProjectFile, CreatesReplacesAndEmpties) {
  TempDir t;
  ASSERT_TRUE(write_project_file(t.path(), "index.html", "<h1>첫 페이지</h1>\r\n"));
  EXPECT_EQ(read_text(t.at("index.html")), "<h1>첫 페이지</h1>\r\n");
  ASSERT_TRUE(write_project_file(t.path(), "index.html", "짧게"));
  EXPECT_EQ(read_text(t.at("index.html")), "짧게");
  ASSERT_TRUE(write_project_file(t.path(), "index.html", ""));
  EXPECT_EQ(read_text(t.at("index.html")), "");
  ASSERT_TRUE(write_project_file(t.path(), "a/b/c/page.html", "x"));
  EXPECT_EQ(read_text(t.at("a/b/c/page.html")), "x");
  // No temporary file is left behind.
  size_t count = 0;
  for (auto& e : std::filesystem::directory_iterator(t.path())) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 2u);  // index.html and a/
}

TEST(WriteProjectFile, KeepsPermissionsOfAnExistingFile) {
  TempDir t;
  t.write("page.html", "old");
  std::filesystem::permissions(t.at("page.html"), std::filesystem::perms(0640));
  ASSERT_TRUE(write_project_file(t.path(), "page.html", "new"));
  EXPECT_EQ(std::filesystem::status(t.at("page.html")).permissions(), std::filesystem::perms(0640));
}

TEST(WriteProjectFile, Failures) {
  TempDir t;
  t.mkdir("x.html");
  t.write("index.html", "keep");
  struct Case {
    const char* file;
    std::string want;
  } cases[] = {
      {"x.html", "파일을 저장할 수 없습니다: Is a directory (os error 21)"},
      {"index.html/sub.html", "폴더를 만들 수 없습니다: File exists (os error 17)"},
      {"notes.docx", "수업용 웹 파일만 만들거나 저장할 수 있습니다."},
      {".env", "수업용 웹 파일만 만들거나 저장할 수 있습니다."},
      {"node_modules/a.js", "수업용 웹 파일만 만들거나 저장할 수 있습니다."},
  };
  for (const auto& c : cases) {
    auto st = write_project_file(t.path(), c.file, "new");
    ASSERT_FALSE(st) << c.file;
    EXPECT_EQ(st.error().message, c.want) << c.file;
  }
  EXPECT_FALSE(exists_no_follow(t.at("node_modules")));
  EXPECT_EQ(read_text(t.at("index.html")), "keep");
}

// A save that fails part-way (here: the file-size limit) must keep the old content, and
// with the program's own signal setting the write fails instead of ending the process.
TEST(WriteProjectFile, FailedSaveKeepsTheOldContent) {
  TempDir t;
  const std::string old_content(1000, 'o');
  t.write("index.html", old_content);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ignore_file_size_signal();
    struct rlimit lim = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    auto st = write_project_file(t.path(), "index.html", std::string(100000, 'n'));
    bool right = !st && st.error().message == "파일을 저장할 수 없습니다: File too large (os error 27)";
    _exit(right ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "wrong message";
  EXPECT_EQ(read_text(t.at("index.html")), old_content);
  size_t count = 0;
  for (auto& e : std::filesystem::directory_iterator(t.path())) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 1u) << "temporary file left behind";
}

// The causes of a failed save that the page turns into the pupil's words: the message
// keeps the system's code, and no temporary file stays in the folder. A full disk and a
// read-only file system cannot be made here without mounting one.
TEST(WriteProjectFile, FailedSavesNameTheirCause) {
  {
    TempDir t;
    const std::string project = t.mkdir("project");
    ASSERT_TRUE(write_project_file(project, "index.html", "old"));
    std::filesystem::remove_all(project);  // the folder moved or removed while open
    auto st = write_project_file(project, "index.html", "new");
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().message, "프로젝트 폴더를 찾을 수 없습니다.");
  }
  {
    TempDir t;
    const std::string project = t.mkdir("project");
    t.write("project/index.html", "old");
    ASSERT_EQ(chmod(project.c_str(), 0555), 0);
    const bool held = holds_unprivileged(t.path(), [&] {
      auto st = write_project_file(project, "index.html", "new");
      const std::string got = st ? "" : st.error().message;
      if (got != "파일을 저장할 수 없습니다: Permission denied (os error 13)") {
        fprintf(stderr, "gave \"%s\"\n", got.c_str());
        return false;
      }
      return true;
    });
    EXPECT_TRUE(held);
    EXPECT_EQ(read_text(t.at("project/index.html")), "old");
    size_t count = 0;
    for (auto& e : std::filesystem::directory_iterator(project)) {
      (void)e;
      ++count;
    }
    EXPECT_EQ(count, 1u) << "temporary file left behind";
  }
}

TEST(WriteProjectFile, HugeContent) {
  TempDir t;
  const std::string big(100 << 20, 'x');
  ASSERT_TRUE(write_project_file(t.path(), "big.txt", big));
  EXPECT_EQ(std::filesystem::file_size(t.at("big.txt")), big.size());
}

TEST(DeleteProjectFile, RemovesOnlyFilesAndKeepsFolders) {
  TempDir t;
  t.write("pages/a.html");
  t.mkdir("folder.html");
  ASSERT_TRUE(delete_project_file(t.path(), "pages/a.html"));
  EXPECT_FALSE(exists_no_follow(t.at("pages/a.html")));
  EXPECT_TRUE(exists_no_follow(t.at("pages")));
  for (const char* file : {"pages/a.html", "folder.html", "missing.css"}) {
    auto st = delete_project_file(t.path(), file);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().message, "삭제할 파일을 찾을 수 없습니다.");
  }
  EXPECT_TRUE(exists_no_follow(t.at("folder.html")));
}

TEST(RenameProjectFile, MovesIntoNewFolders) {
  TempDir t;
  t.write("a.html", "A");
  ASSERT_TRUE(rename_project_file(t.path(), "a.html", "b.html"));
  ASSERT_TRUE(rename_project_file(t.path(), "b.html", "pages/deep/a.txt"));
  EXPECT_EQ(read_text(t.at("pages/deep/a.txt")), "A");
  ASSERT_TRUE(rename_project_file(t.path(), "pages/deep/a.txt", "c.html"));
  EXPECT_TRUE(exists_no_follow(t.at("pages/deep")));  // emptied folders stay
}

TEST(RenameProjectFile, Refusals) {
  TempDir t;
  t.write("a.html", "A");
  t.write("taken.html", "T");
  t.mkdir("dir.html");
  struct Case {
    const char* from;
    const char* to;
    std::string want;
  } cases[] = {
      {"a.html", "a.html", "이미 같은 이름의 파일이 있습니다."},
      {"a.html", "taken.html", "이미 같은 이름의 파일이 있습니다."},
      {"a.html", "dir.html", "이미 같은 이름의 파일이 있습니다."},
      {"missing.html", "taken.html", "이름을 바꿀 파일을 찾을 수 없습니다."},
      {"dir.html", "new.html", "이름을 바꿀 파일을 찾을 수 없습니다."},
      {"a.html", "a.docx", "수업용 웹 파일만 만들거나 저장할 수 있습니다."},
      {"../a.html", "x.docx", "프로젝트 폴더 밖의 파일은 사용할 수 없습니다."},  // old path first
      {"a.html", "taken.html/x.html", "폴더를 만들 수 없습니다: File exists (os error 17)"},
  };
  for (const auto& c : cases) {
    auto st = rename_project_file(t.path(), c.from, c.to);
    ASSERT_FALSE(st) << c.from << " -> " << c.to;
    EXPECT_EQ(st.error().message, c.want) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(read_text(t.at("a.html")), "A");
  EXPECT_EQ(read_text(t.at("taken.html")), "T");
}

}  // namespace

// Swaps the project folder `sub` for a link to a folder outside the project and back,
// as fast as it can, while the commands run: a command that checks a path and then uses
// it by name would follow the link outside between the two.
class FolderSwapper {
 public:
  FolderSwapper(const std::string& folder, const std::string& link) : thread_([=, this] {
    while (!stop_) {
      if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) {
        ++swaps_;
      }
    }
  }) {}
  ~FolderSwapper() { stop(); }
  // Stops swapping; returns how many swaps were made.
  long stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return swaps_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> swaps_{0};
  std::thread thread_;
};

// Each entry of the outside folder with its content.
std::map<std::string, std::string> contents_of(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    out[e.path().string()] = e.is_regular_file() ? read_text(e.path().string()) : "(folder)";
  }
  return out;
}

// Rounds of one write, one rename there and back, one delete and its re-creation, with
// the outside folder checked after each round; the number of rounds that changed it.
int escapes_while_swapping(int rounds) {
  TempDir t;
  const std::string project = t.mkdir("project");
  t.write("project/sub/r.html", "inside r");
  t.write("project/sub/d.html", "inside d");
  t.write("outside/r.html", "outside r");
  t.write("outside/d.html", "outside d");
  t.symlink(t.at("outside"), "project/swap");
  const auto untouched = contents_of(t.at("outside"));

  int escapes = 0;
  {
    FolderSwapper swapper(t.at("project/sub"), t.at("project/swap"));
    for (int round = 0; round < rounds; ++round) {
      (void)write_project_file(project, "sub/w.html", "written");
      (void)write_project_file(project, "sub/new/w.html", "written");
      if (rename_project_file(project, "sub/r.html", "sub/r2.html")) {
        (void)rename_project_file(project, "sub/r2.html", "sub/r.html");
      }
      (void)delete_project_file(project, "sub/d.html");
      (void)write_project_file(project, "sub/d.html", "inside d");
      if (contents_of(t.at("outside")) != untouched) {
        ++escapes;
        std::filesystem::remove_all(t.at("outside"));
        t.write("outside/r.html", "outside r");
        t.write("outside/d.html", "outside d");
      }
    }
    EXPECT_GT(swapper.stop(), 0) << "the folder was never swapped";
  }
  return escapes;
}

TEST(ProjectFileCommands, ASwappedFolderNeverCarriesACommandOutside) {
  // A command that uses a checked path by name escapes within a few dozen rounds.
  constexpr int kRounds = 300;
  for (bool step_walk : {false, true}) {
    fs::use_step_walk_only(step_walk);
    EXPECT_EQ(escapes_while_swapping(kRounds), 0)
        << "rounds of " << kRounds << " in which a command changed the outside folder"
        << (step_walk ? ", walking one name at a time" : "");
  }
  fs::use_step_walk_only(false);
}
