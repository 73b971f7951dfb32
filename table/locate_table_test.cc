#include "table/locate_table.h"

#include <gtest/gtest.h>

#include <string>

#include "io/sites.h"
#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::cp866;
using testing::crlfLines;
using testing::Fixture;
using testing::textOf;

struct LocateCase {
  const char* name;
  std::string report;
  bool found;
  uint64_t leadLines;
  uint16_t rightCol;
  uint16_t gridRows;
};

void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

std::string indentedTable() {
  return crlfLines({"Report",  // 6 characters
                    "   ┌────┬───┐", "   │ A  │ B │", "   ├────┼───┤", "   │ 1  │ 2 │", "   └────┴───┘"});
}

std::string manyEqualLeadLines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "0123456789\r\n";
  return out + crlfLines({"┌──┐", "│ab│", "├──┤", "└──┘"});
}

const LocateCase Cases[] = {
    {"WorkedExample",
     crlfLines({"    TITLE  ", "    march  ", "┌─────┬─────┬─────┐", "│ No  │Name │ Sum │", "│     │     │ rub │",
                "├─────┼─────┼─────┤", "│ 1   │ Ann │  10 │", "│ 2   │ Bob │  20 │", "│ 3   │ Cy  │  30 │",
                "└─────┴─────┴─────┘"}),
     true, 2, 18, 4},
    {"TopBorderOnLineOne", crlfLines({"┌──┬──┐", "│a │b │", "├──┼──┤", "└──┴──┘"}), true, 0, 6, 3},
    {"OnlyLineIsTopBorder", crlfLines({"┌──┐"}), false, 0, 0, 0},
    {"LastLineIsTopBorder", crlfLines({"Title", "┌──┐"}), false, 0, 0, 0},
    {"EmptyFile", "", false, 0, 0, 0},
    {"NoCornerAtAll", crlfLines({"abc", "de", "fgh"}), false, 0, 0, 0},
    // Line 2 has line 1's length, so only its column 0 is looked at; line 3
    // has another length and its ┌ is found.
    {"EqualLengthBorderSeenAtColumnZeroOnly", crlfLines({"abcdefg", "   ┌─┐x", "  ┌──┐", "  │ab│", "  └──┘"}), true, 2,
     5, 20},
    // Line 1 of 6, an indented border of 13: the corner at column 3.
    {"IndentedTable", indentedTable(), true, 1, 12, 20},
    {"TwoBoxesSideBySide", crlfLines({"T", "┌──┐ ┌──┐", "│ab│ │cd│", "├──┤ ├──┤", "└──┘ └──┘"}), true, 1, 3, 3},
    {"InnerSeparatorEndsHeaderCount",
     crlfLines({"T", "┌───┬───┐", "│ a │ b │", "├───┼───┤", "│ c │ d │", "├───┼───┤", "└───┴───┘"}), true, 1, 8, 3},
    {"FileEndsBeforeSeparator", crlfLines({"T", "┌───┐", "│ a │", "│ b │"}), true, 1, 4, 20},
    // Column 0 of the top border line is tested for ├ too.
    {"SeparatorOnTopBorderLine", crlfLines({"T", "├┌──┐", "│ab│"}), true, 1, 4, 1},
    // A title, a printer-control line and an empty line before the table:
    // line 2 is scanned to the end of LineBuf, then the search goes on.
    {"ContinuedAfterTitles",
     crlfLines({"          ОТЧЕТ",
                "\x1B"
                "E",
                "", "Сводка за квартал", "┌────┬────┐", "│ A  │ B  │", "├────┼────┤", "│ 1  │ 2  │", "└────┴────┘"}),
     true, 4, 10, 3},
    {"ContinuedIndentedCorner", crlfLines({"Title one", "", "   ┌──┐", "   │ab│", "   └──┘"}), true, 2, 6, 20},
    {"ContinuedFindsNothing", crlfLines({"Title one", "", "abc", "def"}), false, 0, 0, 0},
    {"ContinuedCornerOnLastLine", crlfLines({"Title one", "", "  ┌──┐"}), false, 0, 0, 0},
    {"ManyEqualLeadLines", manyEqualLeadLines(70000), true, 70000, 3, 3},
    {"GridRowsTwenty", crlfLines({"T",   "┌─┐", "│1│", "│2│", "│3│", "│4│", "│5│", "│6│", "│7│", "│8│", "│9│",
                                  "│0│", "│1│", "│2│", "│3│", "│4│", "│5│", "│6│", "│7│", "│8│", "├─┤", "└─┘"}),
     true, 1, 2, 20},
};

class LocateTableTest : public ::testing::TestWithParam<LocateCase> {};

TEST_P(LocateTableTest, FindsTheGeometry) {
  const LocateCase& c = GetParam();
  Fixture f(c.report);
  ASSERT_EQ(f.locate(), c.found);
  if (!c.found) return;
  EXPECT_EQ(f.geometry.leadLines, c.leadLines);
  EXPECT_EQ(f.geometry.rightCol, c.rightCol);
  EXPECT_EQ(f.geometry.gridRows, c.gridRows);
  // Rewound: the next read is line 1.
  f.source.readLine(f.lineBuf, sites::OpenSource);
  const std::string& r = c.report;
  EXPECT_EQ(textOf(f.lineBuf), r.substr(0, r.find('\r')));
}

INSTANTIATE_TEST_SUITE_P(Cases, LocateTableTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A ┌ that an earlier line of line 1's length left is taken as the corner on
// the next line of another length, past that line's end, and the ┐ after it
// too.
TEST(LocateTable, CornerFromBytesAnEarlierLineLeft) {
  Fixture f(crlfLines({"abcdefghi", "     ┌──┐", "xy", "│ab│"}));
  ASSERT_TRUE(f.locate());
  EXPECT_EQ(f.geometry.leadLines, 2u);
  EXPECT_EQ(f.geometry.rightCol, 8);
  EXPECT_EQ(f.geometry.gridRows, 20);
}

TEST(LocateTable, RightCornerOnlyInLeftoverBytes) {
  // Line 1 leaves ┐ at column 6; the top border line is shorter and has none.
  std::string report = cp866("xxxxxx┐") + "\r\n" + cp866("┌──") + "\r\n" + cp866("│a│") + "\r\n" + "end\r\n";
  Fixture f(report);
  ASSERT_TRUE(f.locate());
  EXPECT_EQ(f.geometry.rightCol, 6);
}

TEST(LocateTable, NoRightCornerWithinTheBufferIsNoTable) {
  Fixture f(crlfLines({"T", "┌──────", "│ab", "└──"}));
  EXPECT_FALSE(f.locate());
}

}  // namespace
}  // namespace narrowtab
