#include "layout/plan_rounds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "layout/check_plan.h"
#include "layout/fit_width.h"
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

// A box of CP866 rules: the widths of its cells, its rows of cells.
std::string box(const std::vector<int>& widths, const std::vector<std::vector<std::string>>& rows) {
  auto rule = [&](const char* l, const char* m, const char* r) {
    std::string s = l;
    for (size_t i = 0; i < widths.size(); ++i)
      s += std::string(static_cast<size_t>(widths[i]), '\xc4') + (i + 1 < widths.size() ? m : r);
    return s + "\r\n";
  };
  std::string s = rule("\xda", "\xc2", "\xbf");
  for (size_t k = 0; k < rows.size(); ++k) {
    if (k == 1) s += rule("\xc3", "\xc5", "\xb4");
    s += "\xb3";
    for (size_t i = 0; i < widths.size(); ++i) {
      std::string cell = " " + rows[k][i];
      s += cell + std::string(static_cast<size_t>(widths[i]) - cell.size(), ' ') + "\xb3";
    }
    s += "\r\n";
  }
  return s + rule("\xc0", "\xc1", "\xd9");
}

// Each page's first try at a width is its own, made from its table's
// options, whatever the table before it; the next pages of a table take
// the same cuts as its first page.
TEST(PlanRounds, EachPageGetsItsOwnFirstTry) {
  const std::vector<std::vector<std::string>> rows = {{"a", "b", "c"}, {"1", "2", "3"}, {"4", "5", "6"}};
  const std::string second = box({9, 3, 5}, rows);
  const std::string report = box({5, 7, 5}, rows) + "\r\nTitle\r\n\r\n" + second + "\r\n\f" + second;
  testing::StringSource source(report);
  std::vector<uint8_t> marked;
  const uint32_t width = 16;
  const Round r = draftRound(source, Encoding::Cp866, Narrowing{width, 0}, marked, nullptr);
  ASSERT_EQ(r.plans.size(), 3u);
  ASSERT_FALSE(r.analysis.continues(1));
  ASSERT_TRUE(r.analysis.continues(2)) << "the last two boxes are not pages of one table";
  std::vector<uint8_t> tried, atGoal;
  const PagePlans trial = firstFitTrial(r, width, tried, atGoal);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_GT(r.analysis.tables[i].widthBefore, width);
    ASSERT_EQ(r.plans[i].mode, TableMode::Goal) << i;
    const TablePlan own = firstRung(r.analysis.of(i), r.plans[i], r.analysis.tables[i].widthBefore, width);
    EXPECT_EQ(trial[i].mode, own.mode) << i;
    EXPECT_EQ(trial[i].continues, r.plans[i].continues) << i;
    EXPECT_EQ(trial[i].extentAfter.right, own.extentAfter.right) << i;
    EXPECT_EQ(trial[i].removed(), own.removed()) << i;
    ASSERT_EQ(trial[i].cuts().size(), own.cuts().size()) << i;
    for (size_t c = 0; c < own.cuts().size(); ++c) EXPECT_EQ(trial[i].cuts()[c].columns, own.cuts()[c].columns) << i;
  }
  EXPECT_NE(trial[0].removed(), trial[1].removed());
  EXPECT_EQ(trial[2].taken, trial[1].taken);
}

// At every width, each table of a report is brought to it by its own
// ladder: a report of two tables comes out as each of them alone does. The
// tables' columns and cells are random, so that some first tries at a
// width fail and the ladders are searched.
TEST(PlanRounds, EachTableGetsItsOwnFitAtAWidth) {
  std::mt19937 rng(866);
  const std::string words[] = {"a", "bb", "ccc", "1", "22", "333", "4.5"};
  auto randomBox = [&](const std::vector<int>& other) {
    std::vector<int> widths;
    // Boxes of one top border would be pages of one table.
    while (widths.empty() || widths == other) {
      widths.clear();
      for (int c = 0, n = 2 + static_cast<int>(rng() % 3); c < n; ++c)
        widths.push_back(4 + static_cast<int>(rng() % 6));
    }
    std::vector<std::vector<std::string>> rows;
    for (int r = 0, n = 2 + static_cast<int>(rng() % 4); r < n; ++r) {
      rows.emplace_back();
      for (size_t c = 0; c < widths.size(); ++c) {
        std::string w = words[rng() % std::size(words)];
        if (rng() % 3 == 0) w = std::string(static_cast<size_t>(rng() % 3), ' ') + w;
        rows.back().push_back(w.substr(0, static_cast<size_t>(widths[c]) - 1));
      }
    }
    return std::make_pair(widths, box(widths, rows));
  };
  const std::string between = "\r\nTitle\r\n\r\n";
  int narrowed = 0;
  for (int n = 0; n < 60; ++n) {
    const auto [widths, first] = randomBox({});
    const std::string second = randomBox(widths).second;
    for (uint32_t width = 6; width <= 30; width += 2) {
      const std::string both = testing::narrowInMemory(first + between + second, Encoding::Cp866, width).bytes;
      const std::string apart = testing::narrowInMemory(first, Encoding::Cp866, width).bytes + between +
                                testing::narrowInMemory(second, Encoding::Cp866, width).bytes;
      ASSERT_EQ(both, apart) << "width " << width << "\n" << first << between << second;
      narrowed += both != first + between + second ? 1 : 0;
    }
  }
  EXPECT_GT(narrowed, 100);
}

}  // namespace
}  // namespace narrowtab
