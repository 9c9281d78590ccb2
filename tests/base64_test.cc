#include "base64.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeBase64, SpellingsThePageWrites) {
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"", ""},
      {"AA==", std::string("\0", 1)},
      {"77u/", "\xef\xbb\xbf"},                    // a byte-order mark: one whole group
      {"77u/PHA+", "\xef\xbb\xbf<p>"},             // two groups
      {"vsiz5w==", "\xbe\xc8\xb3\xe7"},            // EUC-KR, a group and two digits
      {"vsiz5zw=", "\xbe\xc8\xb3\xe7<"},           // a group and three digits
      {"+/+/", "\xfb\xff\xbf"},                    // the last two letters of the alphabet
      {"AP8A/w==", std::string("\0\xff\0\xff", 4)},
  };
  for (const auto& c : cases) {
    std::string bytes = "left over";
    ASSERT_TRUE(decode_base64(c.text, &bytes)) << c.text;
    EXPECT_EQ(bytes, c.want) << c.text;
  }
}

TEST(DecodeBase64, RefusesWhatIsNotBase64) {
  for (const char* text : {"A", "AA", "AAA", "AAAAA", "AA=A", "A===", "====", "=AAA", "AA==AA==", "AA AA=",
                           "AA\nA", "AB==", "AAB=", "AA-_", "가나"}) {
    std::string bytes = "kept";
    EXPECT_FALSE(decode_base64(text, &bytes)) << text;
    EXPECT_EQ(bytes, "kept") << text;
  }
}

}  // namespace
