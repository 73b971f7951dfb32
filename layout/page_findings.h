#pragma once

#include <cstdint>
#include <vector>

#include "layout/filler_runs.h"
#include "layout/filler_through.h"
#include "layout/line_pair_checker.h"
#include "layout/outside_lines.h"
#include "text/decoded_line.h"

namespace narrowtab {

// The edges of a piece of text of an unboxed line, before and after.
struct DataEdge {
  uint32_t first, firstAfter, end, endAfter;
};

// What a line pair adds to the findings of its page of a table: its
// measures, its verticals' extent, the columns of its line before that must
// stay (stayingBits; empty where they are marked from the line itself), the
// edges of its pieces where it is unboxed.
struct PageMarks {
  uint32_t columns = 0;  // the line before's, and one more
  uint32_t widthBefore = 0, widthAfter = 0;
  uint32_t left = UINT32_MAX, leftAfter = UINT32_MAX, rightAfter = 0;  // of its verticals
  bool hasTab = false;
  std::vector<uint64_t> staying;
  std::vector<DataEdge> data;
};

// What the lines of one page of a table have shown so far: the widths
// before and after, the extent of the verticals, the columns that could
// still go (property 3), and where the pieces of its unboxed rows stand
// before and after (property 2 over the whole page). The same marks added
// twice change nothing: a line of a layout met before may be added again or
// not.
class PageFindings {
 public:
  void reset();
  // Adds a line's marks; a piece's edge must land where the page's rows
  // put the same edge before: else the violation, at `line`.
  Violation add(const PageMarks& marks, uint64_t line);
  // Takes from the columns that could go those of `before` that cannot.
  void markStaying(const DecodedLine& before, const std::vector<FillerRun>& runsBefore);
  // The same with the line's stayingBits found already.
  void markStaying(const std::vector<uint64_t>& staying) { clearStaying(staying); }
  // Some line of the page lost a column.
  void lostAColumn() { changed_ = true; }

  TableThrough through() const;
  Extent extentAfter() const { return {leftAfter_, rightAfter_ + 1}; }
  uint32_t widthAfter() const { return widthAfter_; }

 private:
  void grow(size_t columns);

  std::vector<int64_t> dataLeft_, dataRight_;  // by column before, the column after, -1 for none
  void clearStaying(const std::vector<uint64_t>& staying);

  // A bit a column, 64 a word: filler that could go alone on every line so
  // far; set past the columns held.
  std::vector<uint64_t> removable_;
  size_t columns_ = 0;             // the columns held
  std::vector<uint64_t> staying_;  // scratch
  uint32_t left_ = UINT32_MAX;
  uint32_t leftAfter_ = UINT32_MAX, rightAfter_ = 0;
  uint32_t widthBefore_ = 0, widthAfter_ = 0;
  bool hasTab_ = false;
  bool changed_ = false;
};

}  // namespace narrowtab
