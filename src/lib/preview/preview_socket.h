// The socket calls of the preview server, kept in one place. Each function returns 0 on
// success or the errno value of the failure; callers turn codes into messages with
// os_error_text. A code can never be dropped unread: where a failure is ignored on
// purpose, the call is cast to void with a comment saying why.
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
[[nodiscard]] int listen_on_loopback(Socket* out);
[[nodiscard]] int local_port(const Socket& s, uint16_t* port);
[[nodiscard]] int set_nonblocking(const Socket& s);

// Takes one waiting connection from a non-blocking listener, itself non-blocking.
// EAGAIN when none waits.
[[nodiscard]] int accept_connection(const Socket& listener, Socket* out);

// One receive of at most size bytes, without waiting: EAGAIN when no byte has arrived
// yet. *got is 0 when the peer has closed.
[[nodiscard]] int receive_waiting(const Socket& s, char* buf, size_t size, size_t* got);

// Reads and drops what the peer has sent, without waiting, up to about `limit` bytes.
// *peer_closed is set once the peer has closed its sending side. 0 when nothing more
// waits (or the limit was reached), else the errno value of the failed read.
[[nodiscard]] int discard_waiting(const Socket& s, size_t limit, bool* peer_closed);

// One send without waiting: *sent is how many bytes the socket took. EAGAIN when its
// buffer is full. Never raises SIGPIPE: a peer that went away gives EPIPE. With
// `more`, the bytes may wait for what is sent next, so that a head and the start of its
// body leave in one packet instead of two.
enum class MoreFollows { No, Yes };
[[nodiscard]] int send_waiting(const Socket& s, std::string_view bytes, size_t* sent,
                               MoreFollows more = MoreFollows::No);

// Sends what the socket holds back for a fuller packet and stops holding back: for an
// answer that streams, where a held tail would wait on the reader's small window.
[[nodiscard]] int uncork(const Socket& s);

// How many bytes the socket still holds that the peer has not taken: not yet sent, or
// sent and not yet acknowledged. It falls as a reader takes the answer, also while the
// socket has too little room for poll to call it writable.
[[nodiscard]] int bytes_not_taken(const Socket& s, size_t* out);

// Tells the peer that nothing more will be sent (the peer reads end of file after the
// bytes already sent); the receiving side stays open.
[[nodiscard]] int shut_sending(const Socket& s);

// Waits until one of the descriptors has one of its events (or is closed or failed),
// at most for `limit`. *ready is the number of descriptors with events (0 when the time
// ran out); an interruption counts as a time-out with nothing ready.
struct pollfd;
[[nodiscard]] int wait_for_events(pollfd* fds, size_t count, std::chrono::milliseconds limit, int* ready);
