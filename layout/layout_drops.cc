#include "layout/layout_drops.h"

#include <algorithm>

namespace narrowtab {

void LayoutDrops::forget(const std::vector<uint32_t>& above) {
  memo_.clear();
  dividerSets_.assign(1, above);
}

const LayoutDrop* LayoutDrops::find(uint32_t context, const DecodedLine& line) {
  const LayoutMemo::Held* held = memo_.find(context, line);
  return held ? &drops_[held->stamp.slot] : nullptr;
}

uint64_t LayoutDrops::remember(uint32_t context, const DecodedLine& line, const std::vector<uint8_t>& mask,
                               uint32_t above) {
  size_t slot = memo_.slotFor(context, line);
  if (drops_.size() < memo_.slots()) drops_.resize(memo_.slots());
  LayoutDrop& drop = drops_[slot];
  drop.above = above;
  // Made aside, so that the slot takes no more room than its runs.
  runs_.clear();
  const ClassRow& cls = line.classes();
  auto n = static_cast<uint16_t>(std::min(cls.size(), mask.size()));
  for (uint16_t c = 0; c < n; ++c) {
    if (!mask[c] || (cls[c] != CharClass::Blank && cls[c] != CharClass::Horizontal)) continue;
    if (!runs_.empty() && runs_.back().first + runs_.back().count == c) {
      ++runs_.back().count;
    } else {
      runs_.push_back({c, 1});
    }
  }
  drop.dropped = runs_;
  // The memo's stamp numbers the drop.
  drop.number = memo_.remember(context, line, 0).number;
  return drop.number;
}

uint32_t LayoutDrops::dividerSetOf(const std::vector<uint32_t>& dividers) {
  for (size_t i = 0; i < dividerSets_.size(); ++i) {
    if (dividerSets_[i] == dividers) return static_cast<uint32_t>(i);
  }
  if (dividerSets_.size() >= MaxDividerSets) {
    forget(dividers);
    return 0;
  }
  dividerSets_.push_back(dividers);
  return static_cast<uint32_t>(dividerSets_.size() - 1);
}

}  // namespace narrowtab
