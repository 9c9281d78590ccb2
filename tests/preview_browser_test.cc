// Opening addresses in the browser: which addresses open_project_url lets through, and
// how the real opener hands them to `xdg-open`. A recording `xdg-open` is put first on
// PATH, so no real browser is ever started.
#include "preview/preview_browser.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "preview/preview_url_opener.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kLocalOnly = "오벨린 스쿨이 연 localhost 주소만 열 수 있습니다.";

TEST(OpenProjectUrl, AcceptsOnlyLoopbackHttpWithAPort) {
  const char* accepted[] = {
      "http://localhost:5173/index.html",
      "http://127.0.0.1:8080/",
      "http://localhost:65535",
      "http://localhost:0080/a",
      "http://localhost:1/x?y#z",
      "http://127.0.0.1:00000000000000000000001/",
  };
  for (const char* url : accepted) {
    RecordingUrlOpener urls;
    EXPECT_TRUE(open_project_url(urls, url)) << url;
    EXPECT_EQ(urls.opened, std::vector<std::string>{url}) << url;
  }
  const char* refused[] = {
      "https://localhost:8080/", "HTTP://localhost:8080/", "http://LOCALHOST:8080/",
      "http://localhost/",       "http://localhost:/",     "http://localhost:0/",
      "http://localhost:65536/", "http://localhost:80ab/", "http://[::1]:8080/",
      "http://localhost2:8080/", "",                       "http://localhost:8080?x=1",
      "http://127.0.0.2:8080/",  "http://localhost:99999999999999999999/",
      " http://localhost:8080/", "http://localhost:-1/",
  };
  for (const char* url : refused) {
    RecordingUrlOpener urls;
    auto r = open_project_url(urls, url);
    ASSERT_FALSE(r) << url;
    EXPECT_EQ(r.error().message, kLocalOnly) << url;
    EXPECT_TRUE(urls.opened.empty()) << url;
  }
}

struct FailingUrlOpener : UrlOpener {
  Status open_url(const std::string&) override { return CommandError{"Permission denied (os error 13)"}; }
};

TEST(OpenInBrowser, LaunchFailureNamesTheCause) {
  FailingUrlOpener urls;
  auto r = open_project_url(urls, "http://localhost:8080/");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "브라우저를 열 수 없습니다: Permission denied (os error 13)");
}

// `xdg-open` replaced by a script that writes its argument count and arguments, one per
// line, to a file; the file appears whole once the script has run.
struct XdgOpen : ::testing::Test {
  TempDir dir;
  std::string saved_path = ::getenv("PATH") ? ::getenv("PATH") : "";
  std::string record = dir.at("record");

  void SetUp() override {
    const std::string bin = dir.mkdir("bin");
    const std::string script = dir.write(
        "bin/xdg-open", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + record +
                            ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", saved_path.c_str(), 1); }

  // What the opener was started with, once it has run (bounded wait).
  std::string recorded() {
    for (int i = 0; i < 500 && !exists_no_follow(record); ++i) std::this_thread::sleep_for(10ms);
    std::string text = read_text(record);
    ::unlink(record.c_str());
    return text;
  }
};

// Children of this process that have ended and were never waited for.
int zombie_children() {
  int count = 0;
  DIR* d = ::opendir("/proc");
  while (dirent* e = d ? ::readdir(d) : nullptr) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: the name may hold blanks, so read after the last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state;
    int ppid;
    if (rest >> state >> ppid && state == 'Z' && ppid == ::getpid()) ++count;
  }
  if (d) ::closedir(d);
  return count;
}

TEST_F(XdgOpen, GetsTheUrlAsItsOneArgument) {
  XdgUrlOpener opener;
  const std::string marker = dir.at("touched");
  const std::string odd = "http://localhost:8080/a b\"c'd;$(touch " + marker + ")`touch " + marker +
                          "`&x=<y>|*";
  for (const std::string& url : {std::string("http://localhost:5173/index.html"), odd}) {
    ASSERT_TRUE(open_project_url(opener, url)) << url;
    EXPECT_EQ(recorded(), "1\n" + url + "\n");
  }
  EXPECT_FALSE(exists_no_follow(marker));
}

TEST_F(XdgOpen, FinishedOpenerIsReaped) {
  XdgUrlOpener opener;
  ASSERT_TRUE(opener.open_url("http://localhost:1/"));
  recorded();
  int zombies = 1;
  for (int i = 0; i < 300 && (zombies = zombie_children()) > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(zombies, 0);
}

TEST_F(XdgOpen, MissingOpenerIsALaunchFailure) {
  ::setenv("PATH", dir.mkdir("empty").c_str(), 1);
  XdgUrlOpener opener;
  auto r = open_project_url(opener, "http://127.0.0.1:8080/");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "브라우저를 열 수 없습니다: No such file or directory (os error 2)");
}

TEST_F(XdgOpen, UrlWithNulIsRefusedRatherThanCut) {
  XdgUrlOpener opener;
  auto r = opener.open_url(std::string("http://localhost:1/a\0b", 22));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "Invalid argument (os error 22)");
}

}  // namespace
