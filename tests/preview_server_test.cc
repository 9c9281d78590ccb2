// Starting and stopping the preview server, and how it copes with clients that hold
// connections without sending or without reading. Real loopback sockets and folders.
#include "preview/preview_server.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "preview/preview_url_opener.h"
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
  ProjectServerInfo start(const std::string& folder, const PreviewLimits& limits = {}) {
    auto started = start_project_server(folder, store, urls, limits);
    EXPECT_TRUE(started) << started.error().message;
    return started ? started.value() : ProjectServerInfo{};
  }
  std::string body_at(uint16_t port, std::string_view target = "/") {
    return parse_reply(http_exchange(port, browser_request(port, target))).body;
  }
};

// Limits small enough that a test sees each of them act within milliseconds.
PreviewLimits quick_limits() {
  PreviewLimits l;
  l.poll_interval = 5ms;
  l.idle = 200ms;
  l.stall = 200ms;
  l.linger = 200ms;
  return l;
}

// Bytes that differ from one position to the next, so that a piece lost or repeated
// on the way shows.
std::string patterned(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i * 131 + i / 4096);
  return s;
}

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

// The folder at the project's path is looked at on every request: one put in its place
// while the server runs is served, and a link put there that leads out is not
// followed, however the files below it are named.
TEST_F(PreviewServer, FolderReplacedWhileServingIsJudgedAnew) {
  const std::string folder = project("a", "first");
  dir.write("elsewhere/index.html", "SECRET");
  const ProjectServerInfo info = start(folder);
  ASSERT_EQ(body_at(info.port), "first");

  ASSERT_EQ(::rename(folder.c_str(), dir.at("a-old").c_str()), 0);
  dir.write("a/index.html", "second");
  EXPECT_EQ(body_at(info.port), "second");

  ASSERT_EQ(::rename(folder.c_str(), dir.at("a-second").c_str()), 0);
  dir.symlink(dir.at("elsewhere"), "a");
  const HttpReply r = parse_reply(http_exchange(info.port, browser_request(info.port, "/")));
  EXPECT_EQ(r.status_line(), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(r.body, "폴더 밖의 파일은 열 수 없습니다.");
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

TEST_F(PreviewServer, ProjectInsideAHiddenFolderIsServed) {
  // The hidden-name rule looks at the names below the root, never at the root's own.
  const ProjectServerInfo info = start(project(".school/node_modules/a", "inside"));
  EXPECT_EQ(body_at(info.port), "inside");
}

TEST_F(PreviewServer, IdleConnectionsDoNotDelayARealRequest) {
  const ProjectServerInfo info = start(project("a", "real"));
  std::vector<std::unique_ptr<LoopbackClient>> idle;
  for (int i = 0; i < 5; ++i) idle.push_back(std::make_unique<LoopbackClient>(info.port));
  LoopbackClient client(info.port);
  client.send(browser_request(info.port, "/"));
  // Well inside the idle limit: a server stuck on an idle connection answers only after it.
  EXPECT_EQ(parse_reply(client.read_all(3s)).body, "real");
  for (auto& c : idle) EXPECT_FALSE(c->closed_by_server(0ms));
}

TEST_F(PreviewServer, FullSetClosesTheOldestWaitingFirst) {
  PreviewLimits limits;
  limits.capacity = 4;
  const ProjectServerInfo info = start(project("a", "real"), limits);
  std::vector<std::unique_ptr<LoopbackClient>> idle;
  for (int i = 0; i < 7; ++i) {
    idle.push_back(std::make_unique<LoopbackClient>(info.port));
    ASSERT_TRUE(idle.back()->connected());
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(idle[i]->closed_by_server(3s)) << i;
  EXPECT_EQ(body_at(info.port), "real");
  // The real request took one more place: the fourth oldest went too, the rest wait.
  EXPECT_TRUE(idle[3]->closed_by_server(3s));
  for (size_t i = 4; i < 7; ++i) EXPECT_FALSE(idle[i]->closed_by_server(0ms)) << i;
}

TEST_F(PreviewServer, SilentConnectionIsClosedAfterTheIdleLimit) {
  const ProjectServerInfo info = start(project("a"), quick_limits());
  LoopbackClient silent(info.port);
  ASSERT_TRUE(silent.connected());
  EXPECT_TRUE(silent.closed_by_server(5s));
  EXPECT_EQ(silent.read_all(0ms), "");
}

// A request larger than the one read (a browser with big cookies for localhost, which
// other local pages can set): what the read left is read and dropped while the answer
// goes out and after it, so that closing sends no reset that would cut the answer or
// the request short.
TEST_F(PreviewServer, RequestLargerThanTheReadGetsTheWholeAnswer) {
  const std::string folder = project("a", "abc");
  const std::string video = patterned(3 << 20);
  dir.write("a/clip.mp4", video);
  const ProjectServerInfo info = start(folder);
  const std::string cookies = "Cookie: " + std::string(16 << 10, 'c') + "\r\n";
  const std::string huge_cookies = "Cookie: " + std::string(4 << 20, 'c') + "\r\n";
  struct Case {
    std::string name;
    std::string request;
    std::string status;
    std::string body;
  } cases[] = {
      {"video, 16 KB of cookies", browser_request(info.port, "/clip.mp4", "GET", cookies),
       "HTTP/1.1 200 OK", video},
      // The client is still sending when the answer is all written.
      {"small page, 4 MB of cookies", browser_request(info.port, "/", "GET", huge_cookies),
       "HTTP/1.1 200 OK", "abc"},
      {"refused upload", browser_request(info.port, "/", "POST", "Content-Length: 4194304\r\n") +
                             std::string(4 << 20, 'b'),
       "HTTP/1.1 405 Method Not Allowed", "GET 요청만 사용할 수 있습니다."},
      // A GET is answered before its body has come; the body is still read.
      {"page with a body", browser_request(info.port, "/", "GET", "Content-Length: 4194304\r\n") +
                               std::string(4 << 20, 'b'),
       "HTTP/1.1 200 OK", "abc"},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 3; ++round) {
      // As most clients do: the whole request first, then the answer. A reset while the
      // request still goes out fails the exchange, whatever had arrived of the answer.
      LoopbackClient client(info.port);
      EXPECT_TRUE(client.send(c.request)) << c.name;
      const HttpReply r = parse_reply(client.read_all());
      EXPECT_EQ(r.status_line(), c.status) << c.name;
      EXPECT_EQ(r.header("Content-Length"), std::to_string(c.body.size())) << c.name;
      EXPECT_TRUE(r.body == c.body) << c.name << ": " << r.body.size() << " of " << c.body.size()
                                    << " bytes, or other bytes";
    }
  }
}

TEST_F(PreviewServer, LingeringAfterTheAnswerIsBounded) {
  const ProjectServerInfo info = start(project("a", "abc"), quick_limits());
  LoopbackClient client(info.port);
  client.send(browser_request(info.port, "/"));
  std::string got;
  while (got.find("abc") == std::string::npos && client.read_some(&got, 4096, 5s) > 0) {
  }
  EXPECT_EQ(parse_reply(got).body, "abc");
  // A client that neither closes nor stops sending is closed after the linger limit.
  bool closed = false;
  for (int i = 0; i < 500 && !closed; ++i) {
    client.send("more");
    closed = client.closed_by_server(10ms);
  }
  EXPECT_TRUE(closed);
}

// A slow but steady reader of a video: each wait for room is short, though all of them
// together last longer than the limit. Only waiting without progress counts, and what
// the reader takes is progress even while the socket's buffer, grown large by then, has
// not yet freed enough room for poll to call it writable: with the sanitizers beside a
// full test run such a reader was seen to go a whole limit without that.
TEST_F(PreviewServer, SteadyReaderGetsTheWholeFile) {
  const std::string folder = project("a");
  const std::string video = patterned(16 << 20);
  dir.write("a/clip.mp4", video);
  PreviewLimits limits = quick_limits();
  // Long enough that a loaded machine's pauses of the reading thread do not
  // count as a stalled reader (1 s was seen to be too short with the sanitizers
  // beside a full test run); the reading below, 256 pieces 10 ms apart, takes
  // well over it.
  limits.stall = 2s;
  const ProjectServerInfo info = start(folder, limits);

  LoopbackClient reader(info.port, 32 << 10);
  reader.send(browser_request(info.port, "/clip.mp4"));
  std::string got;
  const auto started = std::chrono::steady_clock::now();
  while (reader.read_some(&got, 64 << 10, 5s) > 0) std::this_thread::sleep_for(10ms);
  const auto took = std::chrono::steady_clock::now() - started;
  const HttpReply r = parse_reply(got);
  EXPECT_TRUE(r.body == video) << r.body.size() << " of " << video.size() << " bytes, or other bytes";
  // Otherwise the test did not show what it is about: the reading outlasted the limit.
  EXPECT_GT(took, limits.stall);
}

TEST_F(PreviewServer, AnswerWithoutProgressIsGivenUp) {
  const std::string folder = project("a");
  // Sparse: far more than the socket buffers hold, without writing it out.
  ASSERT_EQ(::truncate(dir.write("a/big.webm").c_str(), 256 << 20), 0);
  const ProjectServerInfo info = start(folder, quick_limits());

  LoopbackClient stuck(info.port, 32 << 10);
  stuck.send(browser_request(info.port, "/big.webm"));
  std::string got;
  ASSERT_GT(stuck.read_some(&got, 4096, 5s), 0u);
  // Far past the 200 ms limit, so that a loaded machine (the sanitizers beside a full
  // run once took over 5 s here) does not fail it; a server that never gives up still does.
  EXPECT_TRUE(stuck.closed_by_server(20s));
}

// A file that shrinks while it is sent has nothing more to give: the answer ends there,
// short of its announced length, which the browser sees as a broken transfer, rather
// than staying open as if the reader had stopped.
TEST_F(PreviewServer, AFileThatShrinksWhileSentEndsItsAnswer) {
  const std::string folder = project("a");
  const std::string clip = dir.write("a/clip.webm");
  ASSERT_EQ(::truncate(clip.c_str(), 64 << 20), 0);
  PreviewLimits limits = quick_limits();
  limits.stall = std::chrono::hours(1);
  const ProjectServerInfo info = start(folder, limits);

  LoopbackClient reader(info.port, 32 << 10);
  reader.send(browser_request(info.port, "/clip.webm"));
  std::string got;
  ASSERT_GT(reader.read_some(&got, 4096, 5s), 0u);
  ASSERT_EQ(::truncate(clip.c_str(), 4096), 0);
  // Far below the hour the server would wait for a reader that stopped.
  EXPECT_TRUE(reader.closed_by_server(60s));
}

// Readers that go away in the middle of a file: the file is handed to the socket by
// the kernel, which would signal the whole program when the peer has gone; each such
// answer must end alone. A reader that first says it sends no more and then resets is
// the way that signals.
TEST_F(PreviewServer, ReadersGoneMidFileEndOnlyTheirAnswers) {
  const std::string folder = project("a", "page");
  ASSERT_EQ(::truncate(dir.write("a/big.webm").c_str(), 64 << 20), 0);
  const ProjectServerInfo info = start(folder, quick_limits());
  for (bool says_done_first : {false, true}) {
    for (int i = 0; i < 20; ++i) {
      auto gone = std::make_unique<LoopbackClient>(info.port, 32 << 10);
      gone->send(browser_request(info.port, "/big.webm"));
      if (says_done_first) gone->shut_write();
      std::string got;
      ASSERT_GT(gone->read_some(&got, 4096, 5s), 0u);
      gone.reset();  // closed with unread bytes: a reset
    }
    EXPECT_EQ(body_at(info.port), "page") << says_done_first;
  }
}

// While one client holds an answer without reading it, the others are answered at
// once, not after the limit without progress has given that one up.
TEST_F(PreviewServer, OtherRequestsAreAnsweredWhileOneAnswerWaits) {
  const std::string folder = project("a", "page");
  dir.write("a/style.css", "p{}");
  ASSERT_EQ(::truncate(dir.write("a/big.webm").c_str(), 256 << 20), 0);
  PreviewLimits limits;
  limits.stall = std::chrono::hours(1);
  const ProjectServerInfo info = start(folder, limits);

  LoopbackClient stuck(info.port, 32 << 10);
  stuck.send(browser_request(info.port, "/big.webm"));
  std::string got;
  ASSERT_GT(stuck.read_some(&got, 4096, 5s), 0u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(body_at(info.port), "page");
    EXPECT_EQ(body_at(info.port, "/style.css"), "p{}");
  }
  EXPECT_FALSE(stuck.closed_by_server(0ms));
}

// When every place holds an answer that its reader has stopped taking, a new request is
// answered at once all the same: the answer whose reader has taken nothing for the
// longest is given up to make room, not left to hold the place until its limit.
TEST_F(PreviewServer, FullSetOfStalledAnswersGivesUpOneForANewRequest) {
  const std::string folder = project("a", "page");
  ASSERT_EQ(::truncate(dir.write("a/big.webm").c_str(), 256 << 20), 0);
  PreviewLimits limits;
  limits.capacity = 2;
  limits.stall = std::chrono::hours(1);
  const ProjectServerInfo info = start(folder, limits);

  std::vector<std::unique_ptr<LoopbackClient>> stuck;
  for (int i = 0; i < 2; ++i) {
    stuck.push_back(std::make_unique<LoopbackClient>(info.port, 32 << 10));
    stuck.back()->send(browser_request(info.port, "/big.webm"));
    std::string got;
    ASSERT_GT(stuck.back()->read_some(&got, 4096, 5s), 0u);
  }
  for (int i = 0; i < 3; ++i) {
    LoopbackClient next(info.port);
    next.send(browser_request(info.port, "/"));
    EXPECT_EQ(parse_reply(next.read_all(30s)).body, "page") << i;
  }
  // One stalled answer went for the first newcomer (which one depends on which reader
  // took bytes last); the newcomers after it took the place of the one before, answered
  // and gone, and the other stalled answer stays.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  int gone = -1;
  while (gone < 0 && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < 2 && gone < 0; ++i)
      if (stuck[static_cast<size_t>(i)]->closed_by_server(1ms)) gone = i;
  }
  ASSERT_GE(gone, 0) << "no stalled answer was given up";
  EXPECT_FALSE(stuck[static_cast<size_t>(1 - gone)]->closed_by_server(0ms));
}

// Out of descriptors: the connection that arrives meanwhile waits in the backlog, and
// the server takes it once a descriptor is free, instead of ending for good.
TEST_F(PreviewServer, RunningOutOfDescriptorsIsWaitedOut) {
  const ProjectServerInfo info = start(project("a", "still here"), quick_limits());
  LoopbackClient client(info.port, LoopbackClient::Later{});  // its descriptor stays

  // Servers of earlier tests close their descriptors as their threads end; one freed
  // after the filling below would let this server take the connection too early.
  for (int i = 0; i < 500 && own_listening_ports() != std::vector<uint16_t>{info.port}; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  std::vector<int> fillers;
  struct Release {  // even when an assertion ends the test early
    std::vector<int>& fds;
    const struct rlimit& limit;
    void now() {
      for (int fd : fds) ::close(fd);
      fds.clear();
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~Release() { now(); }
  } release{fillers, saved};
  {
    // A low limit, so that filling it takes a few hundred descriptors, not millions.
    struct rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int fd; (fd = ::dup(0)) >= 0;) fillers.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
  }
  ASSERT_TRUE(client.connect());
  client.send(browser_request(info.port, "/"));
  // The server tries and fails to take the connection many times meanwhile; a server
  // that gave up would have closed its listener, resetting the waiting connection.
  EXPECT_FALSE(client.closed_by_server(300ms));
  release.now();
  EXPECT_EQ(parse_reply(client.read_all(5s)).body, "still here");
  EXPECT_EQ(body_at(info.port), "still here");
}

}  // namespace
