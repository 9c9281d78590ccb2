// Starting and stopping the preview server, and how it copes with clients that hold
// connections without sending or without reading. Real loopback sockets and folders.
#include "preview_server.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "preview_url_opener.h"
#include "support/fake_platform.h"
#include "support/loopback_http.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kNoIndex = "선택한 폴더 안에 index.html 파일이 없습니다.";

struct PreviewServer : ::testing::Test {
  TempDir dir;
  ServerStore store;
  RecordingUrlOpener urls;

  void TearDown() override { EXPECT_TRUE(stop_project_server(store)); }

  std::string project(std::string_view name, std::string_view index = "home") {
    dir.write(std::string(name) + "/index.html", index);
    return dir.at(name);
  }
  ProjectServerInfo start(const std::string& folder) {
    auto started = start_project_server(folder, store, urls);
    EXPECT_TRUE(started) << started.error().message;
    return started ? started.value() : ProjectServerInfo{};
  }
  std::string body_at(uint16_t port) { return parse_reply(http_exchange(port, "GET / HTTP/1.1\r\n\r\n")).body; }
};

TEST_F(PreviewServer, StartServesTheFolderAndOpensTheBrowser) {
  const ProjectServerInfo info = start(project("우리 반 홈페이지", "<p>hi</p>"));
  ASSERT_NE(info.port, 0);
  EXPECT_EQ(info.url, "http://localhost:" + std::to_string(info.port) + "/index.html");
  EXPECT_EQ(info.folder_name, "우리 반 홈페이지");
  EXPECT_EQ(urls.opened, std::vector<std::string>{info.url});
  EXPECT_EQ(body_at(info.port), "<p>hi</p>");
}

TEST_F(PreviewServer, FolderNameThatIsNotUtf8GetsTheDefaultName) {
  const ProjectServerInfo info = start(project("bad\xff\xfe"));
  EXPECT_EQ(info.folder_name, "프로젝트 폴더");
}

TEST_F(PreviewServer, FailedStartLeavesTheRunningServerAlone) {
  const ProjectServerInfo running = start(project("a", "first"));
  dir.mkdir("empty");
  dir.mkdir("index-folder/index.html");
  dir.write("index-link/real.html", "x");
  dir.symlink("real.html", "index-link/index.html");
  const std::string file = dir.write("plain.html", "x");

  struct Case {
    std::string folder;
    std::string error;
  } cases[] = {
      {dir.at("empty"), kNoIndex},
      {dir.at("index-folder"), kNoIndex},
      {dir.at("missing"), "프로젝트 폴더를 찾을 수 없습니다."},
      {file, "프로젝트 폴더를 찾을 수 없습니다."},
      {"", "프로젝트 폴더를 찾을 수 없습니다."},
  };
  for (const auto& c : cases) {
    auto r = start_project_server(c.folder, store, urls);
    ASSERT_FALSE(r) << c.folder;
    EXPECT_EQ(r.error().message, c.error) << c.folder;
  }
  EXPECT_EQ(urls.opened.size(), 1u);
  EXPECT_EQ(body_at(running.port), "first");

  // An index.html that is a link to a file counts as the start page.
  const ProjectServerInfo linked = start(dir.at("index-link"));
  EXPECT_EQ(body_at(linked.port), "x");
}

TEST_F(PreviewServer, SecondStartStopsTheFirst) {
  const std::string a = project("a", "first");
  const ProjectServerInfo first = start(a);
  const ProjectServerInfo again = start(a);
  const ProjectServerInfo other = start(project("b", "second"));

  EXPECT_NE(first.port, again.port);
  EXPECT_NE(again.port, other.port);
  EXPECT_TRUE(stops_accepting(first.port));
  EXPECT_TRUE(stops_accepting(again.port));
  EXPECT_EQ(other.url, "http://localhost:" + std::to_string(other.port) + "/index.html");
  EXPECT_EQ(body_at(other.port), "second");
  EXPECT_EQ(urls.opened.back(), other.url);
}

TEST_F(PreviewServer, StopWithoutServerSucceeds) {
  EXPECT_TRUE(stop_project_server(store));
  const ProjectServerInfo info = start(project("a"));
  EXPECT_TRUE(stop_project_server(store));
  EXPECT_TRUE(stops_accepting(info.port));
  EXPECT_TRUE(stop_project_server(store));
}

