#include "layout/layout_drops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace narrowtab {
namespace {

DecodedLine decoded(const std::string& text) {
  DecodedLine line;
  line.decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), Encoding::Cp866, false);
  return line;
}

// A drop keeps only the filler of the masked columns, and stands for its
// layout in its context alone.
TEST(LayoutDrops, ADropIsTheMaskedFillerOfItsLayoutInItsContext) {
  LayoutDrops drops;
  drops.forget({});
  const DecodedLine line = decoded(
      "ab   c\xC4\xC4"
      "d");
  const std::vector<uint8_t> mask{1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1};
  uint64_t number = drops.remember(3, line, mask, 0);
  EXPECT_NE(number, 0u);
  const LayoutDrop* drop = drops.find(3, decoded("xy   z\xC4\xC4w"));
  ASSERT_NE(drop, nullptr);  // the same layout
  EXPECT_EQ(drop->number, number);
  ASSERT_EQ(drop->dropped.size(), 2u);
  EXPECT_EQ(drop->dropped[0].first, 2u);
  EXPECT_EQ(drop->dropped[0].count, 2u);
  EXPECT_EQ(drop->dropped[1].first, 6u);
  EXPECT_EQ(drop->dropped[1].count, 2u);
  EXPECT_EQ(drops.find(4, line), nullptr);
  EXPECT_EQ(drops.find(3, decoded("ab  c\xC4\xC4"
                                  "d")),
            nullptr);
  // Remembered again, it is another drop.
  EXPECT_NE(drops.remember(3, line, mask, 0), number);
}

// Numbers of divider sets are good while the drops remembered with them
// are: when they run out, every layout is forgotten and the set that ran
// out is number 0.
TEST(LayoutDrops, RunningOutOfDividerSetsForgetsEveryLayout) {
  LayoutDrops drops;
  drops.forget({1});
  const DecodedLine line = decoded("a b");
  drops.remember(LayoutDrops::Boxed, line, {0, 1}, 0);
  EXPECT_EQ(drops.dividerSetOf({1}), 0u);
  uint32_t last = 0;
  for (uint32_t c = 2; last < 63; ++c) last = drops.dividerSetOf({c});
  EXPECT_EQ(drops.dividerSetOf({5}), 4u);
  EXPECT_NE(drops.find(LayoutDrops::Boxed, line), nullptr);
  EXPECT_EQ(drops.dividerSetOf({999}), 0u);
  EXPECT_EQ(drops.dividerSet(0), std::vector<uint32_t>{999});
  EXPECT_EQ(drops.find(LayoutDrops::Boxed, line), nullptr);
}

}  // namespace
}  // namespace narrowtab
