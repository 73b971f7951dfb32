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
  std::vector<size_t> slots;
  for (size_t i = 0; i < LayoutMemo::Ways; ++i) slots.push_back(memo.remember(context, lines[i], 10 + i));
  for (size_t i = 0; i < LayoutMemo::Ways; ++i) {
    ASSERT_NE(memo.find(context, lines[i]), nullptr) << i;
    EXPECT_EQ(*memo.find(context, lines[i]), 10 + i);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(slots[i], slots[j]);
  }
  // Found again, the first is no longer the least recent: the second goes.
  ASSERT_NE(memo.find(context, lines[0]), nullptr);
  EXPECT_EQ(memo.slotFor(context, lines.back()), slots[1]);
  EXPECT_EQ(memo.remember(context, lines.back(), 99), slots[1]);
  EXPECT_EQ(memo.find(context, lines[1]), nullptr);
  ASSERT_NE(memo.find(context, lines[0]), nullptr);
  EXPECT_EQ(*memo.find(context, lines.back()), 99u);

  EXPECT_EQ(memo.slotFor(context, lines[0]), slots[0]);
  EXPECT_EQ(memo.remember(context, lines[0], 42), slots[0]);
  EXPECT_EQ(*memo.find(context, lines[0]), 42u);
  // Another context is another layout; a cleared memo holds none.
  EXPECT_EQ(memo.find(context + 1, lines[0]), nullptr);
  memo.clear();
  EXPECT_EQ(memo.find(context, lines[0]), nullptr);
}

}  // namespace
}  // namespace narrowtab
