// A plain HTTP client over real loopback sockets, for tests of the preview server.
// Every wait is bounded, so a server that hangs fails the test instead of stalling it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An open client connection to 127.0.0.1:port, closed when it goes out of scope.
class LoopbackClient {
 public:
  // connected() tells whether it worked. A receive_buffer above 0 is the socket's
  // receive buffer size, set before connecting: a small one makes a slow reader.
  explicit LoopbackClient(uint16_t port, int receive_buffer = 0);
  // A socket made now and connected only by connect(): its descriptor is there before
  // the test takes the others away.
  struct Later {};
  LoopbackClient(uint16_t port, Later);
  bool connect();
  ~LoopbackClient();
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  // False when the server refused part of the bytes (it closed or reset the connection).
  bool send(std::string_view bytes);
  // Tells the server that nothing more will be sent.
  void shut_write();
  // Reads until the server closes the connection or `limit` passes.
  std::string read_all(std::chrono::milliseconds limit = std::chrono::seconds(15));
  // Reads what has arrived, waiting at most `limit` for the first byte, and at most
  // `max` bytes. Returns the bytes appended to *out; 0 at the end or when nothing came.
  size_t read_some(std::string* out, size_t max, std::chrono::milliseconds limit);
  // True when the server has closed the connection (a read gives end of file or a
  // reset) within `limit`; false when it is still open.
  bool closed_by_server(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// Sends the bytes on a new connection and returns everything the server answers.
std::string http_exchange(uint16_t port, std::string_view request);

// A request as a browser sends it for the server at the port: the request line, then
// a Host header naming 127.0.0.1 and the port, then `more_headers` (each ending in
// CR LF) and the empty line.
std::string browser_request(uint16_t port, std::string_view target,
                            std::string_view method = "GET", std::string_view more_headers = {});

struct HttpReply {
  std::string head;  // status line and headers, without the empty line
  std::string body;
  std::string status_line() const { return head.substr(0, head.find("\r\n")); }
  // The value of the named header, empty when it is absent.
  std::string header(std::string_view name) const;
};
HttpReply parse_reply(const std::string& raw);

// True while something accepts connections at 127.0.0.1:port.
bool accepts_connections(uint16_t port);
// Waits (bounded) until nothing accepts connections at the port any more.
bool stops_accepting(uint16_t port, std::chrono::milliseconds limit = std::chrono::seconds(5));

// The ports of the IPv4 listening sockets that this process holds.
std::vector<uint16_t> own_listening_ports();
