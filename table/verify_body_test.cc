#include "table/verify_body.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io/sites.h"
#include "table/box_chars.h"
#include "table/cell_grid.h"
#include "table/cut_chains.h"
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
  return crlfLines({"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │", "│12  │  45│", "│ 7  │ 8  │",
                    line8, line9, "Total"});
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
     crlfLines(
         {"Title", "┌────┬────┐", "│ A  │ BB │", "├────┼────┤", "│ 12 │ 3  │", "│12  │  45│", "", "└────┴────┘", ""}),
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

// The body pass as first written: every chain tested by isBlankAt, line by
// line, left to right. The pass must give what this gives on any table.
void referenceVerifyBody(TextFile& source, LineBuf& lb, TableGeometry& g, CellGrid& grid) {
  std::vector<uint16_t> cutCols;
  for (uint16_t col = 1; col < g.rightCol; ++col) {
    if (grid.at(col, g.gridRows) == CellClass::Cut) cutCols.push_back(col);
  }
  const auto dotted = [&] {
    for (uint16_t p = 1; p < g.rightCol; ++p) {
      if (leftoverByteAt(lb, p) != Dot) return false;
    }
    return true;
  };
  source.readLine(lb, sites::BodyRead);
  bool end = false;
  while (!end) {
    ++g.tableLines;
    if (!dotted() && !isRowlessMark(lb[0])) {
      std::vector<uint16_t> kept;
      for (const uint16_t col : cutCols) {
        if (isBlankAt(lb, col)) {
          kept.push_back(col);
        } else {
          clearChainAt(grid, g, col);
        }
      }
      cutCols = kept;
    }
    source.readLine(lb, sites::BodyRead);
    end = !continuesTable(lb, g);
  }
}

