#include "text/char_class.h"

#include <gtest/gtest.h>

namespace narrowtab {
namespace {

TEST(CharClass, BoxCharactersByTheirArms) {
  for (char32_t cp : {U'│', U'┬', U'┼', U'╬', U'╡', U'║', U'┌', U'╗', U'╞', U'╪', U'╓', U'╨', U'╵', U'╷'}) {
    EXPECT_EQ(classify(cp), CharClass::Vertical) << static_cast<uint32_t>(cp);
  }
  for (char32_t cp : {U'─', U'═', U'━', U'╌', U'╴', U'╶'}) {
    EXPECT_EQ(classify(cp), CharClass::Horizontal) << static_cast<uint32_t>(cp);
  }
  EXPECT_EQ(classify(U'╳'), CharClass::BoxOther);
}

TEST(CharClass, AsciiLookalikesAreText) {
  for (char32_t cp : {U'|', U'-', U'+', U'_', U'=', U'A', U'Ж', U'░', U'█'}) {
    EXPECT_EQ(classify(cp), CharClass::Text) << static_cast<uint32_t>(cp);
  }
  EXPECT_EQ(classify(U' '), CharClass::Blank);
  EXPECT_EQ(classify(U'\t'), CharClass::Tab);
  EXPECT_EQ(classify(char32_t{0x1B}), CharClass::Control);
  EXPECT_EQ(classify(char32_t{0x0301}), CharClass::Control);  // combining acute accent
  EXPECT_FALSE(isBoxChar(U'▀'));
  EXPECT_TRUE(isBoxChar(char32_t{0x2500}));
  EXPECT_TRUE(isBoxChar(char32_t{0x257F}));
}

TEST(CharClass, DisplayWidths) {
  EXPECT_EQ(displayWidth(U'A'), 1);
  EXPECT_EQ(displayWidth(U'Ж'), 1);
  EXPECT_EQ(displayWidth(U'│'), 1);
  EXPECT_EQ(displayWidth(U'中'), 2);
  EXPECT_EQ(displayWidth(U'가'), 2);
  EXPECT_EQ(displayWidth(char32_t{0x0301}), 0);
  EXPECT_EQ(displayWidth(char32_t{0x0C}), 0);
  EXPECT_EQ(displayWidth(char32_t{0x1B}), 0);
  EXPECT_EQ(displayWidth(char32_t{0x7F}), 0);
}

}  // namespace
}  // namespace narrowtab
