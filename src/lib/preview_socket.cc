/*
 * Wraps the POSIX socket calls of the preview server. Socket is a move-only owner whose descriptor
 * is closed by its destructor. A listener is made by listen_on_loopback, then set_nonblocking; its
 * port is read back with local_port. Connections come from accept_connection, are read with one of
 * the two receives, and are answered with send_all. The receives and send_all retry interrupted
 * calls, while wait_for_input reports an interrupted poll as a time-out.
 */
#include "preview_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

Socket& Socket::operator=(Socket&& other) noexcept {
  // A self-move would otherwise close the very descriptor it is about to keep.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Socket::~Socket() { close(); }

void Socket::close() {
  // A close that reports EINTR has still released the descriptor on Linux; retrying
  // could close a descriptor that another thread has just been given.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int listen_on_loopback(Socket* out) {
  // The Socket closes the descriptor on every early return below, so *out is set only after bind
  // and listen have both succeeded.
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.is_open()) return errno;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Port 0 lets the kernel pick a free port, which local_port reads back after bind.
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return errno;
  if (::listen(s.fd(), SOMAXCONN) != 0) return errno;
  *out = std::move(s);
  return 0;
}

int local_port(const Socket& s, uint16_t* port) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return errno;
  *port = ntohs(addr.sin_port);
  return 0;
}

int set_nonblocking(const Socket& s) {
  int flags = ::fcntl(s.fd(), F_GETFL);
  if (flags < 0) return errno;
  if (::fcntl(s.fd(), F_SETFL, flags | O_NONBLOCK) != 0) return errno;
  return 0;
}

int accept_connection(const Socket& listener, Socket* out) {
  // No SOCK_NONBLOCK is passed, and on Linux accept does not carry the listener's O_NONBLOCK over,
  // so the connection blocks.
  int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return errno;
  *out = Socket(fd);
  return 0;
}

namespace {
int receive(const Socket& s, char* buf, size_t size, size_t* got, int flags) {
  for (;;) {
    ssize_t n = ::recv(s.fd(), buf, size, flags);
    // A result of 0 means the peer closed and is still a success, with *got set to 0.
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}
}  // namespace

int receive_once(const Socket& s, char* buf, size_t size, size_t* got) {
  return receive(s, buf, size, got, 0);
}

int receive_waiting(const Socket& s, char* buf, size_t size, size_t* got) {
  return receive(s, buf, size, got, MSG_DONTWAIT);
}

int send_all(const Socket& s, std::chrono::milliseconds* wait_left, std::string_view first,
             std::string_view second) {
  iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                    {const_cast<char*>(second.data()), second.size()}};
  int index = 0;
  while (index < 2) {
    if (parts[index].iov_len == 0) {
      ++index;
      continue;
    }
    msghdr msg{};
    // Each call sends from the first unfinished part on, so a part already sent is never sent
    // twice.
    msg.msg_iov = parts + index;
    msg.msg_iovlen = static_cast<size_t>(2 - index);
    ssize_t n = ::sendmsg(s.fd(), &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      // A client that trickles its reads keeps a timer that restarts on progress from
      // ever running out, so the allowance counts every wait of the answer.
      if (wait_left->count() <= 0) return EAGAIN;
      const auto start = std::chrono::steady_clock::now();
      pollfd p{s.fd(), POLLOUT, 0};
      // A time-out falls through. The elapsed time is subtracted, so the next EAGAIN finds the
      // allowance used up and fails.
      if (::poll(&p, 1, static_cast<int>(wait_left->count())) < 0 && errno != EINTR) return errno;
      *wait_left -= std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      continue;
    }
    auto left = static_cast<size_t>(n);
    // Example: parts of 5 and 10 bytes with n = 8. The first part is emptied, leaving 3, and the
    // second then starts 3 bytes in with 7 still to send.
    while (index < 2 && left >= parts[index].iov_len) {
      left -= parts[index].iov_len;
      parts[index].iov_len = 0;
      ++index;
    }
    if (index < 2) {
      parts[index].iov_base = static_cast<char*>(parts[index].iov_base) + left;
      parts[index].iov_len -= left;
    }
  }
  return 0;
}

int wait_for_input(pollfd* fds, size_t count, std::chrono::milliseconds limit, int* ready) {
  int n = ::poll(fds, static_cast<nfds_t>(count), static_cast<int>(limit.count()));
  if (n < 0) {
    if (errno != EINTR) return errno;
    // An interrupted poll leaves the descriptors' revents unset, so it is reported as nothing
    // ready.
    n = 0;
  }
  *ready = n;
  return 0;
}
