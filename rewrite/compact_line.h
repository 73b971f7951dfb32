#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "io/line_buffer.h"
#include "table/table.h"

namespace narrowtab {

// The number of Cut cells of grid row 1 at columns 1 to rightCol - 1: how
// many characters every table line that reaches rightCol loses.
uint16_t countCutChains(const CellGrid& grid, const TableGeometry& g);

// The columns 0 to rightCol of every grid row that are not Cut, left to
// right: what compaction keeps of the lines that each row compacts. Collected
// once, before the output pass, so that a line is compacted without looking at
// the grid.
struct KeptColumns {
  uint16_t rightCol = 0;
  std::array<uint16_t, MaxGridRows> count{};
  std::array<std::array<uint16_t, MaxLineLen + 1>, MaxGridRows> cols{};
};

void collectKeptColumns(const CellGrid& grid, const TableGeometry& g, KeptColumns& kept);

// Writes into `out` the line in `lb` without its characters at the Cut
// columns of `gridRow`, followed by the characters after column rightCol
// unchanged, and a zero. Stops at the line's own end: bytes earlier lines left
// past it are never copied. Returns the number of bytes written before the
// zero.
size_t compactTableLine(const LineBuf& lb, const KeptColumns& kept, uint16_t gridRow, LineBuf& out);

}  // namespace narrowtab
