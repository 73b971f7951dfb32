#include "table/cut_chains.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io/sites.h"
#include "table/cell_grid.h"
#include "table/locate_table.h"
#include "table/verify_body.h"
#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::rowLetters;
using testing::setRow;

struct ChainCase {
  const char* name;
  uint16_t rightCol;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

const ChainCase Cases[] = {
    {"WorkedExample", 10, {"DBTBBDBTTBD", "DBTTBDBTBBD", "DTTBBDBBTTD"}, {"DXTXBDXTTXD", "DXTTXDXTBXD", "DTTXXDXXTTD"}},
    {"NoBlankInRowOne", 4, {"DTTTD", "DBBBD"}, {"DTTTD", "DBBBD"}},
    {"OneGridRow", 5, {"DBTBBD"}, {"DXTXXD"}},
    {"StraightDownWhateverTheBounds", 4, {"BTDTB", "BDTDB", "BTTTB"}, {"XTDTX", "XDTDX", "XTTTX"}},
    // The start column is a Divider in row 2: row 3 must be Blank right there.
    {"DividerBelowStartPinsTheColumn", 4, {"DBBBD", "DBDBD", "DBTBD"}, {"DXBXD", "DXDXD", "DXTXD"}},
    // Leftmost Blank between the bounds, not the nearest one.
    {"LeftmostNotNearest", 10, {"DTTTTTTTBTD", "DBTTTTTTTBD"}, {"DTTTTTTTXTD", "DXTTTTTTTBD"}},
    // Bounds come from the row above around the start column, not around the
    // cell chosen there: around column 1 of row 2 the chain would find no
    // Blank in row 3.
    {"BoundsAroundTheStartColumn", 6, {"DTTTBTD", "DBTDTTD", "DTTTTBD"}, {"DTTTXTD", "DXTDTTD", "DTTTTXD"}},
    // An earlier chain takes the only candidate; the later one fails.
    {"EarlierChainBlocksLaterOne", 4, {"DBBTD", "DTBTD"}, {"DXBTD", "DTXTD"}},
    // Without dividers the edges bound the search.
    {"EdgesAreBounds", 4, {"TTBTT", "BTTTT", "TTTTB"}, {"TTXTT", "XTTTT", "TTTTX"}},
    {"RightColIsAStartColumn", 3, {"TTTB", "TTTB"}, {"TTTX", "TTTX"}},
};

class TraceCutChainsTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(TraceCutChainsTest, MarksTheCompleteChains) {
  const ChainCase& c = GetParam();
  CellGrid grid;
  TableGeometry g;
  g.rightCol = c.rightCol;
  g.gridRows = static_cast<uint16_t>(c.before.size());
  for (size_t r = 0; r < c.before.size(); ++r) setRow(grid, static_cast<uint16_t>(r + 1), c.before[r]);
  traceCutChains(grid, g);
  for (size_t r = 0; r < c.after.size(); ++r) {
    EXPECT_EQ(rowLetters(grid, static_cast<uint16_t>(r + 1), c.rightCol), c.after[r]) << "row " << r + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TraceCutChainsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

int cutsInRow(const CellGrid& grid, uint16_t row) {
  int n = 0;
  for (uint16_t col = 0; col <= MaxLineLen; ++col) n += grid.at(col, row) == CellClass::Cut;
  return n;
}

// Every grid row holds as many Cut cells as row 1.
void expectEqualCuts(const testing::Fixture& r, const std::string& report) {
  const int first = cutsInRow(r.grid, 1);
  for (uint16_t row = 2; row <= r.geometry.gridRows; ++row) {
    ASSERT_EQ(cutsInRow(r.grid, row), first) << "row " << row << " of\n" << testing::utf8(report);
  }
}

// A small random report in CP866: a table of random columns with random
// content and random damage (missing dividers, ragged and short lines, stray
// box characters), then random lines under it.
std::string randomReport(std::mt19937& rng) {
  using testing::cp866;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const Stuff[] = {" ", " ", " ", "a", "7", "│", "─", "┼", "┤", "├", "┐", ".", "ИТОГО", "┌"};
  const int cols = 1 + pick(4);
  std::vector<int> widths;
  for (int i = 0; i < cols; ++i) widths.push_back(1 + pick(5));
  const std::string indent(pick(3) == 0 ? pick(3) : 0, ' ');
  auto border = [&](const char* l, const char* m, const char* r) {
    std::string s = indent + cp866(l);
    for (int i = 0; i < cols; ++i) {
      s += std::string(widths[i], cp866("─")[0]);
      s += cp866(i + 1 < cols ? m : r);
    }
    return s;
  };
  auto row = [&]() {
    std::string s = indent + cp866("│");
    for (int i = 0; i < cols; ++i) {
      for (int k = 0; k < widths[i]; ++k) s += pick(3) == 0 ? "x" : " ";
      s += pick(12) == 0 ? " " : cp866("│");
    }
    if (pick(6) == 0) s.resize(static_cast<size_t>(pick(static_cast<int>(s.size()) + 1)));
    return s;
  };
  std::vector<std::string> lines;
  for (int i = pick(3); i > 0; --i) lines.push_back(std::string(pick(20), ' ') + "Title");
  lines.push_back(border("┌", "┬", "┐"));
  for (int i = pick(3); i >= 0; --i) lines.push_back(row());
  if (pick(4) != 0) lines.push_back(border("├", "┼", "┤"));
  for (int i = pick(6); i >= 0; --i) {
    if (pick(8) == 0) {
      std::string junk;
      for (int k = pick(12); k > 0; --k) junk += cp866(Stuff[pick(14)]);
      lines.push_back(junk);
    } else {
      lines.push_back(row());
    }
  }
  if (pick(3) != 0) lines.push_back(border("└", "┴", "┘"));
  if (pick(2) == 0) lines.push_back("");
  for (int i = pick(3); i > 0; --i) lines.push_back("Signed " + std::string(pick(10), ' ') + "x");
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// After the chain pass and after the body pass every grid row holds the same
// number of Cut cells, and a Cut stands only where the grid pass saw Blank.
TEST(CutChainInvariants, HoldOnRandomTables) {
  std::mt19937 rng(20261223);
  int tables = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string report = randomReport(rng);
    testing::Fixture f(report);
    if (!f.buildGrid()) continue;
    ++tables;
    testing::Fixture& r = f;
    const CellGrid classified = r.grid;
    traceCutChains(r.grid, r.geometry);
    expectEqualCuts(r, report);
    for (uint16_t row = 1; row <= r.geometry.gridRows; ++row) {
      for (uint16_t col = 0; col <= r.geometry.rightCol; ++col) {
        if (r.grid.at(col, row) == CellClass::Cut) {
          ASSERT_EQ(classified.at(col, row), CellClass::Blank);
        }
      }
    }
    verifyTableBody(r.source, r.lineBuf, r.geometry, r.grid);
    expectEqualCuts(r, report);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(tables, 1000);
}

}  // namespace
}  // namespace narrowtab
