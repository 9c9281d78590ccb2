#include "file_version.h"

#include <cstring>

#include "json_writer.h"

namespace {

constexpr uint64_t kOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kPrime = 0x100000001b3ull;

uint64_t mix(uint64_t h, uint64_t word) {
  h ^= word;
  h *= kPrime;
  // The multiply carries low bits upwards only; folding the top back in lets every
  // byte of a word reach every bit of the hash.
  return h ^ (h >> 29);
}

}  // namespace

uint64_t content_hash(std::string_view bytes) {
  // Eight bytes a step: a listing hashes every file of the project, tens of megabytes.
  uint64_t h = kOffset ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    h = mix(h, word);
  }
  uint64_t tail = 0;
  for (size_t k = 0; i + k < bytes.size(); ++k) {
    tail |= uint64_t{static_cast<unsigned char>(bytes[i + k])} << (8 * k);
  }
  return mix(mix(h, tail), bytes.size());
}

std::string hash_text(uint64_t hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (size_t i = 16; i-- > 0; hash >>= 4) out[i] = kDigits[hash & 0xf];
  return out;
}

bool parse_hash_text(std::string_view text, uint64_t* hash) {
  if (text.size() != 16) return false;
  uint64_t h = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else return false;
    h = (h << 4) | digit;
  }
  *hash = h;
  return true;
}

std::string to_json(const FileVersion& version) {
  std::string out = "{\"size\":";
  out += std::to_string(version.size);
  out += ",\"modified\":";
  out += std::to_string(version.modified_ms);
  out += ",\"hash\":";
  append_json_string(out, hash_text(version.hash));
  out += '}';
  return out;
}
