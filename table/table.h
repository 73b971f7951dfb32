#pragma once

#include <array>
#include <cstdint>

#include "io/line_buffer.h"

namespace narrowtab {

inline constexpr uint16_t MaxGridRows = 20;

enum class CellClass : uint8_t {
  Text = 0,     // a character that must stay
  Blank = 1,    // a filler space or a horizontal line
  Divider = 2,  // a vertical divider: a cell boundary
  Cut = 3,      // a link of a cut chain: its character is removed
};

// One cell class for every LineBuf position (columns 0 to MaxLineLen) of each
// of the lines that fill grid rows 1 to MaxGridRows. Every cell is Text until
// a pass writes it.
class CellGrid {
 public:
  CellClass at(uint16_t col, uint16_t row) const { return cells_[row - 1][col]; }
  void set(uint16_t col, uint16_t row, CellClass c) { cells_[row - 1][col] = c; }

 private:
  std::array<std::array<CellClass, MaxLineLen + 1>, MaxGridRows> cells_{};
};

// What the analysis passes hand on. Line counts are 64-bit so that reports of
// any length come out right.
struct TableGeometry {
  uint64_t leadLines = 0;   // lines before the top border line
  uint16_t rightCol = 0;    // column of the top border's ┐, 1 to MaxLineLen - 1
  uint16_t gridRows = 0;    // top border line to header separator line, 1 to 20
  uint64_t tableLines = 0;  // lines of the table region, top border line first
  uint16_t cutCount = 0;    // Cut cells of grid row 1 at columns 1 to rightCol - 1
};

}  // namespace narrowtab
