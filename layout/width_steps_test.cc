#include "layout/width_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace narrowtab {
namespace {

// What each cell has left after the first k steps.
std::vector<int64_t> roomLeft(const std::vector<uint32_t>& verticals, const std::vector<BandRoom>& bands,
                              const std::vector<uint32_t>& steps, size_t k) {
  std::vector<uint32_t> s = shiftsAfter(steps, k, verticals.size());
  auto shiftAt = [&](int32_t c) -> int64_t {
    if (c == LineStart) return 0;
    return s[static_cast<size_t>(std::lower_bound(verticals.begin(), verticals.end(), static_cast<uint32_t>(c)) -
                                 verticals.begin())];
  };
  std::vector<int64_t> left;
  for (const BandRoom& b : bands) left.push_back(int64_t{b.room} - (shiftAt(b.span.b) - shiftAt(b.span.a)));
  return left;
}

// Two cells with 6 and 2 columns of room: the first gives four before the
// second gives any, and then they give in turn.
TEST(WidthSteps, TheCellWithTheMostRoomGivesFirst) {
  std::vector<uint32_t> v{0, 10, 20};
  std::vector<BandRoom> bands{{{0, 10}, 6}, {{10, 20}, 2}};
  std::vector<uint32_t> steps = goalSteps(v, bands);
  EXPECT_EQ(steps, (std::vector<uint32_t>{0, 0, 0, 0, 1, 0, 1, 0}));
  for (size_t k = 0; k <= steps.size(); ++k) {
    std::vector<int64_t> left = roomLeft(v, bands, steps, k);
    EXPECT_LE(std::max(left[0], left[1]) - std::min(left[0], left[1]), 4) << k;
    EXPECT_GE(std::min(left[0], left[1]), 0) << k;
  }
}

// The steps end where the largest shifts do, and never take a cell past its
// room, with a heading spanning both columns.
TEST(WidthSteps, StepsReachTheGoalAndKeepEveryRoom) {
  std::vector<uint32_t> v{0, 5, 10};
  std::vector<BandRoom> bands{{{0, 5}, 3}, {{5, 10}, 2}, {{0, 10}, 4}};
  std::vector<uint32_t> steps = goalSteps(v, bands);
  EXPECT_EQ(shiftsAfter(steps, steps.size(), v.size()).back(), solveShifts(v, bands).back());
  for (size_t k = 0; k <= steps.size(); ++k) {
    for (int64_t left : roomLeft(v, bands, steps, k)) EXPECT_GE(left, 0) << k;
  }
  // The first step is the roomier cell's; the second, with both left at
  // two, the other's, now the wider.
  EXPECT_EQ(roomLeft(v, bands, steps, 1), (std::vector<int64_t>{2, 2, 3}));
  EXPECT_EQ(roomLeft(v, bands, steps, 2), (std::vector<int64_t>{2, 1, 2}));
}

// Cells of one width with room enough narrow in turn: at every step they are
// of one width, give or take a column, until the cells with less room are
// down to two columns of it (here after 6 steps).
TEST(WidthSteps, CellsOfOneWidthStayOfOneWidth) {
  std::vector<uint32_t> v{0, 6, 12, 18, 24};
  std::vector<BandRoom> bands{{{0, 6}, 5}, {{6, 12}, 3}, {{12, 18}, 5}, {{18, 24}, 3}};
  std::vector<uint32_t> steps = goalSteps(v, bands);
  ASSERT_EQ(steps.size(), 16u);
  for (size_t k = 0; k <= 6; ++k) {
    std::vector<int64_t> left = roomLeft(v, bands, steps, k);
    std::vector<int64_t> widths;
    for (size_t i = 0; i < bands.size(); ++i) widths.push_back(5 - (int64_t{bands[i].room} - left[i]));
    EXPECT_LE(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()), 1)
        << k;
  }
}

TEST(WidthSteps, VerticalsNeverMeet) {
  std::vector<uint32_t> steps = goalSteps({0, 2, 3}, {});
  EXPECT_EQ(steps, (std::vector<uint32_t>{0}));
}

// A floor's columns go from the widest gap first (the leftmost of equals),
// from its two ends in turn.
TEST(WidthSteps, FloorColumnsGoFromTheWidestGapAndBothEnds) {
  std::vector<uint32_t> removed{1, 2, 3, 4, 11, 12};
  EXPECT_EQ(floorSteps(removed, {0, 10, 20}), (std::vector<uint32_t>{4, 1, 3, 12, 2, 11}));
}

}  // namespace
}  // namespace narrowtab
