#pragma once

#include <cstdint>

namespace narrowtab {

// The CP866 bytes that the passes test. Bytes are compared as they stand; no
// code page is ever converted.
inline constexpr uint8_t Space = 0x20;
inline constexpr uint8_t Dot = 0x2E;             // .
inline constexpr uint8_t Vertical = 0xB3;        // │
inline constexpr uint8_t VerticalLeft = 0xB4;    // ┤
inline constexpr uint8_t TopRight = 0xBF;        // ┐
inline constexpr uint8_t BottomLeft = 0xC0;      // └
inline constexpr uint8_t HorizontalUp = 0xC1;    // ┴
inline constexpr uint8_t HorizontalDown = 0xC2;  // ┬
inline constexpr uint8_t VerticalRight = 0xC3;   // ├
inline constexpr uint8_t Horizontal = 0xC4;      // ─
inline constexpr uint8_t Cross = 0xC5;           // ┼
inline constexpr uint8_t BottomRight = 0xD9;     // ┘
inline constexpr uint8_t TopLeft = 0xDA;         // ┌

// "ИТОГО" in CP866 capitals, the word of a total line.
inline constexpr uint8_t TotalWord[5] = {0x88, 0x92, 0x8E, 0x83, 0x8E};

// One of the eleven box-drawing bytes above.
constexpr bool isBoxChar(uint8_t b) {
  return b == Vertical || b == VerticalLeft || (b >= TopRight && b <= Cross) || b == BottomRight || b == TopLeft;
}

// └ or ├ at column 0: the line takes no grid row and is not examined.
constexpr bool isRowlessMark(uint8_t b) { return b == BottomLeft || b == VerticalRight; }

}  // namespace narrowtab
