/*
 * Makes 64-hex-digit secrets from getrandom and compares secrets in time that does not depend on
 * where they first differ.
 */
#include "random_token.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

std::string random_token() {
  unsigned char bytes[32];
  size_t got = 0;
  // getrandom may return fewer bytes than asked, so the loop keeps going until all 32 bytes are
  // filled; it retries when a signal interrupts the call.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("no random bytes for a token");
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(2 * sizeof bytes);
  for (unsigned char b : bytes) {
    // Each byte becomes two digits, high half first: 0xa7 gives "a7".
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Every byte pair is compared and the differences ORed together, so the loop never stops early;
  // only the length check returns sooner.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}
