#pragma once

#include <cstdint>
#include <vector>

#include "layout/bands.h"
#include "layout/table_analysis.h"
#include "text/decoded_line.h"

namespace narrowtab {

// Keeps centred headings centred in the cells of a goal table's boxed
// heading line. A cell between two verticals of the line whose text is
// within a column of its centre (as many blanks on its left as on its right,
// or up to two more on either side), and which its cut would take further
// off centre than that, loses the
// columns its cut takes from both sides of its text alike, so that it stays
// as far off its cell's centre as it was (within half a column); the other
// cells lose the columns of `mask`. A side keeps `padding` of its blanks, or those
// it has. The cell loses as many columns either way, so the verticals land
// where the cut puts them.
//
// Returns false, `out` left as it is, where no cell is so: the line then
// loses the columns of `mask`.
bool centreInCells(const DecodedLine& line, const std::vector<CellSpan>& cells, const std::vector<BandCut>& cuts,
                   const std::vector<uint8_t>& mask, uint8_t padding, std::vector<uint8_t>& out);

}  // namespace narrowtab
