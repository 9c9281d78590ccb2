// Replies too large to travel well as the bridge's JSON text (a listing with the files'
// bytes), held until the page fetches them from a one-time address of the application
// origin (app_scheme.h): "/reply/<token>", the token unguessable (random_token.h).
//
// A reply is answered once and then forgotten; one nobody fetched is dropped after its
// lifetime, and the store holds at most a few replies and a bounded number of bytes: when
// a new reply would pass either bound, the oldest go first (the newest is always kept,
// however large: the page is about to fetch it).
//
// Threading: the UI thread only (the bridge puts, the scheme handler takes, a main-loop
// timeout expires). No lock. Time comes in as an argument, so tests need not wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where reply addresses live on the application origin.
inline constexpr std::string_view kReplyPath = "/reply/";

class ReplyStore {
 public:
  using Clock = std::chrono::steady_clock;

  struct Limits {
    // The page fetches its reply as soon as the bridge answers; a reply still unfetched
    // after this long has nobody waiting for it.
    Clock::duration lifetime = std::chrono::seconds(30);
    // Pending replies beyond these are older ones nobody fetched: two listings in flight
    // at once is already unusual.
    size_t max_replies = 8;
    size_t max_bytes = size_t{1} << 30;
  };

  ReplyStore() = default;
  explicit ReplyStore(Limits limits) : limits_(limits) {}

  // Holds the reply and gives its token. Drops the expired ones first, then the oldest
  // while over a bound.
  std::string put(std::string bytes, Clock::time_point now);

  // The reply under the token, removed from the store; nothing when the token is unknown,
  // already answered or expired.
  std::optional<std::string> take(std::string_view token, Clock::time_point now);

  // Drops every reply whose lifetime has passed.
  void expire(Clock::time_point now);

  const Limits& limits() const { return limits_; }
  size_t count() const { return held_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Held {
    std::string token;
    std::string bytes;
    Clock::time_point expires;
  };

  // Removes the reply at the index and gives its bytes.
  std::string drop(size_t index);

  Limits limits_;
  std::vector<Held> held_;  // oldest first
  size_t bytes_ = 0;
};
