#pragma once

#include <cstdint>

#include "io/line_buffer.h"
#include "io/text_file.h"
#include "table/box_chars.h"
#include "table/table.h"

namespace narrowtab {

// True when the byte at p of the line in `lb` is removable: a space with a
// space or │ beside it, or ─. A neighbour outside the buffer counts as
// neither. Positions past the line's end are judged by the bytes earlier
// lines left there. Inline: the body pass asks it for every chain of every
// line of the table.
inline bool isBlankAt(const LineBuf& lb, uint16_t p) {
  const auto isSpaceOrVertical = [](uint8_t b) { return static_cast<int>(b == Space || b == Vertical); };
  const uint8_t left = p > 0 ? leftoverByteAt(lb, p - 1) : 0;
  const uint8_t right = p < MaxLineLen ? leftoverByteAt(lb, p + 1) : 0;
  const uint8_t here = leftoverByteAt(lb, p);
  const int space = static_cast<int>(here == Space);
  const int horizontal = static_cast<int>(here == Horizontal);
  // Evaluated whole rather than stopping early: table text makes the early
  // exits hard to predict.
  return ((space & (isSpaceOrVertical(left) | isSpaceOrVertical(right))) | horizontal) != 0;
}

// Blank, Divider (│ ┤ ┴ ┬ ├ ┼) or Text; never Cut.
CellClass classifyAt(const LineBuf& lb, uint16_t p);

// Skips the lines up to and including the top border line, then classifies
// columns 0 to rightCol of the next gridRows lines into grid rows 1 to
// gridRows. A line beginning with └ or ├ fills no row; past the end of the
// file empty lines fill the rest. Begins tableLines and leaves `source` right
// after the line that filled the last row, that line in `lb`.
void buildCellGrid(TextFile& source, LineBuf& lb, TableGeometry& g, CellGrid& grid);

}  // namespace narrowtab
