#include "table/verify_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::cp866;
using testing::crlfLines;
using testing::Fixture;
using testing::lineBufOf;
using testing::rowLetters;
using testing::setRow;

struct BodyCase {
  const char* name;
  std::string report;
  uint64_t tableLines;
  std::vector<std::string> rows;  // grid rows 1 to gridRows afterwards
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

std::string workedExample(const char* line8, const char* line9) {
  return crlfLines({"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │", "│12  │  45│", "│ 7  │ 8  │", line8,
                    line9, "Total"});
}

const BodyCase Cases[] = {
    {"WorkedExample", workedExample("└────┴────┘", ""), 7, {"DXTXBDTTTXD", "DXTTXDTTBXD", "DTTXXDXTTTD"}},
    // "Total" under the bottom border keeps its ─ and ┘ past its end: it
    // continues the table and its letters clear the chains at 3 and 4.
    {"TotalUnderTheBottomBorder",
     crlfLines({"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │", "│12  │  45│", "│ 7  │ 8  │",
                "└────┴────┘", "Total", ""}),
     8,
     {"DTTTBDTTTXD", "DTTTTDTTBXD", "DTTTTDXTTTD"}},
    // A six-character line in place of the bottom border: its zero at
    // column 6 clears that chain; above, the divider at 5 sends the clear
    // to the right.
    {"SixCharacterLine", workedExample("│ 7  │", ""), 7, {"DXTXBDTTTTD", "DXTTXDTTBTD", "DTTXXDTTTTD"}},
    // The first line after the grid lines belongs to the table even when
    // empty; its zero at column 0 is never tested, its leftovers are.
    {"EmptyFirstLineAfterGrid",
     crlfLines({"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │", "│12  │  45│", "", "└────┴────┘",
                ""}),
     7,
     {"DXTXBDXTTXD", "DXTTXDXTBXD", "DTTXXDXXTTD"}},
    {"DottedLineIsNotExamined",
     crlfLines({"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │", "│12  │  45│", "│.........│",
                "└────┴────┘", ""}),
     7,
     {"DXTXBDXTTXD", "DXTTXDXTBXD", "DTTXXDXXTTD"}},
    {"TableRunsToTheEndOfTheFile",
     crlfLines({"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │", "│12  │  45│", "│    │    │",
                "├────┼────┤", "│    │    │", "└────┴────┘"}),
     9,
     {"DXTXBDXTTXD", "DXTTXDXTBXD", "DTTXXDXXTTD"}},
    // "ИТОГО" from column 1 continues the table; at column 0 it does not.
    // The total's letters and its zero clear the chains through them.
    {"TotalWordContinues",
     crlfLines({"T", "┌──────────┐", "│ a        │", "├──────────┤", "│ 1        │", "│ 2        │", "│ 3        │",
                " ИТОГО", "ИТОГО", ""}),
     7,
     {"DTTTTTTXXXXD", "DTTTTTTXXXXD", "DTTTTTTXXXXD"}},
};

// An indented table (so the header count runs to 20 grid rows) with a flag
// at column 0 of a body line: the body pass tests the chains from column 1
// on, so the chain through the indentation's column 0 stays cut.
TEST(VerifyBody, ColumnZeroIsNotTested) {
  std::vector<std::string> lines = {"  Title", "  ┌────┬────┐", "  │ A  │ BB │", "  ├────┼────┤"};
  for (int i = 0; i < 22; ++i) lines.push_back("  │ " + std::to_string(i % 10) + "  │ 3  │");
  lines.push_back("* │ 7  │ 8  │");
  lines.push_back("  └────┴────┘");
  std::string report;
  for (const std::string& line : lines) report += testing::cp866(line) + "\r\n";
  Fixture f(report);
  ASSERT_TRUE(f.analyse());
  ASSERT_EQ(f.geometry.gridRows, 20);
  EXPECT_EQ(f.geometry.tableLines, lines.size() - 1);
  for (uint16_t row = 1; row <= f.geometry.gridRows; ++row) {
    EXPECT_EQ(f.grid.at(0, row), CellClass::Cut) << "row " << row;
  }
}

class VerifyBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(VerifyBodyTest, ClearsContradictedChainsAndFixesTheExtent) {
  const BodyCase& c = GetParam();
  Fixture f(c.report);
  ASSERT_TRUE(f.analyse());
  const testing::Fixture& r = f;
  EXPECT_EQ(r.geometry.tableLines, c.tableLines);
  ASSERT_EQ(r.geometry.gridRows, c.rows.size());
  for (size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(rowLetters(r.grid, static_cast<uint16_t>(i + 1), r.geometry.rightCol), c.rows[i]) << "row " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VerifyBodyTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ContinuesCase {
  const char* name;
  std::string line;
  uint16_t rightCol;
  bool want;
};

TEST(ContinuesTable, EndLineRules) {
  const ContinuesCase cases[] = {
      {"Empty", "", 10, false},
      {"BoxCharFirst", cp866("│"), 10, true},
      {"BoxCharAtRightColNotLooked", cp866("abcdefghij│"), 10, false},
      {"PlainText", "Signed by the chief accountant", 10, false},
      {"TotalAtOne", cp866(" ИТОГО"), 6, true},
      {"TotalAtZero", cp866("ИТОГО 123"), 10, false},
      {"TotalAtLastStart", cp866("     ИТОГО"), 10, true},
      {"TotalPastRange", cp866("      ИТОГО"), 10, false},
      {"TotalNeverWithSmallRightCol", cp866(" ИТОГО"), 5, false},
      {"LowerCaseIsNoTotal", cp866(" итого"), 10, false},
  };
  for (const ContinuesCase& c : cases) {
    TableGeometry g;
    g.rightCol = c.rightCol;
    EXPECT_EQ(continuesTable(lineBufOf(c.line), g), c.want) << c.name;
  }
}

TEST(ContinuesTable, LeftoverBytesCount) {
  LineBuf lb = lineBufOf(cp866("abcdefghi┘"));
  lb[0] = 'Z';
  lb[1] = 0;  // the line "Z"; a ┘ of an earlier line at column 9
  TableGeometry g;
  g.rightCol = 10;
  EXPECT_TRUE(continuesTable(lb, g));
  g.rightCol = 9;
  EXPECT_FALSE(continuesTable(lb, g));
}

struct ClearCase {
  const char* name;
  uint16_t rightCol;
  uint16_t col;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

TEST(ClearChainAt, KeepsOneCutLessInEveryRow) {
  const ClearCase cases[] = {
      {"LeftOfColumnFirst", 10, 7, {"DXTXBDXTTXD", "DXTTXDXTBXD", "DTTXXDXXTTD"},
       {"DXTXBDTTTXD", "DXTTXDTTBXD", "DTTXXDXTTTD"}},
      {"DividerSendsToTheRight", 10, 6, {"DXTXBDTTTXD", "DXTTXDTTBXD", "DTTXXDXTTTD"},
       {"DXTXBDTTTTD", "DXTTXDTTBTD", "DTTXXDTTTTD"}},
      // Nothing to the right: the nearest Cut left of the divider goes.
      {"NothingRightTakesLeftOfDivider", 8, 6, {"DXTTDTTTD", "DTTTDTXTD"}, {"DTTTDTTTD", "DTTTDTTTD"}},
      // Column 0 stops the step to the left like a divider.
      {"ColumnZeroActsAsDivider", 6, 3, {"TTTTXTT", "TTTXTTT"}, {"TTTTTTT", "TTTTTTT"}},
  };
  for (const ClearCase& c : cases) {
    CellGrid grid;
    TableGeometry g;
    g.rightCol = c.rightCol;
    g.gridRows = static_cast<uint16_t>(c.before.size());
    for (size_t r = 0; r < c.before.size(); ++r) setRow(grid, static_cast<uint16_t>(r + 1), c.before[r]);
    clearChainAt(grid, g, c.col);
    for (size_t r = 0; r < c.after.size(); ++r) {
      EXPECT_EQ(rowLetters(grid, static_cast<uint16_t>(r + 1), c.rightCol), c.after[r]) << c.name << " row " << r + 1;
    }
  }
}

}  // namespace
}  // namespace narrowtab
