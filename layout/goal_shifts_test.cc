#include "layout/goal_shifts.h"

#include <gtest/gtest.h>

#include <vector>

namespace narrowtab {
namespace {

TEST(GoalShifts, EachCellLosesItsRoom) {
  EXPECT_EQ(solveShifts({0, 5, 10}, {{{0, 5}, 3}, {{5, 10}, 2}}), (std::vector<uint32_t>{0, 3, 5}));
}

// A heading cell spanning both columns can lose one column only: the
// columns under it share that one, and s never decreases.
TEST(GoalShifts, SpanningCellBindsTheColumnsUnderIt) {
  EXPECT_EQ(solveShifts({0, 5, 10}, {{{0, 5}, 3}, {{5, 10}, 2}, {{0, 10}, 1}}), (std::vector<uint32_t>{0, 1, 1}));
}

// A box that starts right of the table's leftmost vertical moves with the
// room before it on its own lines.
TEST(GoalShifts, IndentedBoxMovesByItsLeadingRoom) {
  EXPECT_EQ(solveShifts({4, 8, 12}, {{{LineStart, 4}, 0}, {{4, 12}, 9}, {{LineStart, 8}, 2}, {{8, 12}, 1}}),
            (std::vector<uint32_t>{0, 2, 3}));
}

TEST(GoalShifts, VerticalsNeverMeet) { EXPECT_EQ(solveShifts({0, 2, 3}, {}), (std::vector<uint32_t>{0, 1, 1})); }

}  // namespace
}  // namespace narrowtab
