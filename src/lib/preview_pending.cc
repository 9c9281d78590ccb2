/*
 * Keeps the waiting connections in a deque sorted by accept time, oldest first, so the capacity
 * drop and close_idle only ever look at the front, and take_ready can pair poll entries with
 * connections by position.
 */
#include "preview_pending.h"

#include <algorithm>

void PendingConnections::add(PendingConnection waiting) {
  if (waiting_.size() >= kCapacity) waiting_.pop_front();
  // upper_bound puts the new connection after any with an equal time, so ties keep arrival order.
  auto at = std::upper_bound(
      waiting_.begin(), waiting_.end(), waiting.since,
      [](Clock::time_point t, const PendingConnection& w) { return t < w.since; });
  waiting_.insert(at, std::move(waiting));
}

void PendingConnections::close_idle(Clock::time_point now) {
  while (!waiting_.empty() && now - waiting_.front().since >= kIdleLimit) waiting_.pop_front();
}

void PendingConnections::add_poll_entries(std::vector<pollfd>* fds) const {
  for (const auto& w : waiting_) fds->push_back({w.connection.fd(), POLLIN, 0});
}

std::vector<PendingConnection> PendingConnections::take_ready(const pollfd* entries) {
  std::vector<PendingConnection> ready;
  std::deque<PendingConnection> still;
  // entries[i] belongs to waiting_[i] only if nothing was added or closed since add_poll_entries
  // ran.
  for (size_t i = 0; i < waiting_.size(); ++i) {
    if (entries[i].revents != 0) {
      ready.push_back(std::move(waiting_[i]));
    } else {
      still.push_back(std::move(waiting_[i]));
    }
  }
  waiting_ = std::move(still);
  return ready;
}
