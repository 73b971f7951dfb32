#include "layout/line_pair_checker.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/recode.h"
#include "text/decoded_line.h"

namespace narrowtab {
namespace {

struct Checked {
  Violation v;
  std::vector<uint32_t> keptBefore, keptAfter;
};

Checked checkPair(const std::string& before, const std::string& after, Encoding encoding, uint8_t padding) {
  DecodedLine b, a;
  b.decode(reinterpret_cast<const uint8_t*>(before.data()), before.size(), encoding, false);
  a.decode(reinterpret_cast<const uint8_t*>(after.data()), after.size(), encoding, false);
  EXPECT_EQ(b.singleColumns(), encoding != Encoding::Utf8);
  LinePairChecker checker(padding);
  const LinePair pair{reinterpret_cast<const uint8_t*>(before.data()), &b,
                      reinterpret_cast<const uint8_t*>(after.data()), &a, 7};
  Checked c{checker.check(pair), {}, {}};
  if (!c.v) {
    c.keptBefore = checker.keptBefore();
    c.keptAfter = checker.keptAfter();
  }
  return c;
}

// A pair of lines of one-column glyphs is checked from their classes and
// bytes, their glyphs not made: the verdict is the one their glyphs give,
// the same text decoded from UTF-8 glyph by glyph. The lines after lose
// columns, mostly of filler, or have a character changed.
TEST(LinePairChecker, ClassesGiveTheVerdictGlyphsGive) {
  const std::string alphabet = " a1.\xb3\xc4\xc5\xcd\xba\xa0\x8f\xda\xb4";
  std::mt19937 rng(866);
  int failed = 0, passed = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string before;
    const size_t length = rng() % 40;
    while (before.size() < length) before += std::string(1 + rng() % 4, alphabet[rng() % alphabet.size()]);
    std::string after;
    for (char c : before) {
      const bool filler = c == ' ' || c == '\xc4' || c == '\xcd';
      if (rng() % (filler ? 3 : 60) != 0) after += c;
    }
    if (!after.empty() && rng() % 10 == 0) after[rng() % after.size()] = alphabet[rng() % alphabet.size()];
    const uint8_t padding = static_cast<uint8_t>(rng() % 3);
    const Checked bytes = checkPair(before, after, Encoding::Cp866, padding);
    const Checked glyphs =
        checkPair(testing::cp866ToUtf8(before), testing::cp866ToUtf8(after), Encoding::Utf8, padding);
    ASSERT_EQ(bytes.v.property, glyphs.v.property)
        << ::testing::PrintToString(before) << " " << ::testing::PrintToString(after);
    ASSERT_STREQ(bytes.v.what, glyphs.v.what);
    ASSERT_EQ(bytes.keptBefore, glyphs.keptBefore);
    ASSERT_EQ(bytes.keptAfter, glyphs.keptAfter);
    (bytes.v ? failed : passed) += 1;
  }
  EXPECT_GT(failed, 300);
  EXPECT_GT(passed, 300);
}

}  // namespace
}  // namespace narrowtab
