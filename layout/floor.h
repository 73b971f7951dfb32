#pragma once

#include <cstdint>
#include <vector>

#include "layout/filler_runs.h"
#include "text/decoded_line.h"

namespace narrowtab {

// What the filler runs of a block of lines must keep: for every last
// column q and every count k a run keeps (1 up to the most any run keeps),
// the run ending at q that keeps k and starts furthest right, which stands
// for every other such run. Memory grows with the columns times that most.
class KeepDemands {
 public:
  void clear();
  // Columns not yet held demand nothing.
  void resize(size_t columns);
  size_t columns() const { return columns_; }
  // A run of columns first..last, last within the columns held, that keeps
  // `keep` of them.
  void add(uint32_t first, uint32_t last, uint32_t keep);
  uint32_t most() const { return most_; }
  // The first column of the run kept for (q, keep), or -1.
  int32_t firstOf(size_t q, uint32_t keep) const { return first_[q * most_ + keep - 1]; }

 private:
  std::vector<int32_t> first_;  // by q * most_ + keep - 1
  size_t columns_ = 0;
  uint32_t most_ = 2;
};

// The floor of a block of lines (a table, or a paragraph of outside lines):
// the columns that every line of it loses. A column can go when it is
// filler (blank, horizontal, or past the end) on every line and right of the
// block's left bound; of those, as many go as the filler runs of every line
// allow (see FillerRun), chosen for the most columns removed. Because the
// choice removes the most columns there are, the result has no column left
// that could go: the floor of a floor is nothing.
//
// Memory grows with the widest line, not with the number of lines.
class FloorBuilder {
 public:
  void reset();
  void addLine(const DecodedLine& line);
  // The same with the line's filler runs already found.
  void addLine(const DecodedLine& line, const std::vector<FillerRun>& runs);

  // The columns to remove, ascending, into removed. Only columns right of
  // leftBound and left of the block's widest line (up to its last glyph that
  // is not blank) are candidates; with allowed, only those it marks too.
  void finish(uint32_t leftBound, const std::vector<uint8_t>* allowed, std::vector<uint32_t>& removed);

  // Display columns up to the last glyph that is not blank, widest line.
  uint32_t width() const { return width_; }
  bool hasTab() const { return hasTab_; }
  // The leftmost and rightmost column of a vertical box character, if any.
  bool hasVertical() const { return left_ <= right_; }
  uint32_t leftVertical() const { return left_; }
  uint32_t rightVertical() const { return right_; }

 private:
  void grow(size_t columns);

  std::vector<uint8_t> filler_;  // per column: filler on every line so far
  KeepDemands keeps_;
  std::vector<FillerRun> runs_;
  uint32_t width_ = 0;
  uint32_t left_ = UINT32_MAX;
  uint32_t right_ = 0;
  bool hasTab_ = false;
};

// The largest set of candidate columns that can go together, every run of
// `keeps` keeping what it must. Columns not marked candidate always stay.
void mostRemovable(const std::vector<uint8_t>& candidate, const KeepDemands& keeps, std::vector<uint32_t>& removed);

}  // namespace narrowtab
