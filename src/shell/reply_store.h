// Replies too large to travel well as the bridge's JSON text (a listing with the files'
// bytes), held under one-time tokens until the page takes them: in the UI process until
// the page fetches its one-time address of the application origin (reply_address.h), and
// in the page's web process until the page's script takes its bytes (web_extension.cc).
// The token is unguessable (random_token.h).
//
// A reply is given once and then forgotten; one nobody took is dropped after its
// lifetime, and the store holds at most a few replies and a bounded number of bytes: when
// a new reply would pass either bound, the oldest go first (the newest is always kept,
// however large: the page is about to take it).
//
// Threading: one thread only (the UI thread, or the web process's main thread: the
// message that brings a reply, the page's call that takes it and a main-loop timeout that
// expires it all run there). No lock. Time comes in as an argument, so tests need not
// wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "random_token.h"

// Where reply addresses live on the application origin.
inline constexpr std::string_view kReplyPath = "/reply/";

struct ReplyLimits {
  // The page takes its reply as soon as the bridge answers; a reply still untaken after
  // this long has nobody waiting for it.
  std::chrono::steady_clock::duration lifetime = std::chrono::seconds(30);
  // Pending replies beyond these are older ones nobody took: two listings in flight at
  // once is already unusual.
  size_t max_replies = 8;
  size_t max_bytes = size_t{1} << 30;
};

// Reply is movable and tells its size().
template <typename Reply>
class ReplyStore {
 public:
  using Clock = std::chrono::steady_clock;
  using Limits = ReplyLimits;

  ReplyStore() = default;
  explicit ReplyStore(Limits limits) : limits_(limits) {}

  // Holds the reply and gives its token. Drops the expired ones first, then the oldest
  // while over a bound.
  std::string put(Reply reply, Clock::time_point now) {
    expire(now);
    while (!held_.empty() &&
           (held_.size() + 1 > limits_.max_replies || bytes_ + reply.size() > limits_.max_bytes)) {
      (void)drop(0);
    }
    std::string token = random_token();
    bytes_ += reply.size();
    held_.push_back({token, std::move(reply), now + limits_.lifetime});
    return token;
  }

  // The reply under the token, removed from the store; nothing when the token is unknown,
  // already taken or expired.
  std::optional<Reply> take(std::string_view token, Clock::time_point now) {
    expire(now);
    for (size_t i = 0; i < held_.size(); ++i) {
      if (same_secret(held_[i].token, token)) return drop(i);
    }
    return std::nullopt;
  }

  // Drops every reply whose lifetime has passed.
  void expire(Clock::time_point now) {
    for (size_t i = held_.size(); i-- > 0;) {
      if (held_[i].expires <= now) (void)drop(i);
    }
  }

  // Drops every reply (the page that would take them is gone).
  void clear() {
    held_.clear();
    bytes_ = 0;
  }

  const Limits& limits() const { return limits_; }
  size_t count() const { return held_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Held {
    std::string token;
    Reply reply;
    Clock::time_point expires;
  };

  // Removes the reply at the index and gives it.
  Reply drop(size_t index) {
    Reply reply = std::move(held_[index].reply);
    bytes_ -= reply.size();
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    return reply;
  }

  Limits limits_;
  std::vector<Held> held_;  // oldest first
  size_t bytes_ = 0;
};
