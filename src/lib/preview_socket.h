// The socket calls of the preview server, kept in one place. Each function returns 0 on
// success or the errno value of the failure; callers turn codes into messages with
// os_error_text.
// Every descriptor is opened close-on-exec: a browser launched from this process must
// never inherit the listener or a connection, or it would keep the port open after a stop.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>

// Owns one socket descriptor and closes it when it goes out of scope.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close();

 private:
  int fd_ = -1;
};

// A TCP listener bound to 127.0.0.1 at a port that the operating system picks.
int listen_on_loopback(Socket* out);
int local_port(const Socket& s, uint16_t* port);
int set_nonblocking(const Socket& s);

// Takes one waiting connection from a non-blocking listener. EAGAIN when none waits.
// The connection itself is in blocking mode.
int accept_connection(const Socket& listener, Socket* out);

// One receive of at most size bytes. *got is 0 when the peer has closed.
int receive_once(const Socket& s, char* buf, size_t size, size_t* got);
// The same without waiting: EAGAIN when no byte has arrived yet.
int receive_waiting(const Socket& s, char* buf, size_t size, size_t* got);

// Sends all the parts in order, going on after short writes and interruptions. Never
// raises SIGPIPE: a peer that went away gives EPIPE. Whenever the peer's buffers are
// full the call waits for room, and the waiting is taken from *wait_left; once that is
// used up the send fails with EAGAIN. Several sends can share one allowance.
int send_all(const Socket& s, std::chrono::milliseconds* wait_left, std::string_view first,
             std::string_view second = {});

// Waits until one of the descriptors has input (or is closed or failed), at most for
// `limit`. *ready is the number of descriptors with events (0 when the time ran out);
// an interruption counts as a time-out with nothing ready.
struct pollfd;
int wait_for_input(pollfd* fds, size_t count, std::chrono::milliseconds limit, int* ready);
