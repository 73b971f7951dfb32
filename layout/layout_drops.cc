/*
 * Turns a mask of columns into runs of droppable filler and keeps them by the line's layout and
 * context. The memo picks the slot for a layout, and the drop lies under the same slot number in a
 * store beside it. Drops name divider sets by index, so both are forgotten together.
 */
#include "layout/layout_drops.h"

#include <algorithm>
#include <cstring>

#include "layout/filler_runs.h"

namespace narrowtab {

void LayoutDrops::forget(const std::vector<uint32_t>& above) {
  // Old drops stay in their slots, but find reaches them only through the memo.
  memo_.clear();
  dividerSets_.assign(1, above);
}

const LayoutDrop* LayoutDrops::find(uint32_t context, const DecodedLine& line) {
  const LayoutMemo::Held* held = memo_.find(context, line);
  return held ? &drops_[held->stamp.slot] : nullptr;
}

const LayoutDrop& LayoutDrops::remember(uint32_t context, const DecodedLine& line, const std::vector<uint8_t>& mask,
                                        uint32_t above) {
  // Asked before the memo changes, so the remember below takes this same slot.
  size_t slot = memo_.slotFor(context, line);
  LayoutDrop& drop = drops_.take(slot);
  drop.above = above;
  // Made aside, so that the slot takes no more room than its runs.
  runs_.clear();
  const ClassRow& cls = line.classes();
  auto n = static_cast<uint16_t>(std::min(cls.size(), mask.size()));
  // Columns side by side make one run, whatever their filler.
  auto add = [&](uint32_t first, uint32_t count) {
    // Joins a run split between blocks of 16: {14, 2}, then 3 columns from 16, gives {14, 5}.
    if (!runs_.empty() && runs_.back().first + runs_.back().count == first) {
      runs_.back().count = static_cast<uint16_t>(runs_.back().count + count);
    } else {
      runs_.push_back({static_cast<uint16_t>(first), static_cast<uint16_t>(count)});
    }
  };
  uint32_t c = 0;
#if defined(__GNUC__) && defined(__SSE2__)
  for (; c + 16 <= n; c += 16) {
    ClassLanes masked;
    std::memcpy(&masked, mask.data() + c, 16);
    uint32_t bits = laneBits((ClassLanes)(masked != 0) & ~inkOf(classLanes(cls.data() + c)));
    while (bits != 0) {
      // Bits 0b1101100 give at 2, count 2; clearing them leaves the run at 5.
      const auto at = static_cast<uint32_t>(__builtin_ctz(bits));
      const auto count = static_cast<uint32_t>(__builtin_ctz(~(bits >> at)));  // bits has 16 at most
      add(c + at, count);
      bits &= ~(((1u << count) - 1) << at);
    }
  }
#endif
  // The columns left after whole blocks, or all of them without SSE2.
  for (; c < n; ++c) {
    if (mask[c] && isFiller(cls[c])) add(c, 1);
  }
  drop.dropped = runs_;
  // The memo's stamp numbers the drop.
  drop.number = memo_.remember(context, line, 0).number;
  return drop;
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
