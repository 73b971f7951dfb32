#pragma once

#include <cstdint>
#include <vector>

#include "layout/bands.h"

namespace narrowtab {

// What the cell between two neighbouring dividers can lose.
struct BandRoom {
  CellSpan span;
  uint32_t room;
};

// The largest shifts s, one per vertical column of a table (`verticals`,
// ascending): every vertical at column x moves to x - s(x). s is 0 at the
// leftmost vertical and never decreases, no two verticals meet, and a cell
// between neighbouring dividers a < b loses s(b) - s(a) columns, at most its
// room (a may be the line's start, where s is 0). These are difference
// constraints with weights that are never negative; the largest solution is
// the shortest paths from the line's start.
std::vector<uint32_t> solveShifts(const std::vector<uint32_t>& verticals, const std::vector<BandRoom>& bands);

}  // namespace narrowtab
