#include "listing_reply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "project_listing.h"
#include "support/temp_dir.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Reads the binary form back, the way the page does.
Files decode(std::string_view reply) {
  size_t at = 0;
  auto take = [&](size_t n) {
    if (at + n > reply.size()) throw std::runtime_error("reply cut short");
    std::string_view part = reply.substr(at, n);
    at += n;
    return part;
  };
  auto number = [&](size_t n) {
    uint64_t v = 0;
    std::string_view b = take(n);
    for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[i]);
    return v;
  };
  if (take(4) != kListingReplyMark) throw std::runtime_error("no mark");
  const uint64_t count = number(4);
  std::vector<std::pair<uint64_t, uint64_t>> sizes;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t path = number(4);
    sizes.emplace_back(path, number(8));
  }
  Files files;
  for (const auto& [path, bytes] : sizes) files.emplace_back(std::string(take(path)), "");
  for (size_t i = 0; i < files.size(); ++i) files[i].second = std::string(take(sizes[i].second));
  if (at != reply.size()) throw std::runtime_error("bytes after the contents");
  return files;
}

// The JSON form, read by a general parser event by event: a tree of one value per byte
// would take far longer than the rest of the test for the 16 MB file.
struct JsonFiles : nlohmann::json_sax<nlohmann::json> {
  Files files;
  std::string last_key;
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t b) override {
    files.back().second += static_cast<char>(b);
    return last_key == "bytes" && b < 256;
  }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t& s) override {
    if (last_key != "path") return false;
    files.back().first = s;
    return true;
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    files.emplace_back();
    return true;
  }
  bool key(string_t& k) override {
    last_key = k;
    return true;
  }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

Files from_json(const std::string& text) {
  JsonFiles sax;
  if (!nlohmann::json::sax_parse(text, &sax)) throw std::runtime_error("JSON form unreadable");
  return sax.files;
}

std::string every_byte_value() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST(ListingReply, GivesTheSamePathsAndBytesAsTheJsonForm) {
  std::string big(16u << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) >> 7);
  const struct {
    const char* name;
    Files files;
  } cases[] = {
      {"no files", {}},
      {"an empty file", {{"index.html", ""}}},
      {"every byte value", {{"data.bin.png", every_byte_value()}}},
      {"non-ASCII paths", {{"사진/고양이.png", "야옹"}, {"é/ü.css", "p{}"}, {"가.html", "<p>가</p>"}}},
      {"a 16 MB file beside small ones", {{"a.html", "a"}, {"video/big.mp4", big}, {"z.js", ""}}},
  };
  for (const auto& c : cases) {
    TempDir t;
    for (const auto& [path, bytes] : c.files) t.write(path, bytes);
    auto listing = list_project_files(t.path());
    ASSERT_TRUE(listing) << c.name << ": " << listing.error().message;
    const Files binary = decode(to_binary(listing.value()));
    EXPECT_EQ(binary, from_json(to_json(listing.value()))) << c.name;
    EXPECT_EQ(binary.size(), c.files.size()) << c.name;
  }
}

}  // namespace
