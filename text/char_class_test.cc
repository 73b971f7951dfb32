/*
 * Holds the classes, box arms and display widths of code points to expected values. Most are
 * picked by hand, but the whole box range is worked out again from the character names in the file
 * at NARROWTAB_UNICODE_DATA, which checks the arm digits against a second source. The tests share
 * no state.
 */
#include "text/char_class.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

// Every box character against its name in the Unicode Character Database:
// an arm for each of UP, DOWN, LEFT, RIGHT in the name (VERTICAL is up and
// down, HORIZONTAL left and right), none for a diagonal; dashed lines are
// lines like the others.
TEST(CharClass, EveryBoxCharacterHasTheArmsItsNameGives) {
  std::ifstream data(NARROWTAB_UNICODE_DATA);
  ASSERT_TRUE(data) << "cannot read " << NARROWTAB_UNICODE_DATA << " (Debian: unicode-data)";
  std::string row;
  int seen = 0;
  while (std::getline(data, row)) {
    std::istringstream fields(row);
    std::string code, name;
    std::getline(fields, code, ';');
    std::getline(fields, name, ';');
    const auto cp = static_cast<char32_t>(std::stoul(code, nullptr, 16));
    if (!isBoxChar(cp)) continue;
    ++seen;
    std::istringstream words(name);
    uint8_t arms = 0;
    bool diagonal = false;
    for (std::string w; words >> w;) {
      // Whole words are compared, and the bits add up: LIGHT DOWN AND RIGHT gives 2 + 8 = 10, the
      // digit A in the table.
      if (w == "UP" || w == "VERTICAL") arms |= BoxArmUp;
      if (w == "DOWN" || w == "VERTICAL") arms |= BoxArmDown;
      if (w == "LEFT" || w == "HORIZONTAL") arms |= BoxArmLeft;
      if (w == "RIGHT" || w == "HORIZONTAL") arms |= BoxArmRight;
      if (w == "DIAGONAL") diagonal = true;
    }
    // A diagonal's name can hold RIGHT and LEFT as well, which would leave 4 + 8 = 12 here.
    if (diagonal) arms = 0;
    EXPECT_EQ(boxArms(cp), arms) << name;
    // Up and down are tested first, so a corner with arms 10 is Vertical despite its right arm.
    const CharClass want = (arms & (BoxArmUp | BoxArmDown))           ? CharClass::Vertical
                           : (arms & (BoxArmLeft | BoxArmRight)) != 0 ? CharClass::Horizontal
                                                                      : CharClass::BoxOther;
    EXPECT_EQ(classify(cp), want) << name;
  }
  // U+2500 to U+257F is 128 characters; a data file without some of them fails here instead of
  // leaving them unchecked.
  EXPECT_EQ(seen, 0x80);
}

TEST(CharClass, AsciiLookalikesAreText) {
  // The shade and the full block lie past U+257F, so their width of 1 makes them Text.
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
  // Width 0 is also what makes classify answer Control.
  EXPECT_EQ(displayWidth(char32_t{0x0301}), 0);
  EXPECT_EQ(displayWidth(char32_t{0x0C}), 0);
  EXPECT_EQ(displayWidth(char32_t{0x1B}), 0);
  EXPECT_EQ(displayWidth(char32_t{0x7F}), 0);
}

}  // namespace
}  // namespace narrowtab
