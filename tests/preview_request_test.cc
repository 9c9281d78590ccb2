// Requests against a running preview server over real loopback sockets, on a real
// project folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "preview_server.h"
#include "support/fake_platform.h"
#include "support/loopback_http.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kOutside = "폴더 밖의 파일은 열 수 없습니다.";
constexpr const char* kWebOnly = "수업용 웹 파일만 열 수 있습니다.";
constexpr const char* kNotFound = "파일을 찾을 수 없습니다.";
constexpr const char* kGetOnly = "GET 요청만 사용할 수 있습니다.";

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

struct PreviewRequest : ::testing::Test {
  TempDir dir;
  std::string root;
  ServerStore store;
  RecordingUrlOpener urls;
  uint16_t port = 0;

  void SetUp() override {
    root = dir.mkdir("project");
    dir.write("outside.html", "OUTSIDE");
    dir.write("project/index.html", "<h1>home</h1>");
    dir.write("project/lesson/index.html", "lesson home");
    dir.write("project/style.css", "body{}");
    dir.write("project/app.js", "let a;");
    dir.write("project/data.json", "{}");
    dir.write("project/notes.md", "# 노트");
    dir.write("project/icon.svg", "<svg/>");
    dir.write("project/font.woff2", "wOF2");
    dir.write("project/pic.png", kPng);
    dir.write("project/A.html", "capital A");
    dir.write("project/%zz.html", "percent zz");
    dir.write("project/50%.html", "fifty");
    dir.write("project/a+b.html", "plus");
    dir.write("project/한글.html", "korean");
    dir.write("project/sub/page.html", "sub page");
    dir.write("project/src/app.js", "pupil code");
    dir.write("project/Upper.HTML", "upper ext");
    dir.write("project/secret", "NO EXTENSION");
    dir.write("project/.env", "HIDDEN");
    dir.write("project/.git/config", "HIDDEN");
    dir.write("project/node_modules/a.js", "HIDDEN");
    dir.write("project/app.exe", "HIDDEN");
    dir.mkdir("project/folder.html");
    dir.symlink("index.html", "project/alias.txt");
    dir.symlink("../outside.html", "project/out.html");
    dir.symlink("..", "project/up");
    dir.symlink(dir.at("project/index.html"), "project/absolute.html");
    auto started = start_project_server(root, store, urls);
    ASSERT_TRUE(started) << started.error().message;
    port = started->port;
  }
  void TearDown() override { EXPECT_TRUE(stop_project_server(store)); }

  HttpReply get(std::string_view request) { return parse_reply(http_exchange(port, request)); }
};

