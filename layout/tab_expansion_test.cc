#include "layout/tab_expansion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/narrow_report.h"
#include "testing/narrow_in_memory.h"
#include "testing/string_streams.h"

namespace narrowtab {
namespace {

std::string expanded(const std::string& report, Encoding encoding, uint32_t tabSize,
                     const std::vector<uint64_t>* tables = nullptr, std::vector<uint64_t>* candidates = nullptr) {
  testing::StringSource in(report, 5);
  TabExpandedSource source(in, encoding, tabSize, tables);
  std::string out;
  for (int pass = 0; pass < 2; ++pass) {  // a second reading gives the same bytes
    source.rewind();
    out.clear();
    uint8_t buf[7];
    while (size_t n = source.read(buf, sizeof buf)) out.append(reinterpret_cast<const char*>(buf), n);
  }
  if (candidates) *candidates = source.expanded();
  return out;
}

struct ExpansionCase {
  const char* name;
  Encoding encoding;
  uint32_t tabSize;
  std::string report;
  std::string result;
};

class TabExpansionCases : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(TabExpansionCases, OnlyTableLinesLoseTheirTabs) {
  const ExpansionCase& c = GetParam();
  EXPECT_EQ(expanded(c.report, c.encoding, c.tabSize), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, TabExpansionCases,
                         ::testing::Values(
                             // The title above keeps its tab; the stops count from the box's first column.
                             ExpansionCase{"TitleKeepsItsTab", Encoding::Utf8, 8, "a\tb\n│x\t│\n│\t\ty│\n",
                                           "a\tb\n│x      │\n│               y│\n"},
                             ExpansionCase{"StopsFourApart", Encoding::Utf8, 4, "│ab\tc│\r\n", "│ab c│\r\n"},
                             // A wide glyph takes two columns before the tab.
                             ExpansionCase{"WideGlyph", Encoding::Utf8, 4, "│表\tz│\n", "│表 z│\n"},
                             // The printer-control prefix takes no column; the tail stays.
                             ExpansionCase{"PrefixAndTail", Encoding::Cp866, 4,
                                           "\f\x1b"
                                           "E\xb3\t\xb3\n\x1a\t",
                                           "\f\x1b"
                                           "E\xb3   \xb3\n\x1a\t"},
                             // An empty line ends the paragraph: the line after it is outside.
                             ExpansionCase{"AfterTheParagraph", Encoding::Utf8, 2, "│\t│\n\nx\ty\n", "│ │\n\nx\ty\n"}),
                         [](const ::testing::TestParamInfo<ExpansionCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TabExpansion, OnlyTheCandidatesListedAndTheExpandedOnesNamed) {
  const std::string report = "│\t│\n\n│ │\n\n│\t│\n";
  std::vector<uint64_t> candidates;
  EXPECT_EQ(expanded(report, Encoding::Utf8, 2, nullptr, &candidates), "│ │\n\n│ │\n\n│ │\n");
  EXPECT_EQ(candidates, (std::vector<uint64_t>{1, 5}));
  const std::vector<uint64_t> fifth{5};
  EXPECT_EQ(expanded(report, Encoding::Utf8, 2, &fifth, &candidates), "│\t│\n\n│ │\n\n│ │\n");
  EXPECT_EQ(candidates, fifth);
}

// A payroll printed with a tab in one row: the table is narrowed with its
// tabs expanded; the tab of the title and that of a tree listing (a
// candidate that draws no table) stay, and so do the tabs of a table that
// is as narrow as it goes.
TEST(TabExpansion, ANarrowedTableLosesItsTabsAndNothingElseDoes) {
  const std::string report =
      "Ведомость\tза май\n"
      "┌───────────────┬──────────┐\n"
      "│ Иванов\t│    100   │\n"
      "│ Петров        │    200   │\n"
      "└───────────────┴──────────┘\n"
      "\n"
      "├──\tсчет 10\n"
      "\n"
      "┌─┬─┐\n"
      "│a│\t│\n"
      "└─┴─┘\n";
  for (uint32_t width : {0u, 15u}) {
    NarrowOptions options;
    options.width = width;
    const ReportPlan plain = planReport(*std::make_unique<testing::StringSource>(report), options);
    EXPECT_FALSE(changesReport(plain));
    EXPECT_EQ(plain.tables.at(0).tabLine(), 3u);

    options.tabSize = 8;
    testing::StringSource in(report);
    const ReportPlan plan = planReport(in, options);
    ASSERT_TRUE(changesReport(plan));
    EXPECT_EQ(plan.expandedTables, (std::vector<uint64_t>{2}));
    EXPECT_EQ(summarize(plan).expandedTables, 1u);
    const std::string result = testing::writtenResult(report, plan);
    const std::string narrowed = width == 0 ? "┌──────┬───┐\n"
                                              "│Иванов│100│\n"
                                              "│Петров│200│\n"
                                              "└──────┴───┘\n"
                                            : "┌───────┬─────┐\n"
                                              "│Иванов │ 100 │\n"
                                              "│Петров │ 200 │\n"
                                              "└───────┴─────┘\n";
    const size_t tableStart = result.find('\n') + 1;
    const size_t tableEnd = result.find("\n\n") + 1;
    EXPECT_EQ(result.substr(0, tableStart), "Ведомость\tза май\n");
    EXPECT_EQ(result.substr(tableEnd), report.substr(report.find("\n\n") + 1)) << result;
    EXPECT_EQ(result.find('\t', tableStart), result.find("├──") + std::string("├──").size());
    EXPECT_EQ(result.substr(tableStart, tableEnd - tableStart), narrowed);

    // The result as --diff reads it is the one written.
    testing::StringSource again(report);
    ResultSource source(again, plan);
    std::string read;
    uint8_t buf[11];
    source.rewind();
    while (size_t n = source.read(buf, sizeof buf)) read.append(reinterpret_cast<const char*>(buf), n);
    EXPECT_EQ(read, result);
  }
}

}  // namespace
}  // namespace narrowtab
