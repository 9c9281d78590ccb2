// Requests against a running preview server over real loopback sockets, on a real
// project folder.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "preview/preview_server.h"
#include "support/fake_platform.h"
#include "support/loopback_http.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kOutside = "폴더 밖의 파일은 열 수 없습니다.";
constexpr const char* kWebOnly = "수업용 웹 파일만 열 수 있습니다.";
constexpr const char* kNotFound = "파일을 찾을 수 없습니다.";
constexpr const char* kGetOnly = "GET 요청만 사용할 수 있습니다.";
const std::string kOtherHost = "이 컴퓨터의 미리보기 주소로만 열 수 있습니다.";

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
    dir.symlink("../nothing.html", "project/gone.html");
    dir.symlink(dir.at("project/index.html"), "project/absolute.html");
    dir.symlink(".env", "project/notes.txt");
    dir.symlink(".git/config", "project/cfg.json");
    dir.symlink("node_modules", "project/modules");
    auto started = start_project_server(root, store, urls);
    ASSERT_TRUE(started) << started.error().message;
    port = started->port;
  }
  void TearDown() override { EXPECT_TRUE(stop_project_server(store)); }

  std::string host_line() const { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }
  // The request line as given (a CR LF is added when it has no line end of its own),
  // then this server's Host header and the end of the head.
  std::string with_host(std::string_view request_line) const {
    std::string r(request_line);
    if (!r.ends_with('\n')) r += "\r\n";
    return r + host_line() + "\r\n";
  }
  HttpReply get(std::string_view request_line) {
    return parse_reply(http_exchange(port, with_host(request_line)));
  }
};

