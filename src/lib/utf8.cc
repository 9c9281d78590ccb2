/*
 * Checks and repairs UTF-8 byte strings and decodes scalar values. One internal scanner measures
 * each sequence from its lead byte and narrowed second-byte range. The checker and the repairer
 * both walk the text with it; the repairer returns a valid input unchanged, and otherwise replaces
 * each ill-formed stretch it reports with U+FFFD.
 */
#include "utf8.h"

namespace {

// Length of the well-formed sequence starting at s[i], or 0 when it is ill-formed.
// On failure *bad is set to the length of the maximal ill-formed subpart (at least 1).
size_t sequence_length(std::string_view s, size_t i, size_t* bad) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  *bad = 1;
  // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF reach the final else and are ill-formed; 0xC0 and
  // 0xC1 could only start overlong forms.
  if (b0 < 0x80) return 1;
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    // Only the second byte gets a narrowed range: 0xE0 needs at least 0xA0 and 0xF0 at least 0x90
    // (no overlong forms), and 0xF4 at most 0x8F (nothing above U+10FFFF).
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k < need; ++k) {
    // A sequence cut off by the end is ill-formed, and *bad covers the bytes already matched:
    // "\xE2\x82" at the end gives one U+FFFD for both bytes.
    if (i + k >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i + k]);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    // "\xE0\x80" fails here at k == 1 with *bad == 1, so the repairer writes one U+FFFD for 0xE0
    // and another for the 0x80 that follows.
    if (b < l || b > h) return 0;
    *bad = k + 1;
  }
  return need;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  size_t bad;
  for (size_t i = 0; i < s.size();) {
    size_t n = sequence_length(s, i, &bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string to_valid_utf8(std::string_view s) {
  // Most names are already valid, so they are copied without building the output byte by byte.
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  size_t bad;
  for (size_t i = 0; i < s.size();) {
    size_t n = sequence_length(s, i, &bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

char32_t next_scalar(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The length comes from the lead byte alone, without checks; "é" (C3 A9) gives n = 2, c = 0x03,
  // then (0x03 << 6) | 0x29 = 0xE9.
  size_t n = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  // Continuation bytes past the end of s are not read.
  for (size_t k = 1; k < n && i + k < s.size(); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  i += n;
  return c;
}
