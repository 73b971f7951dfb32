#pragma once

#include <cstdint>

#include "io/line_buffer.h"
#include "io/text_file.h"
#include "table/table.h"

namespace narrowtab {

// Turns one Cut cell of every grid row into Text for the chain through
// column `col` of row gridRows. In a higher row the cell cleared is the
// nearest Cut at or left of `col` with no Divider between; failing that, the
// nearest Cut right of `col`; failing that, the nearest Cut left of the
// divider that stopped the step to the left. Column 0 stops the step to the
// left like a Divider. Every row thus keeps as many Cut cells as the others.
void clearChainAt(CellGrid& grid, const TableGeometry& g, uint16_t col);

// False for the end line: an empty line, or one with no box character at
// columns 0 to rightCol - 1 and no "ИТОГО" starting at columns 1 to
// rightCol - 5. Positions past the line's end count as they stand.
bool continuesTable(const LineBuf& lb, const TableGeometry& g);

// Reads on from the line after the grid lines to the end line, clearing each
// chain whose cell in the last grid row a counted line contradicts; dotted
// lines and lines beginning with └ or ├ are counted but not examined. The
// first line after the grid lines always belongs to the table. Finishes
// tableLines and leaves the end line in LineBuf.
void verifyTableBody(TextFile& source, LineBuf& lb, TableGeometry& g, CellGrid& grid);

}  // namespace narrowtab
