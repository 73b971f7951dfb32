#pragma once

#include <cstddef>
#include <cstdint>

#include "io/line_buffer.h"
#include "table/table.h"

namespace narrowtab {

// The number of Cut cells of grid row 1 at columns 1 to rightCol - 1: how
// many characters every table line that reaches rightCol loses.
uint16_t countCutChains(const CellGrid& grid, const TableGeometry& g);

// Writes into `out` the line in `lb` without its characters at the Cut
// columns of `gridRow`, followed by the characters after column rightCol
// unchanged, and a zero. Stops at the line's own end: bytes earlier lines left
// past it are never copied. Returns the number of bytes written before the
// zero.
size_t compactTableLine(const LineBuf& lb, const CellGrid& grid, const TableGeometry& g, uint16_t gridRow,
                        LineBuf& out);

}  // namespace narrowtab
