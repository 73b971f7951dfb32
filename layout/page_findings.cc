/*
 * Folds each line pair's marks into running minima, maxima and a bit per column, which through()
 * hands out as one TableThrough. The edge maps hold where earlier rows put each edge, and add()
 * returns a violation at the first one that disagrees. Without reset() between pages, the last
 * page's rows would bind the next.
 */
#include "layout/page_findings.h"

#include <algorithm>
#include <bit>

namespace narrowtab {

void PageFindings::reset() {
  dataLeft_.clear();
  dataRight_.clear();
  removable_.clear();
  columns_ = 0;
  left_ = leftAfter_ = UINT32_MAX;
  rightAfter_ = 0;
  widthBefore_ = widthAfter_ = 0;
  hasTab_ = changed_ = false;
}

void PageFindings::grow(size_t columns) {
  if (dataLeft_.size() < columns) {
    dataLeft_.resize(columns, -1);
    dataRight_.resize(columns, -1);
  }
  if (columns_ < columns) {
    // New words come all ones: a column stays removable until some line clears it. 65 columns take
    // two words.
    removable_.resize((columns + 63) / 64, ~uint64_t{0});
    columns_ = columns;
  }
}

void PageFindings::clearStaying(const std::vector<uint64_t>& staying) {
  // Columns past a shorter line's words keep their bits.
  const size_t n = std::min(staying.size(), removable_.size());
  for (size_t w = 0; w < n; ++w) removable_[w] &= ~staying[w];
}

TableThrough PageFindings::through() const {
  std::vector<uint8_t> removable(columns_);
  for (size_t c = 0; c < columns_; ++c) removable[c] = (removable_[c / 64] >> (c % 64)) & 1;
  return {left_, widthBefore_, widthAfter_, changed_, hasTab_, std::move(removable)};
}

Violation PageFindings::add(const PageMarks& m, uint64_t line) {
  grow(m.columns);
  widthBefore_ = std::max(widthBefore_, m.widthBefore);
  widthAfter_ = std::max(widthAfter_, m.widthAfter);
  hasTab_ = hasTab_ || m.hasTab;
  left_ = std::min(left_, m.left);
  leftAfter_ = std::min(leftAfter_, m.leftAfter);
  rightAfter_ = std::max(rightAfter_, m.rightAfter);
  for (const DataEdge& d : m.data) {
    // -1 marks an edge not met yet. Both indices must be below m.columns, which grow() made room
    // for.
    if ((dataLeft_[d.first] >= 0 && dataLeft_[d.first] != d.firstAfter) ||
        (dataRight_[d.end] >= 0 && dataRight_[d.end] != d.endAfter)) {
      return {2, line, "aligned text of the table's rows no longer aligns"};
    }
    dataLeft_[d.first] = d.firstAfter;
    dataRight_[d.end] = d.endAfter;
  }
  clearStaying(m.staying);
  return {};
}

void PageFindings::markStaying(const DecodedLine& before, const std::vector<FillerRun>& runsBefore) {
  stayingBits(before, runsBefore, staying_);
  clearStaying(staying_);
}

}  // namespace narrowtab
