// What a file on disk was when the page last read or wrote it: its size, its
// modification time and a hash of its content. The page hands it back with a save, and
// the save is refused when the disk no longer holds that version, so a file that
// another program changed meanwhile is never overwritten without the pupil being asked.
// The time alone would miss a change within one tick of a coarse clock, and the size
// alone one that keeps the length; the hash catches both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FileVersion {
  uint64_t size = 0;
  int64_t modified_ms = 0;  // the modification time, milliseconds since the epoch
  uint64_t hash = 0;        // content_hash of the whole content

  bool operator==(const FileVersion&) const = default;
};

// A fast 64-bit hash of the bytes. Only ever compared with hashes made here (the page
// carries them as text and never computes one), so it need not be any standard hash;
// it need not resist a forger either, since the one it guards against is a pupil's
// other program, not an adversary.
uint64_t content_hash(std::string_view bytes);

// The hash as the page carries it: 16 lowercase hex digits.
std::string hash_text(uint64_t hash);
// The hash of such a text, or false when it is not 16 hex digits.
bool parse_hash_text(std::string_view text, uint64_t* hash);

// {"size":..,"modified":..,"hash":".."}, keys in this order.
std::string to_json(const FileVersion& version);
