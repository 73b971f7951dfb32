#pragma once

#include <cstdint>
#include <vector>

#include "layout/goal_shifts.h"

namespace narrowtab {

// The order in which a table narrowed towards a width gives up its columns,
// one at a time, so that the cells with the most room left give first.
//
// Goal steps: each step is the index i of a pair of neighbouring vertical
// columns (verticals[i], verticals[i + 1]) whose shift difference grows by
// one; every cell spanning that pair loses a column. A step is taken where
// the cell with the least room among those spanning the pair has the most
// room of all pairs, rooms of three and more counting alike, so no cell
// loses its last column while another could still give three; among those, where
// the narrowest cell spanning the pair is the widest, so that cells of one
// width narrow in turn and come out of one width (±1) as far as their text
// lets them (ties: the more room, the larger total room, then the leftmost
// pair).
// Steps stop where no pair can grow without a cell going past its room or
// two verticals meeting. Taking the first k steps never narrows a cell more
// than taking k + 1.
std::vector<uint32_t> goalSteps(const std::vector<uint32_t>& verticals, const std::vector<BandRoom>& bands);

// The shifts after the first k steps: one per vertical column, as
// solveShifts gives them.
std::vector<uint32_t> shiftsAfter(const std::vector<uint32_t>& steps, size_t k, size_t verticals);

// Floor steps: the columns a floor removes (`removed`, ascending), in the
// order they go. Between two neighbouring vertical columns (and past the
// rightmost) the columns form a gap; the gap with the most columns left
// gives the next, from its two ends in turn, so blanks on both sides of
// centred text go alike.
std::vector<uint32_t> floorSteps(const std::vector<uint32_t>& removed, const std::vector<uint32_t>& verticals);

}  // namespace narrowtab
