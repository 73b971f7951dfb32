/*
 * Checks that PagePlans gives back what was pushed and that a set leaves the other pages alone.
 * The first test compares whole plans with samePlan, as equal ones may share a held value. The
 * second sweeps all pages repeatedly, then reads single fields.
 */
#include "layout/page_plans.h"

#include <gtest/gtest.h>

namespace narrowtab {
namespace {

TablePlan planOf(TableMode mode, uint32_t shift, bool continues) {
  TablePlan p;
  p.mode = mode;
  p.shift = shift;
  p.continues = continues;
  return p;
}

TEST(PagePlans, GivesBackEveryPagesPlanAndFirstLine) {
  PagePlans plans;
  // Past 32 bits: a first line cut to 32 bits would come back as 5.
  const uint64_t far = (uint64_t{7} << 32) + 5;
  // These two differ only in continues, so they must not share a number.
  const TablePlan first = planOf(TableMode::Goal, 0, false), next = planOf(TableMode::Goal, 0, true);
  const TablePlan other = planOf(TableMode::Floor, 3, false);
  plans.push_back(10, first);
  plans.push_back(60, next);
  plans.push_back(far, next);
  plans.push_back(far + 50, other);
  plans.push_back(uint64_t{1} << 40, next);
  ASSERT_EQ(plans.size(), 5u);
  const uint64_t lines[] = {10, 60, far, far + 50, uint64_t{1} << 40};
  const TablePlan* expected[] = {&first, &next, &next, &other, &next};
  for (size_t i = 0; i < plans.size(); ++i) {
    EXPECT_EQ(plans.firstLine(i), lines[i]) << i;
    EXPECT_TRUE(samePlan(plans[i], *expected[i])) << i;
  }
}

TEST(PagePlans, ASetChangesOnlyItsPage) {
  PagePlans plans;
  for (uint64_t i = 0; i < 100; ++i) plans.push_back(1 + 40 * i, planOf(TableMode::Goal, 0, i > 0));
  // Many sets in turn, each page its own plan for a while: the plans
  // let go are not held.
  for (uint32_t round = 1; round <= 5; ++round) {
    // Each shift is new, so every set adds a value. Past 2 * 100 + 16 = 216 held values, reached
    // in round 3, the store drops unused ones and renumbers the rest.
    for (size_t i = 0; i < plans.size(); ++i) plans.set(i, planOf(TableMode::Floor, round * 1000 + i, i > 0));
  }
  plans.set(50, planOf(TableMode::AsIs, 0, true));
  for (size_t i = 0; i < plans.size(); ++i) {
    EXPECT_EQ(plans.firstLine(i), 1 + 40 * i);
    if (i == 50) {
      EXPECT_EQ(plans[i].mode, TableMode::AsIs);
    } else {
      // Only the last round's shifts remain, 5000 to 5099.
      EXPECT_EQ(plans[i].shift, 5000 + i) << i;
      EXPECT_EQ(plans[i].continues, i > 0);
    }
  }
}

}  // namespace
}  // namespace narrowtab
