#include "preview/preview_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

Socket& Socket::operator=(Socket&& other) noexcept {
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
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.is_open()) return errno;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Corked, which every accepted connection inherits: an answer that goes out in one
  // turn is ended by shutting the sending side at once, so its head, its body and the
  // end of the connection leave together in as few packets as they fill, instead of a
  // packet for each write and one more for the end. Longer answers are uncorked when
  // they start to stream. Without it the answers are the same, only in more packets.
  const int on = 1;
  (void)::setsockopt(s.fd(), IPPROTO_TCP, TCP_CORK, &on, sizeof on);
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
  // Non-blocking as well: a file is sent by sendfile, which has no flag of its own
  // for that, and would otherwise hold the whole thread until a slow reader took it.
  int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return errno;
  *out = Socket(fd);
  return 0;
}

int receive_waiting(const Socket& s, char* buf, size_t size, size_t* got) {
  for (;;) {
    ssize_t n = ::recv(s.fd(), buf, size, MSG_DONTWAIT);
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int discard_waiting(const Socket& s, size_t limit, bool* peer_closed) {
  char buf[16384];
  for (size_t dropped = 0; dropped < limit;) {
    size_t got = 0;
    const int rc = receive_waiting(s, buf, sizeof buf, &got);
    if (rc == EAGAIN || rc == EWOULDBLOCK) return 0;
    if (rc != 0) return rc;
    if (got == 0) {
      *peer_closed = true;
      return 0;
    }
    dropped += got;
  }
  return 0;
}

int send_waiting(const Socket& s, std::string_view bytes, size_t* sent, MoreFollows more) {
  const int flags = MSG_NOSIGNAL | MSG_DONTWAIT | (more == MoreFollows::Yes ? MSG_MORE : 0);
  for (;;) {
    ssize_t n = ::send(s.fd(), bytes.data(), bytes.size(), flags);
    if (n >= 0) {
      *sent = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int uncork(const Socket& s) {
  const int off = 0;
  return ::setsockopt(s.fd(), IPPROTO_TCP, TCP_CORK, &off, sizeof off) == 0 ? 0 : errno;
}

int bytes_not_taken(const Socket& s, size_t* out) {
  int held = 0;
  if (::ioctl(s.fd(), SIOCOUTQ, &held) != 0) return errno;
  *out = static_cast<size_t>(held);
  return 0;
}

int shut_sending(const Socket& s) { return ::shutdown(s.fd(), SHUT_WR) == 0 ? 0 : errno; }

int wait_for_events(pollfd* fds, size_t count, std::chrono::milliseconds limit, int* ready) {
  int n = ::poll(fds, static_cast<nfds_t>(count), static_cast<int>(limit.count()));
  if (n < 0) {
    if (errno != EINTR) return errno;
    n = 0;
  }
  *ready = n;
  return 0;
}
