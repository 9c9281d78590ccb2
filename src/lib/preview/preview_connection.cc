#include "preview/preview_connection.h"

#include <errno.h>
#include <poll.h>

namespace {
// What one event may drop of a client that keeps sending: the others on the thread get
// their turn, and the linger limit bounds the whole.
constexpr size_t kDrainPerEvent = 256 * 1024;
}  // namespace

PreviewConnection::PreviewConnection(Socket connection, Clock::time_point accepted)
    : socket_(std::move(connection)), accepted_(accepted) {}

short PreviewConnection::poll_events() const {
  switch (phase_) {
    case Phase::Waiting:
    case Phase::Lingering:
      return POLLIN;
    case Phase::Sending:
      // Reading on while sending keeps a client that sends a large request and reads
      // only then from stalling against a full buffer of its own.
      return peer_closed_ ? POLLOUT : POLLIN | POLLOUT;
    case Phase::Done:
      break;
  }
  return 0;
}

void PreviewConnection::on_ready(short revents, const PreviewSite& site, Clock::time_point now) {
  if (revents == 0) return;
  switch (phase_) {
    case Phase::Waiting:
      answer(site, now);
      break;
    case Phase::Sending:
      if ((revents & POLLIN) && !peer_closed_) {
        sent_all_ = false;  // it sends after all: what else it sends is waited for
        drain();
      }
      if (phase_ == Phase::Sending && (revents & (POLLOUT | POLLERR | POLLHUP))) send_more(now);
      break;
    case Phase::Lingering:
      drain();
      if (phase_ == Phase::Lingering && peer_closed_) close();
      break;
    case Phase::Done:
      break;
  }
}

void PreviewConnection::answer(const PreviewSite& site, Clock::time_point now) {
  char buf[REQUEST_BUFFER_SIZE];
  size_t got = 0;
  const int rc = receive_waiting(socket_, buf, sizeof buf, &got);
  if (rc == EAGAIN || rc == EWOULDBLOCK) return;
  if (rc != 0 || got == 0) {  // closed or failed before sending anything: no answer
    close();
    return;
  }
  answer_ = answer_preview_request(std::string_view(buf, got), site);
  sent_all_ = is_whole_request(std::string_view(buf, got));
  phase_ = Phase::Sending;
  last_progress_ = now;
  // Most answers fit the socket's buffer whole: send at once rather than after a poll.
  send_more(now);
}

void PreviewConnection::send_more(Clock::time_point now) {
  // One piece per turn, so that one large answer does not hold up the others.
  size_t moved = 0;
  const int rc = answer_.send_some(socket_, &moved);
  if (rc != 0 && rc != EAGAIN && rc != EWOULDBLOCK) {
    close();
    return;
  }
  if (moved > 0) {
    last_progress_ = now;
    held_known_ = false;
  }
  if (!answer_.finished()) return;
  answer_ = HttpAnswer();  // the file and the buffer go now, not at the close
  if (sent_all_ && nothing_waits()) {
    // A client that has sent all it will sends nothing that a close now could answer
    // with a reset; waiting for its close would only hold the place and cost a turn.
    close();
    return;
  }
  if (shut_sending(socket_) != 0) {
    close();
    return;
  }
  phase_ = Phase::Lingering;
  linger_since_ = now;
  // The client has hardly read the answer yet, let alone closed: what it sends is
  // taken when poll reports it, rather than by a read now that almost always finds
  // nothing.
  if (peer_closed_) close();
}

void PreviewConnection::note_held() {
  if (bytes_not_taken(socket_, &held_at_progress_) != 0) held_at_progress_ = 0;
  held_known_ = true;
}

bool PreviewConnection::reader_took_more(Clock::time_point now) {
  // Poll calls the socket writable again only once a good share of its buffer is free,
  // which a slow but steady reader of a large buffer takes longer than the limit to
  // free: what the reader has taken since counts as progress too.
  size_t held = 0;
  if (bytes_not_taken(socket_, &held) != 0 || held >= held_at_progress_) return false;
  held_at_progress_ = held;
  last_progress_ = now;
  return true;
}

bool PreviewConnection::nothing_waits() {
  char probe;
  size_t got = 0;
  const int rc = receive_waiting(socket_, &probe, 1, &got);
  return rc == EAGAIN || rc == EWOULDBLOCK || (rc == 0 && got == 0);
}

void PreviewConnection::drain() {
  if (discard_waiting(socket_, kDrainPerEvent, &peer_closed_) != 0) close();
}

void PreviewConnection::enforce_limits(const PreviewLimits& limits, Clock::time_point now) {
  switch (phase_) {
    case Phase::Waiting:
      if (now - accepted_ >= limits.idle) close();
      break;
    case Phase::Sending:
      if (!held_known_) {
        // Where the reader starts from, taken on the first turn that moved nothing of
        // this answer, not after every send: a reader that keeps taking the answer
        // makes every turn one that moves bytes and never needs it. What it took
        // between the last send and this turn, at most one poll interval, is not
        // counted. Without it no fall can show (see reader_took_more), so the limit
        // waits for it.
        if (now != last_progress_) note_held();
      } else if (now - last_progress_ >= limits.stall && !reader_took_more(now)) {
        close();
      }
      break;
    case Phase::Lingering:
      if (now - linger_since_ >= limits.linger) {
        // What arrived last is dropped first: a close with unread bytes sends a reset.
        drain();
        close();
      }
      break;
    case Phase::Done:
      break;
  }
}

void PreviewConnection::close() {
  socket_.close();
  answer_ = HttpAnswer();
  phase_ = Phase::Done;
}

void handle_preview_connection(Socket connection, const PreviewSite& site,
                               const PreviewLimits& limits) {
  // A connection from elsewhere may block, which a file's send would then do too.
  if (set_nonblocking(connection) != 0) return;
  PreviewConnection c(std::move(connection), PreviewConnection::Clock::now());
  while (c.phase() != PreviewConnection::Phase::Done) {
    pollfd p{c.fd(), c.poll_events(), 0};
    int ready = 0;
    if (wait_for_events(&p, 1, limits.poll_interval, &ready) != 0) return;
    const auto now = PreviewConnection::Clock::now();
    c.on_ready(ready > 0 ? p.revents : 0, site, now);
    c.enforce_limits(limits, now);
  }
}
