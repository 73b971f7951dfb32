#include "layout/follow_right_edges.h"

#include <gtest/gtest.h>

#include <vector>

namespace narrowtab {
namespace {

TablePlan plan(TableMode mode, Extent before, Extent after, bool continues = false) {
  TablePlan p;
  p.mode = mode;
  p.extentBefore = before;
  p.extentAfter = after;
  p.continues = continues;
  return p;
}

// Tables of one page each, the blank columns each one's lines begin with.
Analysis leads(const std::vector<uint32_t>& columns) {
  Analysis a;
  for (uint32_t c : columns) {
    a.firstPages.push_back(a.tables.size());
    a.options.emplace_back();
    a.options.back().lead = c;
    a.tables.push_back({});
  }
  return a;
}

// A box of codes (columns 65 to 79) above a table (0 to 79) that loses 36
// columns on its right; the box loses 5 of its own.
struct Case {
  const char* what;
  TablePlan box, table;
  uint32_t lead;
  uint32_t shift;
};

TEST(FollowRightEdges, ABoxFlushWithTheTableBelowMovesWithItsRightEdge) {
  const Extent boxBefore{65, 79}, boxAfter{65, 74}, tableBefore{0, 79}, tableAfter{0, 43};
  const Case cases[] = {
      {"flush: moves as far as the edge did, less what it lost", plan(TableMode::Goal, boxBefore, boxAfter),
       plan(TableMode::Goal, tableBefore, tableAfter), 50, 31},
      {"a column off the edge: stays a column off", plan(TableMode::Goal, {65, 78}, {65, 73}),
       plan(TableMode::Goal, tableBefore, tableAfter), 50, 31},
      {"no further than its lines' leading blanks", plan(TableMode::Goal, boxBefore, boxAfter),
       plan(TableMode::Goal, tableBefore, tableAfter), 12, 12},
      {"two columns off the edge: not flush", plan(TableMode::Goal, {65, 77}, {65, 72}),
       plan(TableMode::Goal, tableBefore, tableAfter), 50, 0},
      {"a table as wide as the one below: no side box", plan(TableMode::Goal, {0, 79}, {0, 60}),
       plan(TableMode::Goal, tableBefore, tableAfter), 0, 0},
      {"the table below left as it is", plan(TableMode::Goal, boxBefore, boxAfter),
       plan(TableMode::AsIs, tableBefore, tableBefore), 50, 0},
      {"the box by its floor", plan(TableMode::Floor, boxBefore, boxAfter),
       plan(TableMode::Goal, tableBefore, tableAfter), 50, 31},
      {"the box left as it is", plan(TableMode::AsIs, boxBefore, boxBefore),
       plan(TableMode::Goal, tableBefore, tableAfter), 50, 36},
      {"the table below the box's next page", plan(TableMode::Goal, boxBefore, boxAfter),
       plan(TableMode::Goal, tableBefore, tableAfter, true), 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagePlans plans = {c.box, c.table};
    const Analysis options = leads({c.lead, 0});
    std::vector<uint8_t> marked(2, 0);
    EXPECT_EQ(followRightEdges(plans, options, &marked), c.shift != 0);
    EXPECT_EQ(plans[0].shift, c.shift);
    EXPECT_EQ(plans[0].extentAfter.left, c.box.extentAfter.left - c.shift);
    EXPECT_EQ(plans[0].extentAfter.right, c.box.extentAfter.right - c.shift);
    EXPECT_EQ(marked[0], c.shift != 0 ? 1 : 0);
    // A table left as it is moves by a floor of no columns.
    EXPECT_EQ(plans[0].mode, c.box.mode == TableMode::AsIs && c.shift != 0 ? TableMode::Floor : c.box.mode);
    // Asked again, nothing changes.
    EXPECT_FALSE(followRightEdges(plans, options, &marked));
    EXPECT_EQ(plans[0].shift, c.shift);
  }
}

// Two boxes one above the other, each flush with the next: the upper one
// follows the lower one's move. A move no longer wanted is taken back.
TEST(FollowRightEdges, ABoxFollowsTheBoxBelowItAndAMoveIsTakenBack) {
  PagePlans plans = {plan(TableMode::Goal, {70, 79}, {70, 79}), plan(TableMode::Goal, {65, 79}, {65, 79}),
                     plan(TableMode::Goal, {0, 79}, {0, 59})};
  const Analysis options = leads({60, 40, 0});
  EXPECT_TRUE(followRightEdges(plans, options, nullptr));
  EXPECT_EQ(plans[1].shift, 20u);
  EXPECT_EQ(plans[0].shift, 20u);
  EXPECT_EQ(plans[0].mode, TableMode::Goal);
  plans.set(2, plan(TableMode::AsIs, {0, 79}, {0, 79}));
  EXPECT_TRUE(followRightEdges(plans, options, nullptr));
  EXPECT_EQ(plans[1].shift, 0u);
  EXPECT_EQ(plans[1].extentAfter.right, 79u);
  EXPECT_EQ(plans[0].shift, 0u);
  // Held where it is, a box does not move.
  const std::vector<uint8_t> held = {0, 1, 0};
  plans.set(2, plan(TableMode::Goal, {0, 79}, {0, 59}));
  EXPECT_FALSE(followRightEdges(plans, options, nullptr, &held));
  EXPECT_EQ(plans[1].shift, 0u);
  EXPECT_EQ(plans[0].shift, 0u);
}

// A box of totals under a table, flush with its right edge, follows the
// table above it; one flush with the tables above and below follows the one
// below.
TEST(FollowRightEdges, ABoxUnderATableFollowsTheTableAbove) {
  PagePlans plans = {plan(TableMode::Goal, {0, 79}, {0, 59}), plan(TableMode::Goal, {50, 79}, {50, 75})};
  EXPECT_TRUE(followRightEdges(plans, leads({0, 50}), nullptr));
  EXPECT_EQ(plans[1].shift, 16u);
  EXPECT_EQ(plans[1].extentAfter.right, 59u);
  PagePlans between = {plan(TableMode::Goal, {0, 79}, {0, 59}), plan(TableMode::Goal, {50, 79}, {50, 79}),
                       plan(TableMode::Goal, {0, 79}, {0, 69})};
  EXPECT_TRUE(followRightEdges(between, leads({0, 50, 0}), nullptr));
  EXPECT_EQ(between[1].shift, 10u);
}

// A box left as it is that moved and no longer does is as it is again.
TEST(FollowRightEdges, ABoxThatNoLongerMovesIsAsItIsAgain) {
  PagePlans plans = {plan(TableMode::AsIs, {65, 79}, {65, 79}), plan(TableMode::Goal, {0, 79}, {0, 59})};
  const Analysis options = leads({60, 0});
  EXPECT_TRUE(followRightEdges(plans, options, nullptr));
  EXPECT_EQ(plans[0].mode, TableMode::Floor);
  plans.set(1, plan(TableMode::AsIs, {0, 79}, {0, 79}));
  EXPECT_TRUE(followRightEdges(plans, options, nullptr));
  EXPECT_EQ(plans[0].mode, TableMode::AsIs);
  EXPECT_EQ(plans[0].shift, 0u);
}

}  // namespace
}  // namespace narrowtab
