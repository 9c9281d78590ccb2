// Accepted connections of the preview server whose request has not arrived yet.
// A browser opens several connections at once, and may open speculative ones that it
// never sends on. The server serves one connection at a time, so it takes a connection
// only once its request bytes are there; waiting ones stay here meanwhile.
// Owned by the preview thread alone.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <vector>

#include "preview_socket.h"

using PendingClock = std::chrono::steady_clock;

struct PendingConnection {
  Socket connection;
  PendingClock::time_point since;  // when it was accepted
};

class PendingConnections {
 public:
  using Clock = PendingClock;
  // Bounds the descriptors that idle clients can hold.
  static constexpr size_t kCapacity = 64;
  // A connection that sends nothing for this long is closed without an answer.
  static constexpr std::chrono::seconds kIdleLimit{10};

  // Adds a connection, in the order of the time it was accepted. When the set is full
  // the oldest one is closed first: an old silent connection is the likeliest to be one
  // that never sends.
  void add(PendingConnection waiting);

  // Closes, without an answer, every connection that has waited kIdleLimit or longer.
  void close_idle(Clock::time_point now);

  // Appends one poll entry per connection, oldest first.
  void add_poll_entries(std::vector<pollfd>* fds) const;

  // Takes out the connections whose entries (as add_poll_entries appended them, at
  // `entries`) report input, a hang-up or an error; oldest first.
  std::vector<PendingConnection> take_ready(const pollfd* entries);

  size_t size() const { return waiting_.size(); }

 private:
  std::deque<PendingConnection> waiting_;  // oldest first
};
