/*
 * Decodes standard base64 by looking up each digit's 6-bit value in a 256-entry table built at
 * compile time, where bytes outside the alphabet hold -1. Each full four-digit group gives three
 * bytes; a padded last group gives one or two, after its spare bits are checked to be zero.
 */
#include "base64.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> make_values() {
  std::array<int, 256> values{};
  for (int& v : values) v = kNotInAlphabet;
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i) values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  return values;
}

constexpr std::array<int, 256> kValues = make_values();

}  // namespace

bool decode_base64(std::string_view text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  // Only the last two characters can count as padding; an '=' anywhere else is not in the alphabet
  // and fails at the lookup below.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  const size_t digits = text.size() - padding;
  uint32_t group = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int v = kValues[static_cast<unsigned char>(text[i])];
    if (v == kNotInAlphabet) return false;
    group = (group << 6) | static_cast<uint32_t>(v);
    if (i % 4 == 3) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>(group >> 8);
      out += static_cast<char>(group);
      group = 0;
    }
  }
  // The last group: two digits give one byte, three give two; the bits left over are 0.
  if (padding == 2) {
    // Two digits hold 12 bits: the byte is the top 8, and the low 4 must be zero. For example,
    // digit values 16 and 16 give 0x410, which yields byte 0x41.
    if ((group & 0xf) != 0) return false;
    out += static_cast<char>(group >> 4);
  } else if (padding == 1) {
    // Three digits hold 18 bits: two bytes in the top 16, and the low 2 must be zero.
    if ((group & 0x3) != 0) return false;
    out += static_cast<char>(group >> 10);
    out += static_cast<char>(group >> 2);
  }
  *bytes = std::move(out);
  return true;
}
