#pragma once

#include <cstdint>

namespace narrowtab {

// The CP866 bytes that the passes test. Bytes are compared as they stand; no
// code page is ever converted.
inline constexpr uint8_t kSpace = 0x20;
inline constexpr uint8_t kDot = 0x2E;             // .
inline constexpr uint8_t kVertical = 0xB3;        // │
inline constexpr uint8_t kVerticalLeft = 0xB4;    // ┤
inline constexpr uint8_t kTopRight = 0xBF;        // ┐
inline constexpr uint8_t kBottomLeft = 0xC0;      // └
inline constexpr uint8_t kHorizontalUp = 0xC1;    // ┴
inline constexpr uint8_t kHorizontalDown = 0xC2;  // ┬
inline constexpr uint8_t kVerticalRight = 0xC3;   // ├
inline constexpr uint8_t kHorizontal = 0xC4;      // ─
inline constexpr uint8_t kCross = 0xC5;           // ┼
inline constexpr uint8_t kBottomRight = 0xD9;     // ┘
inline constexpr uint8_t kTopLeft = 0xDA;         // ┌

// "ИТОГО" in CP866 capitals, the word of a total line.
inline constexpr uint8_t kTotalWord[5] = {0x88, 0x92, 0x8E, 0x83, 0x8E};

// One of the eleven box-drawing bytes above.
constexpr bool isBoxChar(uint8_t b) {
  return b == kVertical || b == kVerticalLeft || (b >= kTopRight && b <= kCross) ||
         b == kBottomRight || b == kTopLeft;
}

// └ or ├ at column 0: the line takes no grid row and is not examined.
constexpr bool isRowlessMark(uint8_t b) { return b == kBottomLeft || b == kVerticalRight; }

}  // namespace narrowtab