TEST_F(PreviewRequest, RequestLines) {
  struct Case {
    std::string request;
    std::string status;
    std::string type;
    std::string body;
  } cases[] = {
      // Methods and the request line.
      {"GET / HTTP/1.1\r\n\r\n", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET /?v=2 HTTP/1.1\r\n\r\n", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET //index.html HTTP/1.1\r\n\r\n", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET\r\n\r\n", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET /style.css", "200 OK", "text/css; charset=utf-8", "body{}"},
      {"GET\t /app.js \t HTTP/1.0\n", "200 OK", "application/javascript; charset=utf-8", "let a;"},
      {"GET\xC2\xA0/data.json\xE3\x80\x80HTTP/1.1\r\n", "200 OK",
       "application/json; charset=utf-8", "{}"},
      {"get / HTTP/1.1\r\n\r\n", "405 Method Not Allowed", kText, kGetOnly},
      {"POST /index.html HTTP/1.1\r\n\r\n", "405 Method Not Allowed", kText, kGetOnly},
      {"\r\n\r\n", "405 Method Not Allowed", kText, kGetOnly},
      {"OPTIONS /../x.html HTTP/1.1\r\n", "405 Method Not Allowed", kText, kGetOnly},
      // Folders and start pages.
      {"GET /lesson/ HTTP/1.1\r\n", "200 OK", kHtml, "lesson home"},
      {"GET /lesson HTTP/1.1\r\n", "403 Forbidden", kText, kWebOnly},
      {"GET /folder.html HTTP/1.1\r\n", "404 Not Found", kText, kNotFound},
      {"GET /missing.html HTTP/1.1\r\n", "404 Not Found", kText, kNotFound},
      // Types.
      {"GET /notes.md", "200 OK", "text/markdown; charset=utf-8", "# 노트"},
      {"GET /icon.svg", "200 OK", "image/svg+xml", "<svg/>"},
      {"GET /font.woff2", "200 OK", "font/woff2", "wOF2"},
      {"GET /pic.png", "200 OK", "image/png", kPng},
      {"GET /Upper.HTML", "200 OK", kHtml, "upper ext"},
      {"GET /sub\\page.html", "200 OK", kHtml, "sub page"},
      {"GET /src/app.js", "200 OK", "application/javascript; charset=utf-8", "pupil code"},
      // Percent-decoding: once, bytes, "+" kept, broken escapes copied.
      {"GET /%41.html", "200 OK", kHtml, "capital A"},
      {"GET /%zz.html", "200 OK", kHtml, "percent zz"},
      {"GET /50%.html", "200 OK", kHtml, "fifty"},
      {"GET /a+b.html", "200 OK", kHtml, "plus"},
      {"GET /%ED%95%9C%EA%B8%80.html", "200 OK", kHtml, "korean"},
      {"GET /sub%2Fpage.html", "200 OK", kHtml, "sub page"},
      {"GET /%2541.html", "404 Not Found", kText, kNotFound},
      // Leaving the folder.
      {"GET /../x.html", "403 Forbidden", kText, kOutside},
      {"GET /%2E%2E/outside.html", "403 Forbidden", kText, kOutside},
      {"GET /a/../../outside.html", "403 Forbidden", kText, kOutside},
      {"GET /%2Findex.html", "403 Forbidden", kText, kOutside},
      {"GET /\\index.html", "403 Forbidden", kText, kOutside},
      {"GET /C:/index.html", "403 Forbidden", kText, kOutside},
      {"GET /./index.html", "403 Forbidden", kText, kOutside},
      // Hidden, build and non-lesson names.
      {"GET /.env", "403 Forbidden", kText, kWebOnly},
      {"GET /.git/config", "403 Forbidden", kText, kWebOnly},
      {"GET /node_modules/a.js", "403 Forbidden", kText, kWebOnly},
      {"GET /NODE_MODULES/a.js", "403 Forbidden", kText, kWebOnly},
      {"GET /app.exe", "403 Forbidden", kText, kWebOnly},
      {"GET /secret", "403 Forbidden", kText, kWebOnly},
      // A NUL byte must not cut the name short of the checked extension.
      {"GET /secret%00.html", "404 Not Found", kText, kNotFound},
      // Links: served when they end inside, typed by their target.
      {"GET /alias.txt", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET /out.html", "403 Forbidden", kText, kOutside},
      {"GET /up/outside.html", "403 Forbidden", kText, kOutside},
      // A way out of the folder is refused even when it would come back inside, and an
      // absolute link target always leads out: no step of the walk leaves the root.
      {"GET /up/project/index.html", "403 Forbidden", kText, kOutside},
      {"GET /absolute.html", "403 Forbidden", kText, kOutside},
  };
  for (const auto& c : cases) {
    const HttpReply r = get(c.request);
    EXPECT_EQ(r.status_line(), "HTTP/1.1 " + c.status) << c.request;
    EXPECT_EQ(r.header("Content-Type"), c.type) << c.request;
    EXPECT_EQ(r.header("Content-Length"), std::to_string(c.body.size())) << c.request;
    EXPECT_EQ(r.body, c.body) << c.request;
  }
}

TEST_F(PreviewRequest, AnswerBytesAreExact) {
  EXPECT_EQ(http_exchange(port, "GET /style.css HTTP/1.1\r\nHost: x\r\n\r\n"),
            "HTTP/1.1 200 OK\r\n"
            "Content-Length: 6\r\n"
            "Content-Type: text/css; charset=utf-8\r\n"
            "Cache-Control: no-cache\r\n"
            "Connection: close\r\n"
            "\r\n"
            "body{}");
  EXPECT_EQ(http_exchange(port, "PUT / HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 405 Method Not Allowed\r\n"
            "Content-Length: 41\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n"
            "Cache-Control: no-cache\r\n"
            "Connection: close\r\n"
            "\r\n"
            "GET 요청만 사용할 수 있습니다.");
}

TEST_F(PreviewRequest, HeadIsGetWithoutBody) {
  for (const char* target : {"/", "/pic.png", "/.env", "/../x.html", "/missing.html"}) {
    const std::string as_get = http_exchange(port, std::string("GET ") + target + " HTTP/1.1\r\n\r\n");
    const std::string as_head = http_exchange(port, std::string("HEAD ") + target + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(as_head, parse_reply(as_get).head + "\r\n\r\n") << target;
  }
}

TEST_F(PreviewRequest, LargeFileKeepsItsBytes) {
  std::string video(9 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < video.size(); ++i) video[i] = static_cast<char>(i * 131 + i / 4096);
  dir.write("project/clip.mp4", video);

  const HttpReply r = get("GET /clip.mp4 HTTP/1.1\r\n\r\n");
  EXPECT_EQ(r.status_line(), "HTTP/1.1 200 OK");
  EXPECT_EQ(r.header("Content-Type"), "video/mp4");
  EXPECT_EQ(r.header("Content-Length"), std::to_string(video.size()));
  EXPECT_TRUE(r.body == video) << "body of " << r.body.size() << " bytes differs";

  const HttpReply head = get("HEAD /clip.mp4 HTTP/1.1\r\n\r\n");
  EXPECT_EQ(head.head, r.head);
  EXPECT_EQ(head.body, "");
}

TEST_F(PreviewRequest, FileSavedBetweenRequestsIsServedFresh) {
  EXPECT_EQ(get("GET /style.css").body, "body{}");
  dir.write("project/style.css", "p{}");
  EXPECT_EQ(get("GET /style.css").body, "p{}");
}

TEST_F(PreviewRequest, UnreadableFileAnswers500) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not stop root";
  ::chmod(dir.write("project/locked.html", "x").c_str(), 0);
  const HttpReply r = get("GET /locked.html HTTP/1.1\r\n\r\n");
  EXPECT_EQ(r.status_line(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(r.body, "파일을 읽을 수 없습니다.");
}

TEST_F(PreviewRequest, OneAnswerPerConnection) {
  const std::string raw = http_exchange(port, "GET /style.css HTTP/1.1\r\n\r\nGET /app.js HTTP/1.1\r\n\r\n");
  EXPECT_EQ(parse_reply(raw).body, "body{}");
}

TEST_F(PreviewRequest, ConnectionClosedWithoutRequestGetsNoAnswer) {
  {
    LoopbackClient silent(port);
    ASSERT_TRUE(silent.connected());
  }
  LoopbackClient half_closed(port);
  ASSERT_TRUE(half_closed.connected());
  half_closed.shut_write();
  EXPECT_EQ(half_closed.read_all(), "");
  EXPECT_EQ(get("GET /style.css").body, "body{}");
}

TEST_F(PreviewRequest, RequestLineCutAtTheReadIsUsedAsFarAsItCame) {
  // Only the first read counts: the rest of a split request line is never looked at.
  LoopbackClient client(port);
  client.send("GET /style.c");
  const HttpReply r = parse_reply(client.read_all());
  EXPECT_EQ(r.status_line(), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(r.body, kWebOnly);
}

}  // namespace
