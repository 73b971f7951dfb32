#pragma once

#include <cstdint>
#include <vector>

#include "layout/outside_lines.h"
#include "layout/table_analysis.h"

namespace narrowtab {

// What a report is narrowed to. With a width (not 0), each table is
// narrowed only as far as it needs for no line of it to reach past that
// column. `padding` blanks (at most MaxPadding) stay between a cell's text
// and each divider, where the text had them.
struct Narrowing {
  uint32_t width = 0;
  uint8_t padding = 0;
};

// How a table is narrowed.
enum class TableMode : uint8_t {
  AsIs,   // left as it is
  Floor,  // every line loses the same columns
  Goal,   // one shift per vertical column; each cell loses its share
};

// What happens to one table in one round, but for where it starts (held
// beside it, PagePlans). The pages of a table mostly share one.
struct TablePlan {
  // Floor: `removed` holds the display columns every line loses. Goal:
  // `cuts` what each cell loses, by span, and `removed` the columns the
  // outside lines following the table may lose. Shared with the table's
  // options, its other pages and the other rounds that take the same.
  SharedCuts taken;
  Extent extentBefore;  // the columns its verticals span
  Extent extentAfter;
  // The leading columns, blank on every line, that each line loses besides
  // its cut: the whole table moves left (followRightEdges).
  uint32_t shift = 0;
  // How wide its floor result is (TableOptions::floorWidth): a goal wider
  // than that is not taken.
  uint32_t floorWidth = 0;
  TableMode mode = TableMode::AsIs;
  // The table is the next page of the one before: both have the same plan
  // but for their first lines, each checked as the other.
  bool continues = false;
  uint8_t padding = 0;  // Goal: the blanks centred text keeps beside a divider (centreInCells)

  const std::vector<uint32_t>& removed() const { return cutsOf(taken).removed; }
  const std::vector<BandCut>& cuts() const { return cutsOf(taken).cuts; }
};

// The two narrow a table's lines alike: what was worked out for a line
// under one holds for the same line under the other.
inline bool narrowsAs(const TablePlan& a, const TablePlan& b) {
  return a.mode == b.mode && a.taken == b.taken && a.padding == b.padding && a.shift == b.shift &&
         a.extentBefore.left == b.extentBefore.left && a.extentBefore.right == b.extentBefore.right &&
         a.extentAfter.left == b.extentAfter.left && a.extentAfter.right == b.extentAfter.right;
}
// `next` is the next page of `page`'s table and is narrowed the same way.
inline bool narrowsAsPageBefore(const TablePlan& page, const TablePlan& next) {
  return next.continues && narrowsAs(page, next);
}

// The plan of a table (of its page that `continues` the page before) in
// `mode` from its options: the goal where it changes something, the floor
// where it removes a column, else the table as it is.
TablePlan planFor(const TableOptions& o, TableMode mode, bool continues);

}  // namespace narrowtab
