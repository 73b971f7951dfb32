#include "text/decoded_line.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace narrowtab {
namespace {

DecodedLine decode(const std::string& body, Encoding e, bool first = false) {
  DecodedLine d;
  d.decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), e, first);
  return d;
}

TEST(DecodedLine, Cp866ColumnsAndClasses) {
  DecodedLine d = decode("\xB3 \x80\xC4\xB3", Encoding::Cp866);
  ASSERT_EQ(d.glyphs().size(), 5u);
  EXPECT_EQ(d.glyphs()[0].cls, CharClass::Vertical);
  EXPECT_EQ(d.glyphs()[1].cls, CharClass::Blank);
  EXPECT_EQ(d.glyphs()[2].cp, U'А');
  EXPECT_EQ(d.glyphs()[3].cls, CharClass::Horizontal);
  EXPECT_EQ(d.glyphs()[4].column, 4u);
  EXPECT_EQ(d.width(), 5u);
  EXPECT_TRUE(d.hasVertical());
  EXPECT_FALSE(d.empty());
}

TEST(DecodedLine, WideAndCombiningCharacters) {
  // "中" takes two columns; "e" with a combining acute one; then "│".
  DecodedLine d = decode("\xE4\xB8\xAD" "e\xCC\x81" "\xE2\x94\x82", Encoding::Utf8);
  ASSERT_EQ(d.glyphs().size(), 3u);
  EXPECT_EQ(d.glyphs()[0].width, 2);
  EXPECT_EQ(d.glyphs()[1].column, 2u);
  EXPECT_EQ(d.glyphs()[1].size, 3u);
  EXPECT_EQ(d.glyphs()[2].column, 3u);
  EXPECT_EQ(d.width(), 4u);
}

TEST(DecodedLine, InvalidUtf8ByteTakesOneColumn) {
  DecodedLine d = decode("a\xFF\xE2\x94" "b", Encoding::Utf8);
  ASSERT_EQ(d.glyphs().size(), 5u);
  EXPECT_EQ(d.glyphs()[1].size, 1u);
  EXPECT_EQ(d.glyphs()[1].cls, CharClass::Text);
  EXPECT_EQ(d.glyphs()[4].column, 4u);
}

TEST(DecodedLine, CombiningMarkOnABlankIsNotFiller) {
  DecodedLine d = decode("a \xCC\x81" "b", Encoding::Utf8);
  ASSERT_EQ(d.glyphs().size(), 3u);
  EXPECT_EQ(d.glyphs()[1].cls, CharClass::Text);
}

struct PrefixCase {
  const char* name;
  std::string body;
  Encoding encoding;
  bool first;
  size_t prefix;
  bool formFeed;
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.name; }

class Prefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(Prefix, KeptOutOfTheColumns) {
  const PrefixCase& c = GetParam();
  DecodedLine d = decode(c.body, c.encoding, c.first);
  EXPECT_EQ(d.prefixSize(), c.prefix);
  EXPECT_EQ(d.formFeed(), c.formFeed);
  if (!d.glyphs().empty()) {
    EXPECT_EQ(d.glyphs()[0].column, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Prefix,
    ::testing::Values(PrefixCase{"None", "ab", Encoding::Cp866, false, 0, false},
                      PrefixCase{"FormFeed", "\x0c" "ab", Encoding::Cp866, false, 1, true},
                      PrefixCase{"ShiftIn", "\x0f" "ab", Encoding::Cp866, false, 1, false},
                      PrefixCase{"EscReset", "\x1b@\x0f" "ab", Encoding::Cp866, false, 3, false},
                      PrefixCase{"EscWithParameter", "\x1bx\x01" "ab", Encoding::Cp866, false, 3, false},
                      PrefixCase{"PclSequence", "\x1b(s16.66H" "ab", Encoding::Cp866, false, 9, false},
                      PrefixCase{"BomOnFirstLine", "\xEF\xBB\xBF" "ab", Encoding::Utf8, true, 3, false},
                      PrefixCase{"BomThenFormFeed", "\xEF\xBB\xBF\x0c" "ab", Encoding::Utf8, true, 4, true},
                      PrefixCase{"BomOnLaterLineTakesNoColumn", "\xEF\xBB\xBF" "ab", Encoding::Utf8, false, 3, false},
                      PrefixCase{"TabIsNotPrefix", "\t" "ab", Encoding::Cp866, false, 0, false}),
    [](const ::testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

TEST(DecodedLine, EmptyLines) {
  EXPECT_TRUE(decode("", Encoding::Cp866).empty());
  EXPECT_TRUE(decode("   \t  ", Encoding::Cp866).empty());
  EXPECT_TRUE(decode("\x0c", Encoding::Cp866).empty());
  EXPECT_TRUE(decode(" \x0c ", Encoding::Cp866).empty());
  EXPECT_FALSE(decode("  .", Encoding::Cp866).empty());
  EXPECT_FALSE(decode("\xC4", Encoding::Cp866).empty());
  EXPECT_TRUE(decode("\t", Encoding::Cp866).hasTab());
}

}  // namespace
}  // namespace narrowtab
