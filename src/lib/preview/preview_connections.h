// The connections that one preview server holds at once, each in its phase (see
// preview_connection.h), in the order they were accepted. One poll over all of them
// lets a page's stylesheet and scripts be answered while a video streams to a slow
// reader, and keeps connections that never send from holding up the rest. Each
// connection still carries exactly one request and one answer.
// Owned by the preview thread alone.
#pragma once

#include <poll.h>

#include <vector>

#include "preview/preview_connection.h"
#include "preview/preview_limits.h"
#include "preview/preview_request.h"

class PreviewConnections {
 public:
  using Clock = PreviewConnection::Clock;

  explicit PreviewConnections(size_t capacity) : capacity_(capacity) {}

  // Makes room for one more connection when the set is full, by closing the oldest one
  // that is not being answered: first one still waiting for its request (an old silent
  // connection is the likeliest to be one that never sends), then one lingering after
  // its answer; when every place holds an answer on its way, the answer whose reader has
  // gone longest without taking a byte. False only for a set that holds none.
  bool make_room();

  // Whether make_room would succeed, without closing anything.
  bool can_make_room() const;

  // Takes a newly accepted connection and answers it at once when its request has
  // already arrived, as it usually has: a client sends right after connecting.
  void add(Socket connection, const PreviewSite& site, Clock::time_point now);

  // Appends one poll entry per connection, in their order.
  void add_poll_entries(std::vector<pollfd>* fds) const;

  // Lets each connection act on its events (the `count` entries as add_poll_entries
  // appended them, at `entries`), then closes those past their limits and forgets the
  // closed ones. Connections added since the entries were made wait for the next turn.
  void on_ready(const pollfd* entries, size_t count, const PreviewSite& site,
                const PreviewLimits& limits, Clock::time_point now);

  size_t size() const { return held_.size(); }

 private:
  void forget_closed();

  size_t capacity_;
  std::vector<PreviewConnection> held_;  // oldest first
};
