#include "layout/page_findings.h"

#include <algorithm>
#include <bit>

namespace narrowtab {

void PageFindings::reset() {
  dataLeft_.clear();
  dataRight_.clear();
  removable_.clear();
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
  if (removable_.size() < columns) removable_.resize(columns, 1);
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
    if ((dataLeft_[d.first] >= 0 && dataLeft_[d.first] != d.firstAfter) ||
        (dataRight_[d.end] >= 0 && dataRight_[d.end] != d.endAfter)) {
      return {2, line, "aligned text of the table's rows no longer aligns"};
    }
    dataLeft_[d.first] = d.firstAfter;
    dataRight_[d.end] = d.endAfter;
  }
  for (size_t w = 0; w < m.staying.size(); ++w) {
    for (uint64_t bits = m.staying[w]; bits != 0; bits &= bits - 1) {
      removable_[w * 64 + static_cast<size_t>(std::countr_zero(bits))] = 0;
    }
  }
  return {};
}

void PageFindings::markStaying(const DecodedLine& before, const std::vector<FillerRun>& runsBefore) {
  narrowtab::markStaying(before, runsBefore, removable_);
}

}  // namespace narrowtab
