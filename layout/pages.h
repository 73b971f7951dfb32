#pragma once

#include <cstdint>
#include <vector>

#include "text/decoded_line.h"
#include "text/line_reader.h"

namespace narrowtab {

// Decides, table by table, which table is the one before it continued on
// the next page, to be narrowed with it as one so that the pages line up.
// A table continues the one before when no other candidate comes between
// them, its first line is a rule (box characters and blanks only) with arms
// up or down in the same columns as that table's first line, and a page
// break comes between them:
// a form feed, or a page header (lines outside the tables) above a first
// line the same byte for byte as that table's.
class PageJoiner {
 public:
  // Each line of the report in turn: a table's first line with `startsTable`.
  void addLine(const LineView& view, const DecodedLine& line, bool startsTable);
  // After the first line of a table: whether it continues the table before.
  bool continues() const { return continues_; }
  // The last candidate given draws no table: none after it continues it.
  void notATable() { haveTable_ = false; }

 private:
  std::vector<uint32_t> columns_, here_;  // the arms' columns of the last table's first line, and this line's
  std::vector<uint8_t> first_;            // that first line's body
  bool haveTable_ = false;
  bool formFeed_ = false;  // since the last table's first line
  bool outside_ = false;   // a line outside tables since the last table
  bool inTable_ = false;
  bool continues_ = false;
};

}  // namespace narrowtab
