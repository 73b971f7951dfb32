#pragma once

#include <cstdint>

namespace narrowtab {

// What a character is to the layout.
enum class CharClass : uint8_t {
  Blank,       // a space: filler
  Horizontal,  // a box character without an up or down arm (─ ═ ╌ ╴): filler
  Vertical,    // a box character with an up or down arm (│ ┬ ┼ ╬ ╡ ║): a divider
  BoxOther,    // a diagonal box character (╱ ╲ ╳)
  Text,        // anything printed that is not a box character, a tab or a space
  Tab,         // its columns are not known
  Control,     // takes no column: controls, combining marks, zero-width characters
};

// Box characters are U+2500 to U+257F.
bool isBoxChar(char32_t cp);

// The arms of a box character, as the bits below; 0 for a diagonal and for
// any other code point.
constexpr uint8_t BoxArmUp = 1;
constexpr uint8_t BoxArmDown = 2;
constexpr uint8_t BoxArmLeft = 4;
constexpr uint8_t BoxArmRight = 8;
uint8_t boxArms(char32_t cp);

// The class of a code point.
CharClass classify(char32_t cp);

// Display columns of a code point, from utf8proc: a wide (East Asian)
// character 2, a combining mark or a control 0. A tab counts 1.
int displayWidth(char32_t cp);

}  // namespace narrowtab
