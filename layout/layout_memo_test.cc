#include "layout/layout_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace narrowtab {
namespace {

// Lines of one-column glyphs, one layout each: text where the bits are set.
std::vector<DecodedLine> layoutsOfOneSet(size_t count, uint32_t context) {
  std::vector<DecodedLine> found;
  size_t set = SIZE_MAX;
  for (uint32_t bits = 1; found.size() < count && bits < (1u << 20); ++bits) {
    std::string text;
    for (int k = 0; k < 20; ++k) text += (bits >> k) & 1 ? 'a' : ' ';
    DecodedLine line;
    line.decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), Encoding::Cp866, false);
    size_t s = LayoutMemo::setOf(context, line);
    if (set == SIZE_MAX) set = s;
    if (s == set) found.push_back(line);
  }
  return found;
}

// A full set gives up the layout found least recently; one remembered
// again keeps its slot and takes its new value.
TEST(LayoutMemo, AFullSetGivesUpTheLayoutFoundLeastRecently) {
  const uint32_t context = 7;
  std::vector<DecodedLine> lines = layoutsOfOneSet(LayoutMemo::Ways + 1, context);
  ASSERT_EQ(lines.size(), LayoutMemo::Ways + 1);
  LayoutMemo memo;
  std::vector<LayoutMemo::Stamp> stamps;
  for (size_t i = 0; i < LayoutMemo::Ways; ++i) stamps.push_back(memo.remember(context, lines[i], 10 + i));
  for (size_t i = 0; i < LayoutMemo::Ways; ++i) {
    const LayoutMemo::Held* held = memo.find(context, lines[i]);
    ASSERT_NE(held, nullptr) << i;
    EXPECT_EQ(held->value, 10 + i);
    EXPECT_EQ(held->stamp, stamps[i]);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(stamps[i].slot, stamps[j].slot);
  }
  // Found again, the first is no longer the least recent: the second goes,
  // and what was decided from it no longer holds.
  ASSERT_NE(memo.find(context, lines[0]), nullptr);
  EXPECT_EQ(memo.slotFor(context, lines.back()), stamps[1].slot);
  LayoutMemo::Stamp taken = memo.remember(context, lines.back(), 99);
  EXPECT_EQ(taken.slot, stamps[1].slot);
  EXPECT_FALSE(memo.holds(stamps[1]));
  EXPECT_TRUE(memo.holds(taken));
  EXPECT_EQ(memo.find(context, lines[1]), nullptr);
  ASSERT_NE(memo.find(context, lines[0]), nullptr);
  EXPECT_EQ(memo.find(context, lines.back())->value, 99u);

  // Remembered again: the same slot, a new stamp.
  EXPECT_EQ(memo.slotFor(context, lines[0]), stamps[0].slot);
  LayoutMemo::Stamp again = memo.remember(context, lines[0], 42);
  EXPECT_EQ(again.slot, stamps[0].slot);
  EXPECT_NE(again.number, stamps[0].number);
  EXPECT_FALSE(memo.holds(stamps[0]));
  EXPECT_EQ(memo.find(context, lines[0])->value, 42u);
  // Another context is another layout; a cleared memo holds none, and no
  // stamp given before holds, nor does a stamp given after come again.
  EXPECT_EQ(memo.find(context + 1, lines[0]), nullptr);
  memo.clear();
  EXPECT_EQ(memo.find(context, lines[0]), nullptr);
  EXPECT_FALSE(memo.holds(again));
  EXPECT_FALSE(memo.holds(stamps[2]));
  LayoutMemo::Stamp after = memo.remember(context, lines[0], 43);
  EXPECT_TRUE(memo.holds(after));
  EXPECT_GT(after.number, again.number);
}

}  // namespace
}  // namespace narrowtab
