// Feeds arbitrary bytes to the preview server as one request: the Host check, the
// request line handling, the mapping of the target into the project folder, and the
// whole answer over a socket pair. Each input is tried as it is and with this server's
// Host header put after its first line, so that the mapping is reached whatever Host
// the input holds. Beyond crashes, leaks and undefined behaviour it stops on any
// answer that is not a well-formed one of ours, and on any byte served from outside
// the project folder or from a hidden or non-lesson file.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "path_components.h"
#include "preview/preview_connection.h"
#include "preview/preview_host.h"
#include "preview/preview_request.h"
#include "project_rules.h"

namespace {

namespace stdfs = std::filesystem;

// Every file that must never be served holds this text.
constexpr std::string_view kSecret = "NEVER-SERVED";

// The port that requests must name; nothing listens on it.
constexpr uint16_t kPort = 8123;
constexpr std::string_view kOwnHost = "Host: 127.0.0.1:8123\r\n";

std::string g_base;  // the temporary folder around the project
PreviewSite g_site;  // the project folder, canonical, and kPort

void put_file(const std::string& rel, std::string_view content) {
  const stdfs::path p = stdfs::path(g_base) / rel;
  stdfs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

void make_link(const std::string& target, const std::string& rel) {
  stdfs::create_symlink(target, stdfs::path(g_base) / rel);
}

void remove_base() {
  std::error_code ec;
  stdfs::remove_all(g_base, ec);
}

[[noreturn]] void fail(const char* what, std::string_view input) {
  fprintf(stderr, "invariant broken: %s\ninput: %.*s\n", what, static_cast<int>(input.size()),
          input.data());
  abort();
}

bool is_status_line(std::string_view reply) {
  for (std::string_view s : {"HTTP/1.1 200 OK\r\n", "HTTP/1.1 403 Forbidden\r\n",
                             "HTTP/1.1 404 Not Found\r\n", "HTTP/1.1 405 Method Not Allowed\r\n",
                             "HTTP/1.1 500 Internal Server Error\r\n"}) {
    if (reply.substr(0, s.size()) == s) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/ovelin-fuzz-XXXXXX";
  if (!mkdtemp(tmpl)) abort();
  g_base = stdfs::canonical(tmpl).string();
  atexit(remove_base);
  put_file("outside.html", kSecret);
  put_file("project-sibling/index.html", kSecret);
  put_file("project/index.html", "<h1>home</h1>");
  put_file("project/lesson/index.html", "lesson");
  put_file("project/style.css", "body{}");
  put_file("project/A.html", "A");
  put_file("project/a+b.html", "plus");
  put_file("project/한글.html", "korean");
  put_file("project/sub/page.js", "let a;");
  put_file("project/secret", kSecret);
  put_file("project/notes.docx", kSecret);
  put_file("project/.env", kSecret);
  put_file("project/.git/config", kSecret);
  put_file("project/node_modules/a.js", kSecret);
  put_file("project/dist/app.js", kSecret);
  stdfs::create_directories(stdfs::path(g_base) / "project/folder.html");
  make_link("index.html", "project/alias.txt");
  make_link("../outside.html", "project/out.html");
  make_link("../project-sibling", "project/sibling");
  make_link("..", "project/up");
  make_link(".env", "project/notes.txt");
  make_link(".git/config", "project/cfg.json");
  make_link("node_modules", "project/modules");
  const std::string root = stdfs::canonical(stdfs::path(g_base) / "project").string();
  // With the root's id, as the server holds it, so the short way for plain names below
  // the root is fuzzed too; a name through a link still takes the whole walk.
  g_site = {root, kPort, folder_id(root)};
  return 0;
}

namespace {

void check_request(std::string_view input) {
  const std::string& root = g_site.root;

  // The decision from the text alone.
  const RequestTarget target = parse_request_target(input);
  if (target.kind == RequestTarget::Kind::File) {
    if (!is_plain_path(target.path)) fail("a file target that is not a plain path", input);
    if (is_ignored_path(target.path) || !is_allowed_web_file(target.path)) {
      fail("a file target with a hidden name or no lesson extension", input);
    }
  }

  // The decision against the folder: a served file lies strictly below the root, and
  // only a request naming this server is served.
  const PreviewAnswer answer = map_preview_request(input, g_site);
  if (answer.status == 200) {
    if (!is_own_host(input.substr(0, REQUEST_BUFFER_SIZE), kPort)) {
      fail("a file served to a request for another host", input);
    }
    if (answer.file.compare(0, root.size() + 1, root + "/") != 0) {
      fail("a served file outside the project folder", input);
    }
    if (answer.file.find('\0') != std::string::npos) fail("a served path with a NUL byte", input);
    if (is_ignored_path(answer.file.substr(root.size() + 1))) fail("a hidden file served", input);
  }

  // The whole answer as a client sees it. A request larger than one read is cut, as
  // the server's one read would cut it.
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) abort();
  const size_t sent = input.size() < REQUEST_BUFFER_SIZE ? input.size() : REQUEST_BUFFER_SIZE;
  if (sent > 0 && write(fds[1], input.data(), sent) != static_cast<ssize_t>(sent)) abort();
  shutdown(fds[1], SHUT_WR);
  handle_preview_connection(Socket(fds[0]), g_site);
  std::string reply;
  char buf[65536];
  for (ssize_t n; (n = read(fds[1], buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
  close(fds[1]);

  if (sent == 0) {
    if (!reply.empty()) fail("an answer to a connection that sent nothing", input);
    return;
  }
  if (!is_status_line(reply)) fail("an answer without one of our status lines", input);
  if (reply.find("\r\nConnection: close\r\n\r\n") == std::string::npos) {
    fail("an answer whose head does not end as ours do", input);
  }
  if (reply.find(kSecret) != std::string::npos) fail("a file served that must never be", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_request(input);
  // The same with this server's Host header after the first line.
  const size_t lf = input.find('\n');
  std::string with_host(input.substr(0, lf == std::string_view::npos ? input.size() : lf));
  with_host += "\r\n";
  with_host += kOwnHost;
  if (lf != std::string_view::npos) with_host += input.substr(lf + 1);
  check_request(with_host);
  return 0;
}
