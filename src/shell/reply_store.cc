/*
 * Defines the out-of-line members of a store that holds strings under one-time tokens; put, take
 * and expire all drop expired entries first, and drop keeps the byte total in step with what is
 * held.
 */
#include "reply_store.h"

#include <utility>

#include "random_token.h"

std::string ReplyStore::put(std::string bytes, Clock::time_point now) {
  expire(now);
  // Drops the oldest entry, at index 0, until one more entry and its bytes fit: with a limit of 8
  // and 8 held, one goes. The loop stops when the store is empty, so the new entry is always kept
  // however large it is.
  while (!held_.empty() &&
         (held_.size() + 1 > limits_.max_replies || bytes_ + bytes.size() > limits_.max_bytes)) {
    (void)drop(0);
  }
  std::string token = random_token();
  bytes_ += bytes.size();
  held_.push_back({token, std::move(bytes), now + limits_.lifetime});
  return token;
}

std::optional<std::string> ReplyStore::take(std::string_view token, Clock::time_point now) {
  expire(now);
  for (size_t i = 0; i < held_.size(); ++i) {
    // Every held token is compared with same_secret, and the first match is removed and returned.
    if (!same_secret(held_[i].token, token)) continue;
    return drop(i);
  }
  return std::nullopt;
}

void ReplyStore::expire(Clock::time_point now) {
  // Walks from the end so that erasing an entry never shifts one that has not been visited yet.
  for (size_t i = held_.size(); i-- > 0;) {
    if (held_[i].expires <= now) (void)drop(i);
  }
}

std::string ReplyStore::drop(size_t index) {
  std::string bytes = std::move(held_[index].bytes);
  bytes_ -= bytes.size();
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
  return bytes;
}
