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

// Columns from..from + length - 1 of a line, all kept.
struct ColumnRun {
  uint16_t from = 0;
  uint16_t length = 0;
};

// What compaction keeps of the lines that each grid row compacts: the runs of
// columns 0 to rightCol that are not Cut, left to right, the last one going
// on to the end of the buffer with what follows rightCol. Collected once,
// before the output pass, so that a line is compacted a run at a time without
// looking at the grid.
struct KeptColumns {
  // At most every second column 0 to rightCol starts a run, and one more
  // run holds what follows rightCol.
  static constexpr size_t MaxRuns = MaxLineLen / 2 + 2;
  std::array<uint16_t, MaxGridRows> count{};
  std::array<std::array<ColumnRun, MaxRuns>, MaxGridRows> runs{};
};

void collectKeptColumns(const CellGrid& grid, const TableGeometry& g, KeptColumns& kept);

// Writes into `out` the line in `lb` without its characters at the Cut
// columns of `gridRow`, followed by the characters after column rightCol
// unchanged, and a zero. Stops at the line's own end: bytes earlier lines left
// past it never reach the written line (out's positions past its zero are
// scratch). Returns the number of bytes written before the zero.
// `n` is the line's length, lineLength(lb).
size_t compactTableLine(const LineBuf& lb, size_t n, const KeptColumns& kept, uint16_t gridRow, LineBuf& out);
inline size_t compactTableLine(const LineBuf& lb, const KeptColumns& kept, uint16_t gridRow, LineBuf& out) {
  return compactTableLine(lb, lineLength(lb), kept, gridRow, out);
}

}  // namespace narrowtab