TEST_F(PreviewRequest, RequestLines) {
  struct Case {
    std::string request;
    std::string status;
    std::string type;
    std::string body;
  } cases[] = {
      // Methods and the request line.
      {"GET / HTTP/1.1", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET /?v=2 HTTP/1.1", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET //index.html HTTP/1.1", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET\r\n", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET", "200 OK", kHtml, "<h1>home</h1>"},
      {"GET /style.css", "200 OK", "text/css; charset=utf-8", "body{}"},
      {"GET\t /app.js \t HTTP/1.0\n", "200 OK", "application/javascript; charset=utf-8", "let a;"},
      {"GET\xC2\xA0/data.json\xE3\x80\x80HTTP/1.1\r\n", "200 OK",
       "application/json; charset=utf-8", "{}"},
      {"get / HTTP/1.1", "405 Method Not Allowed", kText, kGetOnly},
      {"POST /index.html HTTP/1.1", "405 Method Not Allowed", kText, kGetOnly},
      {"\r\n", "405 Method Not Allowed", kText, kGetOnly},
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
      // What is not there is missing, before any way out of the folder counts.
      {"GET /gone.html", "404 Not Found", kText, kNotFound},
      {"GET /up/missing.html", "404 Not Found", kText, kNotFound},
      // A way out of the folder is refused even when it would come back inside, and an
      // absolute link target always leads out: no step of the walk leaves the root.
      {"GET /up/project/index.html", "403 Forbidden", kText, kOutside},
      {"GET /absolute.html", "403 Forbidden", kText, kOutside},
      // A link with a lesson name that leads to a hidden or build name is not served.
      {"GET /notes.txt", "403 Forbidden", kText, kWebOnly},
      {"GET /cfg.json", "403 Forbidden", kText, kWebOnly},
      {"GET /modules/a.js", "403 Forbidden", kText, kWebOnly},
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
  EXPECT_EQ(http_exchange(port, with_host("GET /style.css HTTP/1.1")),
            "HTTP/1.1 200 OK\r\n"
            "Content-Length: 6\r\n"
            "Content-Type: text/css; charset=utf-8\r\n"
            "Cache-Control: no-cache\r\n"
            "X-Content-Type-Options: nosniff\r\n"
            "Cross-Origin-Resource-Policy: same-origin\r\n"
            "Connection: close\r\n"
            "\r\n"
            "body{}");
  EXPECT_EQ(http_exchange(port, with_host("PUT / HTTP/1.1")),
            "HTTP/1.1 405 Method Not Allowed\r\n"
            "Content-Length: 41\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n"
            "Cache-Control: no-cache\r\n"
            "X-Content-Type-Options: nosniff\r\n"
            "Cross-Origin-Resource-Policy: same-origin\r\n"
            "Connection: close\r\n"
            "\r\n"
            "GET 요청만 사용할 수 있습니다.");
}

// Other sites' pages may not take any answer into themselves as a script or an image,
// a refusal no more than a file.
TEST_F(PreviewRequest, EveryAnswerIsForThisSiteAlone) {
  const std::string p = std::to_string(port);
  for (const std::string& request : {
           with_host("GET /app.js HTTP/1.1"),
           with_host("HEAD /pic.png HTTP/1.1"),
           with_host("GET /../x.html HTTP/1.1"),
           with_host("GET /.env HTTP/1.1"),
           with_host("GET /missing.html HTTP/1.1"),
           with_host("POST / HTTP/1.1"),
           "GET /app.js HTTP/1.1\r\nHost: attacker.example:" + p + "\r\n\r\n",
       }) {
    const HttpReply r = parse_reply(http_exchange(port, request));
    EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff") << request;
    EXPECT_EQ(r.header("Cross-Origin-Resource-Policy"), "same-origin") << request;
  }
}

// Only requests that name this server by one of its loopback names are answered: a
// page whose host name is made to resolve to 127.0.0.1 sends its own name.
TEST_F(PreviewRequest, HostMustNameThisServer) {
  const std::string p = std::to_string(port);
  const std::string other_port = std::to_string(port == 65535 ? 1 : port + 1);
  struct Case {
    std::string head;  // after the request line, up to the end of the head
    bool served;
  } cases[] = {
      {"Host: 127.0.0.1:" + p + "\r\n\r\n", true},
      {"Host: localhost:" + p + "\r\n\r\n", true},
      {"Host: [::1]:" + p + "\r\n\r\n", true},
      {"host:LocalHost:" + p + " \r\n\r\n", true},
      {"User-Agent: x\r\nHOST: \tlocalhost:" + p + "\r\nCookie: a=b\r\n\r\n", true},
      {"Host: localhost:" + p + "\n\n", true},
      {"Host: attacker.example:" + p + "\r\n\r\n", false},
      {"Host: localhost.:" + p + "\r\n\r\n", false},
      {"Host: 127.0.0.2:" + p + "\r\n\r\n", false},
      {"Host: localhost\r\n\r\n", false},
      {"Host: localhost:" + other_port + "\r\n\r\n", false},
      {"Host: localhost:0" + p + "\r\n\r\n", false},
      {"Host: localhost:" + p + "0\r\n\r\n", false},
      {"Host: user@localhost:" + p + "\r\n\r\n", false},
      {"Host : localhost:" + p + "\r\n\r\n", false},
      {"X-Forwarded-Host: localhost:" + p + "\r\n\r\n", false},
      {"\r\n", false},
      {"\r\nHost: localhost:" + p + "\r\n", false},  // after the head: a body
      {"Host: localhost:" + p + "\r\nHost: attacker.example\r\n\r\n", false},
      {"Host: localhost:" + p + "\r\nHost: localhost:" + p + "\r\n\r\n", false},
      // Cut by the one read: a value without its line end may be cut short.
      {"Host: localhost:" + p, false},
      // Beyond the one read.
      {"Cookie: " + std::string(5000, 'c') + "\r\nHost: localhost:" + p + "\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    for (const char* method : {"GET", "HEAD"}) {
      const std::string request = std::string(method) + " /style.css HTTP/1.1\r\n" + c.head;
      const HttpReply r = parse_reply(http_exchange(port, request));
      if (c.served) {
        EXPECT_EQ(r.status_line(), "HTTP/1.1 200 OK") << request;
        continue;
      }
      EXPECT_EQ(r.status_line(), "HTTP/1.1 403 Forbidden") << request;
      EXPECT_EQ(r.header("Content-Type"), kText) << request;
      EXPECT_EQ(r.header("Content-Length"), std::to_string(kOtherHost.size())) << request;
      EXPECT_EQ(r.body, std::string(method) == "GET" ? kOtherHost : "") << request;
    }
  }
  // Refused before any other check: no file is looked at, whatever the target.
  for (const char* line : {"GET /missing.html HTTP/1.1", "GET /.env HTTP/1.1", "GET /../x.html HTTP/1.1",
                           "POST / HTTP/1.1", "GET /out.html HTTP/1.1"}) {
    const HttpReply r = parse_reply(http_exchange(port, std::string(line) + "\r\nHost: evil.example:" + p + "\r\n\r\n"));
    EXPECT_EQ(r.status_line(), "HTTP/1.1 403 Forbidden") << line;
    EXPECT_EQ(r.body, kOtherHost) << line;
  }
}

TEST_F(PreviewRequest, HeadIsGetWithoutBody) {
  for (const char* target : {"/", "/pic.png", "/.env", "/../x.html", "/missing.html"}) {
    const std::string as_get = http_exchange(port, with_host(std::string("GET ") + target + " HTTP/1.1"));
    const std::string as_head = http_exchange(port, with_host(std::string("HEAD ") + target + " HTTP/1.1"));
    EXPECT_EQ(as_head, parse_reply(as_get).head + "\r\n\r\n") << target;
  }
}

TEST_F(PreviewRequest, LargeFileKeepsItsBytes) {
  std::string video(9 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < video.size(); ++i) video[i] = static_cast<char>(i * 131 + i / 4096);
  dir.write("project/clip.mp4", video);

  const HttpReply r = get("GET /clip.mp4 HTTP/1.1");
  EXPECT_EQ(r.status_line(), "HTTP/1.1 200 OK");
  EXPECT_EQ(r.header("Content-Type"), "video/mp4");
  EXPECT_EQ(r.header("Content-Length"), std::to_string(video.size()));
  EXPECT_TRUE(r.body == video) << "body of " << r.body.size() << " bytes differs";

  const HttpReply head = get("HEAD /clip.mp4 HTTP/1.1");
  EXPECT_EQ(head.head, r.head);
  EXPECT_EQ(head.body, "");
}

TEST_F(PreviewRequest, FileSavedBetweenRequestsIsServedFresh) {
  EXPECT_EQ(get("GET /style.css").body, "body{}");
  dir.write("project/style.css", "p{}");
  EXPECT_EQ(get("GET /style.css").body, "p{}");
}

TEST_F(PreviewRequest, OneAnswerPerConnection) {
  const std::string raw = http_exchange(port, with_host("GET /style.css HTTP/1.1") + with_host("GET /app.js HTTP/1.1"));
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

TEST_F(PreviewRequest, OnlyTheFirstReadCounts) {
  // The answer is made from the first read alone: the Host header that would have
  // followed the split request line is never looked at.
  LoopbackClient client(port);
  client.send("GET /style.css HTTP/1.1\r\n");
  const HttpReply r = parse_reply(client.read_all());
  EXPECT_EQ(r.status_line(), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(r.body, kOtherHost);
}

// Whether the server may close as soon as the answer is out: only when nothing more
// is on its way from the client, since a close with unread bytes sends a reset.
TEST(PreviewWholeRequest, OnlyABodilessHeadEndedWithinTheReadIsWhole) {
  struct Case {
    std::string request;
    bool whole;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", true},
      {"HEAD /x.png HTTP/1.1\r\nHost: a\r\n\r\n", true},
      {"GET / HTTP/1.1\nHost: a\n\n", true},
      {"GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", true},
      // What follows the head in the same read has been read already.
      {"GET / HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nHost: a\r\n", false},  // the head goes on past the read
      {"GET / HTTP/1.1", false},
      {"GET / HTTP/1.1\r\nContent-Length: 12\r\n\r\n", false},
      {"GET / HTTP/1.1\r\ncontent-length:\t5\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", false},
      {"POST / HTTP/1.1\r\n\r\n", false},
      {"PUT / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", false},
      {"get / HTTP/1.1\r\n\r\n", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_whole_request(c.request), c.whole) << c.request;
}

// File permissions do not stop root, so the server runs as an unprivileged user in a
// child of its own; whether it answered 500 comes back as the child's exit code.
TEST(PreviewRequestUnprivileged, UnreadableFileAnswers500) {
  TempDir dir;
  dir.write("index.html", "home");
  ASSERT_EQ(::chmod(dir.write("locked.html", "x").c_str(), 0), 0);
  const bool held = holds_unprivileged(dir.path(), [&] {
    if (::access(dir.at("locked.html").c_str(), R_OK) == 0) {
      fprintf(stderr, "the locked file is readable\n");
      return false;
    }
    ServerStore store;
    RecordingUrlOpener urls;
    auto started = start_project_server(dir.path(), store, urls);
    if (!started) {
      fprintf(stderr, "no server: %s\n", started.error().message.c_str());
      return false;
    }
    const HttpReply r =
        parse_reply(http_exchange(started->port, browser_request(started->port, "/locked.html")));
    (void)stop_project_server(store);
    const bool right = r.status_line() == "HTTP/1.1 500 Internal Server Error" &&
                       r.header("Content-Type") == kText && r.body == "파일을 읽을 수 없습니다.";
    if (!right) fprintf(stderr, "answered: %s\n%s\n", r.head.c_str(), r.body.c_str());
    return right;
  });
  EXPECT_TRUE(held);
}

}  // namespace
