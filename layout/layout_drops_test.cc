#include "layout/layout_drops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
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
  uint64_t number = drops.remember(3, line, mask, 0).number;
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
  EXPECT_NE(drops.remember(3, line, mask, 0).number, number);
}

// The runs of a drop are the masked filler columns of random lines, a
// column at a time, those side by side one run.
TEST(LayoutDrops, RunsAreTheMaskedFillerColumnByColumn) {
  std::mt19937 rng(7);
  const std::string glyphs =
      " \xC4\xB3"
      "a";
  LayoutDrops drops;
  drops.forget({});
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (size_t n = rng() % 80; n > 0; --n) text += glyphs[rng() % (rng() % 3 == 0 ? 4 : 2)];
    std::vector<uint8_t> mask(rng() % 90);
    for (uint8_t& m : mask) m = rng() % 4 != 0;
    const DecodedLine line = decoded(text);
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t c = 0; c < std::min(text.size(), mask.size()); ++c) {
      if (!mask[c] || (text[c] != ' ' && text[c] != '\xC4')) continue;
      if (!want.empty() && want.back().first + want.back().second == c) {
        ++want.back().second;
      } else {
        want.emplace_back(c, 1);
      }
    }
    drops.remember(1, line, mask, 0);
    const LayoutDrop* drop = drops.find(1, line);
    ASSERT_NE(drop, nullptr);
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const DroppedRun& r : drop->dropped) got.emplace_back(r.first, r.count);
    ASSERT_EQ(got, want) << ::testing::PrintToString(text);
  }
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
