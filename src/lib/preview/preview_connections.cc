#include "preview/preview_connections.h"

#include <algorithm>

namespace {
using Phase = PreviewConnection::Phase;
}  // namespace

bool PreviewConnections::make_room() {
  if (held_.size() < capacity_) return true;
  if (held_.empty()) return false;
  for (Phase phase : {Phase::Waiting, Phase::Lingering}) {
    auto oldest = std::find_if(held_.begin(), held_.end(),
                               [phase](const PreviewConnection& c) { return c.phase() == phase; });
    if (oldest != held_.end()) {
      held_.erase(oldest);
      return true;
    }
  }
  // Every place holds an answer on its way: the one whose reader has taken nothing for
  // the longest goes, so that readers that stopped reading cannot keep the pupil's
  // browser waiting until the limit without progress gives them up.
  held_.erase(std::min_element(held_.begin(), held_.end(), [](const PreviewConnection& a, const PreviewConnection& b) {
    return a.last_progress() < b.last_progress();
  }));
  return true;
}

bool PreviewConnections::can_make_room() const { return held_.size() < capacity_ || !held_.empty(); }

void PreviewConnections::add(Socket connection, const PreviewSite& site, Clock::time_point now) {
  PreviewConnection c(std::move(connection), now);
  c.on_ready(POLLIN, site, now);
  if (c.phase() != Phase::Done) held_.push_back(std::move(c));
}

void PreviewConnections::add_poll_entries(std::vector<pollfd>* fds) const {
  for (const auto& c : held_) fds->push_back({c.fd(), c.poll_events(), 0});
}

void PreviewConnections::on_ready(const pollfd* entries, size_t count, const PreviewSite& site,
                                  const PreviewLimits& limits, Clock::time_point now) {
  for (size_t i = 0; i < held_.size(); ++i) {
    if (i < count) held_[i].on_ready(entries[i].revents, site, now);
    held_[i].enforce_limits(limits, now);
  }
  forget_closed();
}

void PreviewConnections::forget_closed() {
  std::erase_if(held_, [](const PreviewConnection& c) { return c.phase() == Phase::Done; });
}
