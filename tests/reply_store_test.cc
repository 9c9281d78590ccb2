/*
 * Tests for ReplyStore, which holds replies under random tokens until each is taken once. put
 * stores a reply at a given time and returns its token, take hands the reply over and removes it,
 * expire drops replies whose lifetime has passed, and count and bytes report what is held. Every
 * call takes the current time as an argument, so the tests drive the clock with fixed offsets from
 * t0 and never wait.
 */
#include "reply_store.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace std::chrono_literals;
using TextStore = ReplyStore<std::string>;
using Clock = TextStore::Clock;

// One fixed origin for every test; only offsets from it matter.
const Clock::time_point t0 = Clock::now();

TEST(ReplyStore, AnswersOnceThenForgets) {
  TextStore store;
  // The explicit length of 6 keeps the NUL and the 0xFF byte, so stored replies are binary and
  // bytes counts all six.
  const std::string token = store.put(std::string("OVLB\0\xff", 6), t0);
  EXPECT_EQ(store.count(), 1u);
  EXPECT_EQ(store.bytes(), 6u);

  auto first = store.take(token, t0 + 1s);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, std::string("OVLB\0\xff", 6));
  EXPECT_FALSE(store.take(token, t0 + 1s)) << "a reply is answered once";
  EXPECT_EQ(store.count(), 0u);
  EXPECT_EQ(store.bytes(), 0u);
}

TEST(ReplyStore, TokensAreUnguessable) {
  TextStore store({.max_replies = 100});
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    // A token must be 64 lowercase hex digits, which is 256 bits, and none of the 50 drawn may
    // repeat.
    const std::string token = store.put("x", t0);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    EXPECT_TRUE(seen.insert(token).second) << "repeated " << token;
  }
}

TEST(ReplyStore, UnknownTokensGetNothingAndTakeNothing) {
  TextStore store;
  const std::string token = store.put("reply", t0);
  // Near misses of every kind must fail without consuming the real token: too short, too long,
  // well formed but never given, differing only in the first or last digit, and shaped like a
  // path.
  const std::string cases[] = {
      "",
      token.substr(0, 63),             // one digit short
      token + "0",                     // one digit more
      std::string(64, '0'),            // well formed, never given
      std::string(1, static_cast<char>(token[0] == 'a' ? 'b' : 'a')) + token.substr(1),
      token.substr(0, 63) + static_cast<char>(token[63] == 'a' ? 'b' : 'a'),  // the last digit changed
      "../" + token,
  };
  for (const std::string& wrong : cases) {
    EXPECT_FALSE(store.take(wrong, t0)) << wrong;
  }
  EXPECT_TRUE(store.take(token, t0)) << "wrong tokens leave the right one in place";
}

TEST(ReplyStore, UnfetchedRepliesExpire) {
  TextStore store({.lifetime = 30s});
  const std::string late = store.put("late", t0);
  const std::string kept = store.put("kept", t0 + 20s);

  // With a 30s lifetime, a reply put at t0 is gone at exactly t0+30s, so the end of a lifetime is
  // exclusive. The reply put at t0+20s is still there at t0+49s, one second before its end.
  EXPECT_FALSE(store.take(late, t0 + 30s)) << "gone when its lifetime has passed";
  EXPECT_EQ(store.count(), 1u);
  EXPECT_TRUE(store.take(kept, t0 + 49s));

  // Expiry frees the memory without anybody asking for the reply.
  (void)store.put(std::string(1000, 'x'), t0);
  // At t0+29s the 1000-byte reply is still inside its lifetime. At t0+30s expire removes it and
  // frees its bytes.
  store.expire(t0 + 29s);
  EXPECT_EQ(store.bytes(), 1000u);
  store.expire(t0 + 30s);
  EXPECT_EQ(store.count(), 0u);
  EXPECT_EQ(store.bytes(), 0u);
}

TEST(ReplyStore, BoundsDropTheOldestAndKeepTheNewest) {
  struct Case {
    const char* what;
    ReplyLimits limits;
    std::vector<size_t> sizes;  // put in this order
    std::vector<bool> kept;     // which are still there afterwards
  };
  // The oldest replies are dropped first. With a 50-byte bound, 10+20+30 is 60, so dropping the 10
  // leaves 50, which is within. With a bound of 40, even 20+30 is over, so only the newest stays.
  // At exactly 60 nothing is dropped. A single 80-byte reply over a bound of 50 is still kept,
  // alone.
  const Case cases[] = {
      {"within both bounds", {.max_replies = 3, .max_bytes = 100}, {10, 20, 30}, {true, true, true}},
      {"one reply too many", {.max_replies = 2, .max_bytes = 100}, {10, 20, 30}, {false, true, true}},
      {"bytes over the bound", {.max_replies = 8, .max_bytes = 50}, {10, 20, 30}, {false, true, true}},
      {"the newest alone over the bound", {.max_replies = 8, .max_bytes = 40}, {10, 20, 30}, {false, false, true}},
      {"bytes exactly at the bound", {.max_replies = 8, .max_bytes = 60}, {10, 20, 30}, {true, true, true}},
      {"one reply larger than the bound", {.max_replies = 8, .max_bytes = 50}, {10, 80}, {false, true}},
  };
  for (const Case& c : cases) {
    TextStore store(c.limits);
    std::vector<std::string> tokens;
    size_t held = 0;
    for (size_t size : c.sizes) tokens.push_back(store.put(std::string(size, 'b'), t0));
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      // held is the sum of the sizes the case expects to survive, which store.bytes() must then
      // equal.
      if (c.kept[i]) held += c.sizes[i];
    }
    EXPECT_EQ(store.bytes(), held) << c.what;
    for (size_t i = 0; i < tokens.size(); ++i) {
      auto got = store.take(tokens[i], t0);
      EXPECT_EQ(got.has_value(), c.kept[i]) << c.what << ", reply " << i;
      if (got) {
        EXPECT_EQ(got->size(), c.sizes[i]) << c.what;
      }
    }
  }
}

}  // namespace
