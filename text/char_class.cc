#include "text/char_class.h"

#include <utf8proc.h>

#include <string_view>

namespace narrowtab {
namespace {

constexpr char32_t Space = 0x20;
constexpr char32_t TabChar = 0x09;
constexpr char32_t Delete = 0x7F;        // DEL, then the C1 controls
constexpr char32_t NoBreakSpace = 0xA0;  // the first code point after them
constexpr char32_t BoxFirst = 0x2500;  // ─
constexpr char32_t BoxLast = 0x257F;   // ╿

// The arms of U+2500 to U+257F, 16 a row: V has an up or a down arm, H has
// neither (it draws a horizontal line or a half of one), D is a diagonal.
// Derived from the characters' Unicode names.
constexpr std::string_view BoxArms =
    "HHVVHHVVVVVVVVVV"
    "VVVVVVVVVVVVVVVV"
    "VVVVVVVVVVVVVVVV"
    "VVVVVVVVVVVVVVVV"
    "VVVVVVVVVVVVHHVV"
    "HVVVVVVVVVVVVVVV"
    "VVVVVVVVVVVVVVVV"
    "VDDDHVHVHVHVHVHV";
static_assert(BoxArms.size() == BoxLast - BoxFirst + 1);

}  // namespace

bool isBoxChar(char32_t cp) { return cp >= BoxFirst && cp <= BoxLast; }

CharClass classify(char32_t cp) {
  if (cp == Space) return CharClass::Blank;
  if (cp == TabChar) return CharClass::Tab;
  if (isBoxChar(cp)) {
    switch (BoxArms[cp - BoxFirst]) {
      case 'V':
        return CharClass::Vertical;
      case 'H':
        return CharClass::Horizontal;
      default:
        return CharClass::BoxOther;
    }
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
