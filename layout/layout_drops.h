#pragma once

#include <cstdint>
#include <vector>

#include "layout/cut_line.h"
#include "layout/layout_memo.h"
#include "layout/slot_values.h"
#include "text/decoded_line.h"

namespace narrowtab {

// What a table line of a layout loses, and the dividers above after it.
struct LayoutDrop {
  std::vector<DroppedRun> dropped;
  uint32_t above = 0;   // a number of LayoutDrops::dividerSetOf
  uint64_t number = 0;  // the drop's number, LineConsumer's
};

// What the table lines of one-column glyphs of one table lose, remembered by
// their layout in a context (the dividers above them, numbered, or Boxed),
// so that a line whose layout came before loses the same columns without its
// cells being worked out again. Numbers of drops and of divider sets are
// good only while the memo knows them: running out of numbers for divider
// sets forgets every layout.
class LayoutDrops {
 public:
  static constexpr uint32_t Boxed = UINT32_MAX;  // the context of lines that hold their own dividers

  // Forgets every layout; `above`, the dividers above the next line, become
  // set number 0.
  void forget(const std::vector<uint32_t>& above);
  // The drop remembered for the line's layout in this context, or null. The
  // line must fit the memo.
  const LayoutDrop* find(uint32_t context, const DecodedLine& line);
  // Remembers that the line loses the blanks and horizontals of the masked
  // columns, leaving the dividers numbered `above` above the next line, and
  // returns the drop, good till the next remember or forget. Its number is
  // never 0, never another drop's.
  const LayoutDrop& remember(uint32_t context, const DecodedLine& line, const std::vector<uint8_t>& mask,
                             uint32_t above);
  // The number of a set of dividers, forgetting every layout first when the
  // numbers run out (the set is then number 0).
  uint32_t dividerSetOf(const std::vector<uint32_t>& dividers);
  const std::vector<uint32_t>& dividerSet(uint32_t id) const { return dividerSets_[id]; }

 private:
  static constexpr size_t MaxDividerSets = 64;
  static_assert(LayoutMemo::MaxColumns < UINT16_MAX, "a DroppedRun holds the columns of a line the memo fits");

  LayoutMemo memo_{2 * LayoutMemo::DefaultSlots};
  SlotValues<LayoutDrop> drops_{memo_.slots()};  // by the memo's slot
  std::vector<DroppedRun> runs_;
  std::vector<std::vector<uint32_t>> dividerSets_;
};

}  // namespace narrowtab
