/*
 * Each LoopbackClient owns one TCP socket to 127.0.0.1. Every wait polls against a deadline
 * through remaining_ms, so no read lasts past its limit. The free functions build browser-style
 * requests, split replies at the empty line and check whether a port still accepts connections.
 * They also scan this process's own descriptors for listening IPv4 sockets.
 */
#include "loopback_http.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll treats a negative timeout as waiting forever; once the deadline has
// passed, poll only checks and returns at once.
int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}
}  // namespace

// This only creates the socket; if that fails, fd_ stays -1, and connect() then returns false.
LoopbackClient::LoopbackClient(uint16_t port, Later) : port_(port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// The receive buffer is set before connecting, as the header requires; a socket that failed to
// open skips both steps and stays unconnected.
LoopbackClient::LoopbackClient(uint16_t port, int receive_buffer) : LoopbackClient(port, Later{}) {
  if (fd_ < 0) return;
  if (receive_buffer > 0) {
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  }
  connect();
}

bool LoopbackClient::connect() {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port_);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the socket is closed and fd_ becomes -1, so connected() is false and any later call
  // to connect() also fails.
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return false;
}

LoopbackClient::~LoopbackClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool LoopbackClient::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a connection the server has closed into an EPIPE error instead
    // of a SIGPIPE that would end the test process.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // send may take only part of the bytes; the rest is sent on the next pass.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void LoopbackClient::shut_write() { ::shutdown(fd_, SHUT_WR); }

std::string LoopbackClient::read_all(std::chrono::milliseconds limit) {
  std::string out;
  const auto deadline = Clock::now() + limit;
  char buf[65536];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    // A timeout (0) or a poll error returns whatever has arrived so far.
    if (ready <= 0) return out;
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    // recv gives 0 when the server has closed the connection, which is the normal end of a
    // read_all.
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
  }
}

size_t LoopbackClient::read_some(std::string* out, size_t max, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::string buf(max, '\0');
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    // MSG_DONTWAIT keeps recv from blocking past the deadline; an EAGAIN after poll just polls
    // again.
    ssize_t n = ::recv(fd_, buf.data(), max, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return 0;
    out->append(buf.data(), static_cast<size_t>(n));
    // Returns after the first batch that arrives, without waiting to fill `max`.
    return static_cast<size_t>(n);
  }
}

bool LoopbackClient::closed_by_server(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  char buf[4096];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    // End of file (0) or an error other than EAGAIN, such as a reset, counts as closed. EAGAIN
    // counts as still open. Data that arrives is thrown away and the wait goes on.
    if (n <= 0) return n == 0 || errno != EAGAIN;
  }
}

std::string http_exchange(uint16_t port, std::string_view request) {
  LoopbackClient client(port);
  if (!client.connected()) return {};
  // The result of send is ignored: whatever the server answered before closing is still read and
  // returned.
  client.send(request);
  return client.read_all();
}

std::string browser_request(uint16_t port, std::string_view target, std::string_view method,
                            std::string_view more_headers) {
  std::string r(method);
  r += ' ';
  r += target;
  r += " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  r += more_headers;
  r += "\r\n";
  return r;
}

std::string HttpReply::header(std::string_view name) const {
  // The key starts with CR LF, so the status line never matches, the name must match case exactly
  // and only the first such header counts. For head "HTTP/1.1 200 OK\r\nContent-Length: 5", no CR
  // LF follows the value, the length becomes npos - at, and substr takes the rest: "5".
  const std::string key = "\r\n" + std::string(name) + ": ";
  size_t at = head.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  return head.substr(at, head.find("\r\n", at) - at);
}

HttpReply parse_reply(const std::string& raw) {
  HttpReply r;
  const size_t end = raw.find("\r\n\r\n");
  // With no empty line, everything received is the head and the body is empty.
  if (end == std::string::npos) {
    r.head = raw;
    return r;
  }
  r.head = raw.substr(0, end);
  // The + 4 skips the CR LF CR LF that separates the head from the body.
  r.body = raw.substr(end + 4);
  return r;
}

// The temporary client is closed as soon as the check is done.
bool accepts_connections(uint16_t port) { return LoopbackClient(port).connected(); }

bool stops_accepting(uint16_t port, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  // Tries again every 10 ms until a connection is refused or the deadline passes.
  while (Clock::now() < deadline) {
    if (!accepts_connections(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<uint16_t> own_listening_ports() {
  std::vector<uint16_t> ports;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return ports;
  while (dirent* e = ::readdir(d)) {
    const int fd = ::atoi(e->d_name);
    // Skips "." and "..", whose first character is no digit, and the descriptor of the directory
    // stream itself.
    if (e->d_name[0] < '0' || e->d_name[0] > '9' || fd == ::dirfd(d)) continue;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    int listening = 0;
    socklen_t len = sizeof listening;
    // Keeps only sockets that are listening; connected sockets report SO_ACCEPTCONN as 0.
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_in addr{};
    len = sizeof addr;
    // Only IPv4 addresses are kept; IPv6 and Unix sockets are skipped.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        addr.sin_family != AF_INET) {
      continue;
    }
    ports.push_back(ntohs(addr.sin_port));
  }
  ::closedir(d);
  return ports;
}