// A random CP866 table with wide padded cells, so that many chains run
// through it, and body lines of every kind the pass judges differently:
// rows with text or ─ in the filler, short and empty lines, lines past the
// right border, dotted lines, total lines, separators and junk.
std::string randomBodyReport(std::mt19937& rng) {
  using testing::cp866;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string bar = cp866("│");
  const std::string dash = cp866("─");
  const int cols = 1 + pick(6);
  std::vector<int> widths;
  for (int i = 0; i < cols; ++i) widths.push_back(1 + pick(12));
  const std::string indent(pick(3) == 0 ? pick(4) : 0, ' ');
  auto border = [&](const char* l, const char* m, const char* r) {
    std::string s = indent + cp866(l);
    for (int i = 0; i < cols; ++i) {
      for (int k = 0; k < widths[i]; ++k) s += dash;
      s += cp866(i + 1 < cols ? m : r);
    }
    return s;
  };
  // A row whose cells hold mostly spaces; `ink` in 1000 of its filler
  // bytes are text, a few ─ or │.
  auto row = [&](int ink) {
    std::string s = indent + bar;
    for (int i = 0; i < cols; ++i) {
      for (int k = 0; k < widths[i]; ++k) {
        const int r = pick(1000);
        s += r < ink ? "7" : r < ink + 5 ? dash : r < ink + 8 ? bar : " ";
      }
      s += pick(20) == 0 ? " " : bar;
    }
    return s;
  };
  static const char* const Stuff[] = {" ", " ", "a", "│", "─", "┼", "┤", "├", "└", ".", "ИТОГО", "┌", "┐"};
  std::vector<std::string> lines;
  for (int i = pick(3); i > 0; --i) lines.push_back(std::string(pick(20), ' ') + "Title");
  lines.push_back(border("┌", "┬", "┐"));
  for (int i = pick(3); i >= 0; --i) lines.push_back(row(pick(2) == 0 ? 0 : 200));
  lines.push_back(border("├", "┼", "┤"));
  const int rightCol = static_cast<int>(border("┌", "┬", "┐").size()) - 1;
  for (int i = pick(40); i >= 0; --i) {
    std::string line;
    switch (pick(12)) {
      case 0:  // short, down to nothing
        line = row(3);
        line.resize(static_cast<size_t>(pick(static_cast<int>(line.size()) + 1)));
        break;
      case 1:  // past the right border
        line = row(3) + std::string(pick(4), ' ') + "123.45";
        break;
      case 2:  // dotted from column 1 to rightCol - 1, sometimes past it
        line = indent.empty() ? "." : indent.substr(0, 1);
        line += std::string(static_cast<size_t>(std::max(0, rightCol - 1)), '.');
        if (pick(2) == 0) line.resize(static_cast<size_t>(pick(rightCol + 1)));
        if (pick(2) == 0) line += bar;
        break;
      case 3: {  // a total line
        line = std::string(1 + pick(std::max(1, rightCol - 5)), ' ') + cp866("ИТОГО");
        if (pick(2) == 0) line += std::string(pick(10), ' ') + "99";
        break;
      }
      case 4:
        line = pick(2) == 0 ? border("├", "┼", "┤") : border("└", "┴", "┘");
        if (pick(2) == 0) line = line.substr(indent.size());
        break;
      case 5:
        for (int k = pick(14); k > 0; --k) line += cp866(Stuff[pick(13)]);
        break;
      default:
        line = row(pick(3) == 0 ? 1 : 0);
        break;
    }
    lines.push_back(line);
  }
  if (pick(2) == 0) lines.push_back(border("└", "┴", "┘"));
  if (pick(2) == 0) lines.push_back("");
  for (int i = pick(3); i > 0; --i) lines.push_back("Signed " + std::string(pick(10), ' ') + "x");
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

TEST(VerifyBody, GivesWhatTheLineByLineTestGivesOnRandomTables) {
  std::mt19937 rng(8661224);
  int tables = 0;
  int clearedSome = 0;
  for (int i = 0; i < 6000; ++i) {
    const std::string report = randomBodyReport(rng);
    testing::Fixture fast(report);
    testing::Fixture slow(report);
    if (!fast.buildGrid()) continue;
    ASSERT_TRUE(slow.buildGrid());
    ++tables;
    traceCutChains(fast.grid, fast.geometry);
    traceCutChains(slow.grid, slow.geometry);
    const CellGrid traced = fast.grid;
    verifyTableBody(fast.source, fast.lineBuf, fast.geometry, fast.grid);
    referenceVerifyBody(slow.source, slow.lineBuf, slow.geometry, slow.grid);
    const std::string shown = testing::utf8(report);
    ASSERT_EQ(fast.geometry.tableLines, slow.geometry.tableLines) << shown;
    ASSERT_EQ(fast.lineBuf, slow.lineBuf) << shown;
    bool cleared = false;
    for (uint16_t row = 1; row <= fast.geometry.gridRows; ++row) {
      for (uint16_t col = 0; col <= MaxLineLen; ++col) {
        ASSERT_EQ(fast.grid.at(col, row), slow.grid.at(col, row)) << "row " << row << " column " << col << " of\n"
                                                                  << shown;
        cleared = cleared || fast.grid.at(col, row) != traced.at(col, row);
      }
    }
    clearedSome += cleared;
    // Both leave the source at the same place.
    LineBuf fastNext{};
    LineBuf slowNext{};
    fast.source.readLine(fastNext, sites::BodyRead);
    slow.source.readLine(slowNext, sites::BodyRead);
    ASSERT_EQ(fastNext, slowNext) << shown;
  }
  // Enough tables, and enough of them both with and without a cleared chain.
  EXPECT_GT(tables, 5000);
  EXPECT_GT(clearedSome, 1000);
  EXPECT_LT(clearedSome, tables - 1000);
}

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
      {"LeftOfColumnFirst",
       10,
       7,
       {"DXTXBDXTTXD", "DXTTXDXTBXD", "DTTXXDXXTTD"},
       {"DXTXBDTTTXD", "DXTTXDTTBXD", "DTTXXDXTTTD"}},
      {"DividerSendsToTheRight",
       10,
       6,
       {"DXTXBDTTTXD", "DXTTXDTTBXD", "DTTXXDXTTTD"},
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
