#include "preview_pending.h"

void PendingConnections::add(Socket connection, Clock::time_point now) {
  if (waiting_.size() >= kCapacity) waiting_.pop_front();
  waiting_.push_back({std::move(connection), now});
}

void PendingConnections::close_idle(Clock::time_point now) {
  while (!waiting_.empty() && now - waiting_.front().since >= kIdleLimit) waiting_.pop_front();
}

void PendingConnections::add_poll_entries(std::vector<pollfd>* fds) const {
  for (const auto& w : waiting_) fds->push_back({w.connection.fd(), POLLIN, 0});
}

std::vector<Socket> PendingConnections::take_ready(const pollfd* entries) {
  std::vector<Socket> ready;
  std::deque<Waiting> still;
  for (size_t i = 0; i < waiting_.size(); ++i) {
    if (entries[i].revents != 0) {
      ready.push_back(std::move(waiting_[i].connection));
    } else {
      still.push_back(std::move(waiting_[i]));
    }
  }
  waiting_ = std::move(still);
  return ready;
}
