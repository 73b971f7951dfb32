#include "layout/plan_rounds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "layout/check_plan.h"
#include "layout/narrow_report.h"
#include "testing/check_report.h"
#include "testing/narrow_in_memory.h"
#include "testing/string_streams.h"
#include "text/detect_encoding.h"

namespace narrowtab {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(NARROWTAB_ENGINE_TESTDATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A report (found by the fuzzer) whose third table's goal result breaks a
// property: the round takes that table's floor instead, which checks out,
// and the other tables keep their goals.
TEST(PlanRounds, AGoalThatFailsItsCheckGivesWayToTheFloor) {
  const std::string report = fixture("goal_fails_its_check.txt");
  testing::StringSource source(report);
  const Encoding encoding = detectEncoding(source);
  std::vector<uint8_t> marked;
  const Round draft = draftRound(source, encoding, Narrowing{}, marked, nullptr);
  ASSERT_EQ(draft.plans.size(), 3u);
  ASSERT_EQ(draft.plans[2].mode, TableMode::Goal);
  const std::vector<TableCheck> checks = checkPlan(source, encoding, draft.plans, marked);
  ASSERT_TRUE(checks[2].failed) << "the fixture no longer makes a goal fail its check";

  const ReportPlan plan = planRounds(source, encoding, Narrowing{});
  ASSERT_FALSE(plan.rounds.empty());
  EXPECT_EQ(plan.rounds[0][2].mode, TableMode::Floor);
  EXPECT_EQ(plan.rounds[0][0].mode, TableMode::Goal);
  const std::string once = testing::writtenResult(report, plan);
  EXPECT_NE(once, report);
  const Violation v = checkReport(report, once, encoding);
  EXPECT_FALSE(v) << "property " << v.property << " at line " << v.line << ": " << v.what;
}

// A report whose tables the first round leaves narrower than they can be:
// the rounds go on until nothing changes, so that a second run changes
// nothing.
TEST(PlanRounds, RoundsGoOnUntilNothingChanges) {
  const std::string report = fixture("needs_two_rounds.txt");
  testing::StringSource source(report);
  const Encoding encoding = detectEncoding(source);
  const ReportPlan plan = planRounds(source, encoding, Narrowing{});
  EXPECT_GE(plan.rounds.size(), 2u);
  const std::string once = testing::writtenResult(report, plan);
  testing::StringSource again(once);
  EXPECT_TRUE(planRounds(again, encoding, Narrowing{}).rounds.empty());
}

}  // namespace
}  // namespace narrowtab
