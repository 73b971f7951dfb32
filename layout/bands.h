#pragma once

#include <cstdint>
#include <vector>

#include "layout/filler_runs.h"
#include "layout/floor.h"
#include "text/decoded_line.h"

namespace narrowtab {

// The part of a line before its first divider is a cell whose left divider
// is the line's start.
constexpr int32_t LineStart = -1;

// A cell of a table line: the columns strictly between two neighbouring
// dividers a < b.
struct CellSpan {
  int32_t a;
  int32_t b;
  bool operator==(const CellSpan&) const = default;
};

// The dividers of a table line and the cells between them. A line holding a
// vertical has its verticals as dividers; a line without one takes the
// verticals of the nearest boxed line above (`above`), less those a glyph
// that is not filler covers (a word across a divider merges two cells) but
// the rightmost.
// `columns` is scratch.
void lineCells(const DecodedLine& line, const std::vector<uint32_t>& above, std::vector<uint32_t>& dividers,
               std::vector<CellSpan>& cells, std::vector<uint8_t>& columns);

// The verticals of a line, ascending.
void verticalColumns(const DecodedLine& line, std::vector<uint32_t>& out);

// All the lines of a table on which a and b are neighbouring dividers: what
// the cell between them can lose, the same columns on all of those lines,
// and where its text lies. Its width is b - a - 1 (columns a + 1 to b - 1).
class BandBuilder {
 public:
  explicit BandBuilder(CellSpan span);
  // One line on which the cell's dividers are neighbours; `runs` are its
  // filler runs.
  void addLine(const DecodedLine& line, const std::vector<FillerRun>& runs);
  // The most columns the cell can lose (the same on all its lines, each run
  // keeping what it must), and of them the order in which it gives them up:
  // from the side with the most room first, so that centred text stays
  // centred, right-aligned text right and left-aligned text left.
  // Only columns right of leftBound (the table's leftmost vertical) can go.
  void finish(uint32_t leftBound, std::vector<uint32_t>& order);
  CellSpan span() const { return span_; }

 private:
  CellSpan span_;
  uint32_t first_;               // the first column of the cell
  uint32_t width_;               // the cell's columns
  std::vector<uint8_t> filler_;  // per column of the cell, and FillerRoom more
  KeepDemands keeps_;
  uint32_t inkFirst_ = UINT32_MAX, inkEnd_ = 0;  // cell columns holding anything but filler
};

}  // namespace narrowtab
