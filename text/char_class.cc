#include "text/char_class.h"

#include <utf8proc.h>

#include <string_view>

namespace narrowtab {
namespace {

constexpr char32_t Space = 0x20;
constexpr char32_t TabChar = 0x09;
constexpr char32_t Delete = 0x7F;        // DEL, then the C1 controls
constexpr char32_t NoBreakSpace = 0xA0;  // the first code point after them
constexpr char32_t BoxFirst = 0x2500;    // ─
constexpr char32_t BoxLast = 0x257F;     // ╿

// The arms of U+2500 to U+257F, 16 a row, one hex digit each: the sum of
// BoxArmUp, BoxArmDown, BoxArmLeft and BoxArmRight. Derived from the
// characters' Unicode names (UP, DOWN, LEFT, RIGHT, VERTICAL for up and down,
// HORIZONTAL for left and right, whatever their weight or dashes); the
// diagonals have none.
constexpr std::string_view BoxArmDigits =
    "CC33CC33CC33AAAA"
    "666699995555BBBB"
    "BBBB77777777EEEE"
    "EEEEDDDDDDDDFFFF"
    "FFFFFFFFFFFFCC33"
    "C3AAA666999555BB"
    "B777EEEDDDFFFA65"
    "900041824182C3C3";
static_assert(BoxArmDigits.size() == BoxLast - BoxFirst + 1);

constexpr uint8_t hexValue(char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }

}  // namespace

bool isBoxChar(char32_t cp) { return cp >= BoxFirst && cp <= BoxLast; }

uint8_t boxArms(char32_t cp) { return isBoxChar(cp) ? hexValue(BoxArmDigits[cp - BoxFirst]) : 0; }

CharClass classify(char32_t cp) {
  if (cp == Space) return CharClass::Blank;
  if (cp == TabChar) return CharClass::Tab;
  if (isBoxChar(cp)) {
    uint8_t arms = boxArms(cp);
    if (arms & (BoxArmUp | BoxArmDown)) return CharClass::Vertical;
    return arms ? CharClass::Horizontal : CharClass::BoxOther;
  }
  return displayWidth(cp) == 0 ? CharClass::Control : CharClass::Text;
}

int displayWidth(char32_t cp) {
  if (cp == TabChar) return 1;
  if (cp < Space || (cp >= Delete && cp < NoBreakSpace)) return 0;
  if (cp < Delete) return 1;
  int w = utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
  return w < 0 ? 0 : (w > 2 ? 2 : w);
}

}  // namespace narrowtab
