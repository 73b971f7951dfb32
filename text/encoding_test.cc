/*
 * Holds the conversions to known characters and to round trips. CP866 is tried on all 256 bytes,
 * UTF-8 on chosen sequences of one to four bytes. Malformed sequences must give length 0, the sign
 * by which a caller knows an invalid byte.
 */
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace narrowtab {
namespace {

TEST(Cp866, EveryByteRoundTrips) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t cp = cp866ToUnicode(static_cast<uint8_t>(b));
    EXPECT_EQ(unicodeToCp866(cp), b) << "byte " << b;
    seen.insert(cp);
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp866, KnownBytes) {
  EXPECT_EQ(cp866ToUnicode(0x41), U'A');
  EXPECT_EQ(cp866ToUnicode(0x80), U'А');
  EXPECT_EQ(cp866ToUnicode(0xB3), U'│');
  EXPECT_EQ(cp866ToUnicode(0xC4), U'─');
  EXPECT_EQ(cp866ToUnicode(0xCD), U'═');
  EXPECT_EQ(cp866ToUnicode(0xF0), U'Ё');
  EXPECT_EQ(cp866ToUnicode(0xFF), char32_t{0xA0});
  EXPECT_EQ(unicodeToCp866(U'€'), -1);
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  size_t length;  // 0: invalid
  char32_t cp;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, LengthAndCodePoint) {
  const Utf8Case& c = GetParam();
  char32_t cp = 0;
  size_t n = decodeUtf8(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), cp);
  EXPECT_EQ(n, c.length);
  // The code point means something only on success; the invalid cases list 0 just to fill the
  // field.
  if (n) {
    EXPECT_EQ(cp, c.cp);
  }
}

// Overlong would spell 0x2F in two bytes, Surrogate is U+D800, and PastMax is U+110000, one past
// the last code point. In BadSecond 0x41 is no continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(Utf8Case{"Ascii", "A", 1, U'A'}, Utf8Case{"Cyrillic", "\xD0\x96", 2, U'Ж'},
                      Utf8Case{"BoxVertical", "\xE2\x94\x82", 3, U'│'},
                      Utf8Case{"Astral", "\xF0\x9F\x98\x80", 4, char32_t{0x1F600}},
                      Utf8Case{"LoneContinuation", "\x82", 0, 0}, Utf8Case{"Truncated", "\xE2\x94", 0, 0},
                      Utf8Case{"Overlong", "\xC0\xAF", 0, 0}, Utf8Case{"Surrogate", "\xED\xA0\x80", 0, 0},
                      Utf8Case{"PastMax", "\xF4\x90\x80\x80", 0, 0}, Utf8Case{"BadSecond", "\xE2\x41\x82", 0, 0}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(Utf8, EncodeDecodeRoundTrip) {
  // These take 1, 2, 3, 3 and 4 bytes, so every length is covered.
  for (char32_t cp : {char32_t{0x24}, char32_t{0x416}, char32_t{0x2502}, char32_t{0xFEFF}, char32_t{0x1F600}}) {
    uint8_t buf[4];
    size_t n = encodeUtf8(cp, buf);
    char32_t back = 0;
    EXPECT_EQ(decodeUtf8(buf, n, back), n);
    EXPECT_EQ(back, cp);
  }
}

}  // namespace
}  // namespace narrowtab
