#pragma once

#include "table/table.h"

namespace narrowtab {

// From every Blank cell of grid row 1, left to right, traces one Blank cell
// per row down to row gridRows and marks each complete chain Cut at once, so
// later chains see it. In a lower row the chain takes its start column if that
// cell is Blank, otherwise the leftmost Blank between the dividers that
// enclose the start column in the row above; where no divider stands before
// the edge, column 0 or rightCol bounds the search. A chain that finds no
// cell in some row leaves no mark, so every row gains the same number of Cut
// cells.
void traceCutChains(CellGrid& grid, const TableGeometry& g);

}  // namespace narrowtab
