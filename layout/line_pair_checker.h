#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/filler_runs.h"
#include "layout/outside_lines.h"
#include "text/decoded_line.h"

namespace narrowtab {

// The first property a result breaks, and where: property 0 is none.
// 1 nothing lost, 2 nothing sheared, 3 narrowed, 4 readable, 5 titles follow
// their table. (6, stable, is a second run that changes nothing.)
struct Violation {
  int property = 0;
  uint64_t line = 0;  // 1 for the first line; 0 for the report as a whole
  const char* what = "";
  explicit operator bool() const { return property != 0; }
};

// A line before and after, as the checker compares them.
struct LinePair {
  const uint8_t* beforeBody;
  const DecodedLine* before;
  const uint8_t* afterBody;
  const DecodedLine* after;  // null for TableChecker::addUndecoded
  uint64_t number;
  size_t afterSize = 0;  // the body after, in bytes: for addUndecoded
  // The walk's number for what the line lost (LineConsumer's `drop`), or 0:
  // lines of one number are the line before less the same columns.
  uint64_t drop = 0;
};

// Properties 1 and 4 of one line: the same prefix, the same characters
// other than blanks and horizontal box characters in the same order, every
// filler run keeps what it must, and no filler where there was none.
class LinePairChecker {
 public:
  // `padding`: blanks a line after must keep between a cell's text and its
  // dividers, where the line before had them (fillerRuns).
  explicit LinePairChecker(uint8_t padding = 0) : padding_(padding) {}
  Violation check(const LinePair& line);
  // After a check that passed: the glyphs that are not filler, by index into
  // the line's glyphs, before and after, in order.
  const std::vector<uint32_t>& keptBefore() const { return keptBefore_; }
  const std::vector<uint32_t>& keptAfter() const { return keptAfter_; }
  // After a check that passed: the filler runs of the line before and after.
  const std::vector<FillerRun>& runsBefore() const { return runsBefore_; }
  const std::vector<FillerRun>& runsAfter() const { return runsAfter_; }

 private:
  uint8_t padding_;
  struct SegmentRun {
    uint32_t segment;
    FillerRun run;
  };
  void segmentRuns(const DecodedLine& line, const std::vector<uint32_t>& kept, std::vector<FillerRun>& runs,
                   std::vector<SegmentRun>& out);

  std::vector<uint32_t> keptBefore_, keptAfter_;
  std::vector<FillerRun> runsBefore_, runsAfter_;
  std::vector<SegmentRun> before_, after_;
};

Violation checkOutsideLine(LinePairChecker& pair, const LinePair& line, Extent before, Extent after);

}  // namespace narrowtab
