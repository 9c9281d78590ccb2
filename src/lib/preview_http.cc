#include "preview_http.h"

#include <algorithm>
#include <memory>

namespace {
// Large enough that a loopback send moves a good share of the socket buffer at once.
constexpr size_t kStreamChunk = 256 * 1024;
}  // namespace

std::string_view reason_phrase(uint16_t status) {
  switch (status) {
    case 200: return "OK";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Internal Server Error";
  }
}

std::string http_response_head(uint16_t status, std::string_view content_type,
                               uint64_t content_length) {
  std::string head = "HTTP/1.1 ";
  head += std::to_string(status);
  head += ' ';
  head += reason_phrase(status);
  head += "\r\nContent-Length: ";
  head += std::to_string(content_length);
  head += "\r\nContent-Type: ";
  head += content_type;
  head += "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  return head;
}

void write_http_response(const Socket& connection, uint16_t status, std::string_view content_type,
                         std::string_view body, BodyMode mode) {
  const std::string head = http_response_head(status, content_type, body.size());
  // Head and body go out in one call where the socket takes them; the bytes are the
  // same as a write of the head followed by a write of the body.
  auto wait_left = SEND_LIMIT;
  send_all(connection, &wait_left, head, mode == BodyMode::Send ? body : std::string_view{});
}

void write_http_file_response(const Socket& connection, std::string_view content_type,
                              const ServedFile& file, BodyMode mode) {
  const std::string head = http_response_head(200, content_type, file.size());
  auto wait_left = SEND_LIMIT;
  if (send_all(connection, &wait_left, head) != 0 || mode == BodyMode::Omit) return;
  auto buf = std::make_unique<char[]>(kStreamChunk);
  uint64_t sent = 0;
  while (sent < file.size()) {
    const uint64_t want = std::min<uint64_t>(kStreamChunk, file.size() - sent);
    size_t got = 0;
    if (file.read_at(sent, buf.get(), static_cast<size_t>(want), &got) != 0 || got == 0) return;
    if (send_all(connection, &wait_left, std::string_view(buf.get(), got)) != 0) return;
    sent += got;
  }
}
