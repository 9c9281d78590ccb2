#include "listing_reply.h"

#include <cstdint>
#include <cstring>

#include "big_buffer.h"

namespace {

template <typename T>
void put_le(char*& p, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) {
    *p++ = static_cast<char>(value & 0xff);
    value = static_cast<T>(value >> 8);
  }
}

void put_bytes(char*& p, std::string_view bytes) {
  if (bytes.empty()) return;  // an empty view may have no data pointer to copy from
  std::memcpy(p, bytes.data(), bytes.size());
  p += bytes.size();
}

}  // namespace

std::string to_binary(const ProjectListing& listing) {
  const auto& entries = listing.entries;
  size_t size = kListingReplyMark.size() + 4 + entries.size() * 12;
  for (const auto& e : entries) size += e.path.size() + e.bytes.size();

  // Written through a pointer into a buffer of the final size: a reply of tens of
  // megabytes is filled once, with huge pages where the kernel gives them.
  std::string out;
  reserve_big(out, size);
  out.resize(size);
  char* p = out.data();
  put_bytes(p, kListingReplyMark);
  put_le(p, static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) {
    put_le(p, static_cast<uint32_t>(e.path.size()));
    put_le(p, static_cast<uint64_t>(e.bytes.size()));
  }
  for (const auto& e : entries) put_bytes(p, e.path);
  for (const auto& e : entries) put_bytes(p, e.bytes);
  return out;
}
