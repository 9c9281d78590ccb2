#include "json_writer.h"

#include <array>
#include <cstring>

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;  // start of the pending stretch that needs no escape
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s, run, s.size() - run);
  out += '"';
}

namespace {

// "0," .. "255," for every byte value, with their lengths, so that each byte costs one
// small copy. A listing reply is two to four times the size of the files.
struct ByteTable {
  std::array<std::array<char, 4>, 256> text{};
  std::array<uint8_t, 256> len{};
  ByteTable() {
    for (size_t b = 0; b < 256; ++b) {
      char buf[8];
      size_t n = 0;
      if (b >= 100) buf[n++] = static_cast<char>('0' + b / 100);
      if (b >= 10) buf[n++] = static_cast<char>('0' + (b / 10) % 10);
      buf[n++] = static_cast<char>('0' + b % 10);
      buf[n++] = ',';
      std::memcpy(text[b].data(), buf, 4);
      len[b] = static_cast<uint8_t>(n);
    }
  }
};

const ByteTable kBytes;

}  // namespace

void append_json_byte_array(std::string& out, std::string_view bytes) {
  out += '[';
  if (bytes.empty()) {
    out += ']';
    return;
  }
  const size_t start = out.size();
  out.resize(start + bytes.size() * 4);
  char* p = out.data() + start;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    std::memcpy(p, kBytes.text[b].data(), 4);  // always copy 4; advance by the real length
    p += kBytes.len[b];
  }
  // The last comma becomes the closing bracket.
  p[-1] = ']';
  out.resize(static_cast<size_t>(p - out.data()));
}