TEST_F(PreviewServer, StopIsSeenWhileIdleConnectionsWait) {
  const ProjectServerInfo info = start(project("a"));
  LoopbackClient idle(info.port);
  ASSERT_TRUE(idle.connected());
  EXPECT_TRUE(stop_project_server(store));
  EXPECT_TRUE(stops_accepting(info.port, 2s));
  // The waiting connection went with the server, unanswered.
  EXPECT_TRUE(idle.closed_by_server(2s));
}

// A recording `xdg-open` put first on PATH stands in for the desktop's one; with an
// empty folder first on PATH there is none.
struct PathOverride {
  std::string saved = ::getenv("PATH") ? ::getenv("PATH") : "";
  explicit PathOverride(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }
  ~PathOverride() { ::setenv("PATH", saved.c_str(), 1); }
};

TEST_F(PreviewServer, FailedBrowserLaunchKeepsTheServerRegistered) {
  const std::string folder = project("a", "served anyway");
  PathOverride no_opener(dir.mkdir("no-programs"));
  XdgUrlOpener opener;
  const std::vector<uint16_t> before = own_listening_ports();

  auto r = start_project_server(folder, store, opener);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "브라우저를 열 수 없습니다: No such file or directory (os error 2)");

  std::vector<uint16_t> added;
  for (uint16_t p : own_listening_ports()) {
    if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
  }
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(body_at(added[0]), "served anyway");
  EXPECT_TRUE(stop_project_server(store));
  EXPECT_TRUE(stops_accepting(added[0]));
}

TEST_F(PreviewServer, IdleConnectionsDoNotDelayARealRequest) {
  const ProjectServerInfo info = start(project("a", "real"));
  std::vector<std::unique_ptr<LoopbackClient>> idle;
  for (int i = 0; i < 5; ++i) idle.push_back(std::make_unique<LoopbackClient>(info.port));
  LoopbackClient client(info.port);
  client.send("GET / HTTP/1.1\r\n\r\n");
  // Well inside the idle limit: a server stuck on an idle connection answers only after it.
  EXPECT_EQ(parse_reply(client.read_all(3s)).body, "real");
  for (auto& c : idle) EXPECT_FALSE(c->closed_by_server(0ms));
}

TEST_F(PreviewServer, FullPendingSetClosesTheOldestFirst) {
  const ProjectServerInfo info = start(project("a", "real"));
  std::vector<std::unique_ptr<LoopbackClient>> idle;
  for (int i = 0; i < 70; ++i) {
    idle.push_back(std::make_unique<LoopbackClient>(info.port));
    ASSERT_TRUE(idle.back()->connected());
  }
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(idle[i]->closed_by_server(3s)) << i;
  EXPECT_EQ(body_at(info.port), "real");
  // The real request took one more place: the seventh oldest went too, the rest wait.
  for (int i = 7; i < 70; ++i) EXPECT_FALSE(idle[i]->closed_by_server(0ms)) << i;
}

TEST_F(PreviewServer, SilentConnectionIsClosedAfterTheIdleLimit) {
  const ProjectServerInfo info = start(project("a"));
  LoopbackClient silent(info.port);
  ASSERT_TRUE(silent.connected());
  EXPECT_FALSE(silent.closed_by_server(8s));
  EXPECT_TRUE(silent.closed_by_server(4s));
  EXPECT_EQ(silent.read_all(0ms), "");
}

TEST_F(PreviewServer, ClientThatDoesNotReadIsGivenUp) {
  const std::string folder = project("a", "after");
  // Sparse: far more than the socket buffers hold, without writing it out.
  ASSERT_EQ(::truncate(dir.write("a/big.webm").c_str(), 256 << 20), 0);
  const ProjectServerInfo info = start(folder);

  LoopbackClient stuck(info.port);
  stuck.send("GET /big.webm HTTP/1.1\r\n\r\n");
  LoopbackClient next(info.port);
  next.send("GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(parse_reply(next.read_all(20s)).body, "after");
}

}  // namespace
