#pragma once

#include <cstdint>
#include <vector>

#include "layout/outside_lines.h"
#include "layout/table_analysis.h"
#include "text/detect_encoding.h"
#include "text/encoding.h"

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

// What happens to one table in one round.
// A report holds one a page of a table in each round: its members are
// ordered so that it takes no more room than they need.
struct TablePlan {
  // The table's first line (1 for the report's first): the walk takes the
  // candidate that starts there for this table. 0 takes the next candidate,
  // whatever its line.
  uint64_t firstLine = 0;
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
  TableMode mode = TableMode::AsIs;
  // The table is the next page of the one before: both have the same plan
  // but for their first lines, each checked as the other.
  bool continues = false;
  uint8_t padding = 0;  // Goal: the blanks centred text keeps beside a divider (centreInCells)

  const std::vector<uint32_t>& removed() const { return cutsOf(taken).removed; }
  const std::vector<BandCut>& cuts() const { return cutsOf(taken).cuts; }
};

// `next` is the next page of `page`'s table and is narrowed the same way:
// what was worked out for a line of one holds for a line of the other.
inline bool narrowsAsPageBefore(const TablePlan& page, const TablePlan& next) {
  return next.continues && next.mode == page.mode && next.taken == page.taken && next.padding == page.padding &&
         next.shift == page.shift && next.extentBefore.left == page.extentBefore.left &&
         next.extentBefore.right == page.extentBefore.right && next.extentAfter.left == page.extentAfter.left &&
         next.extentAfter.right == page.extentAfter.right;
}

// The plan of a table (of its page that starts at `firstLine`, and
// `continues` the page before) in `mode` from its options: the goal where it
// changes something, the floor where it removes a column, else the table as
// it is.
TablePlan planFor(const TableOptions& o, TableMode mode, uint64_t firstLine, bool continues);

// One table of the report, first and last.
struct TableSummary {
  uint64_t firstLine = 0;  // 1 for the report's first line
  uint64_t lineCount = 0;
  uint32_t widthBefore = 0;  // display columns of its widest line, to its last glyph that is not blank
  uint32_t widthAfter = 0;
  uint64_t tabLine = 0;  // its first line holding a tab, 0 for none: the table is then left as it is
};

// Everything decided about a report. Each round narrows the result of the
// one before, until a round would change nothing (a second run of the tool
// changes nothing). Its size grows with the tables' widths and their number,
// never with the report's lines.
struct ReportPlan {
  Encoding encoding = Encoding::Cp866;  // the one the report is read and written in
  TextKind kind = TextKind::Text;
  // The first line longer than DecodedLine::MaxDecodedBytes, 0 for none: it
  // and its paragraph's table, if any, are left as they are.
  uint64_t longLine = 0;
  std::vector<TableSummary> tables;
  std::vector<std::vector<TablePlan>> rounds;  // each with one plan per table
  // With tabs expanded: the tab size, and the first lines of the tables
  // whose tabs are; the rounds narrow the report as TabExpandedSource makes it.
  uint32_t tabSize = 0;
  std::vector<uint64_t> expandedTables;
  bool tabsTried = false;  // tabs were to be expanded: a table that keeps its tab is not lined up without it
  // Not Auto: the report is UTF-8 whose every character this single-byte
  // encoding has (SingleByteSource); the rounds narrow it transcoded, and
  // `byteOrderMark` says whether it starts with one.
  Encoding through = Encoding::Auto;
  bool byteOrderMark = false;
};

// The encoding the rounds of a plan read the report in.
inline Encoding engineEncoding(const ReportPlan& plan) {
  return plan.through != Encoding::Auto ? plan.through : plan.encoding;
}

}  // namespace narrowtab
