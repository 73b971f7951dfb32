#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "layout/filler_runs.h"
#include "layout/line_pair_checker.h"
#include "text/decoded_line.h"

namespace narrowtab {

// What property 3 of a table (or of one page of it) is decided from, once
// every line is in.
struct TableThrough {
  uint32_t left = UINT32_MAX;  // the leftmost vertical, UINT32_MAX for none
  uint32_t widthBefore = 0, widthAfter = 0;
  bool changed = false, hasTab = false;
  std::vector<uint8_t> removable;  // per column: filler through every line, and free to go
};

// The columns of a line before that cannot go, as bits (column c is bit
// c % 64 of word c / 64): its glyphs that are not filler, and the runs of
// filler that must keep each of their columns.
void stayingBits(const DecodedLine& before, const std::vector<FillerRun>& runsBefore, std::vector<uint64_t>& out);

// Property 3 over a table's pages, narrowed as one (PageJoiner): with a
// width (not 0), pages no wider than it stay as they are; without one, pages
// none of which was narrowed have no column of filler through all of them.
// (How near the width a wider table comes is the engine's choice, not a
// property.) `firstLine` is where the table starts.
Violation finishPages(const std::vector<TableThrough>& pages, uint64_t firstLine, uint32_t width = 0);

}  // namespace narrowtab
