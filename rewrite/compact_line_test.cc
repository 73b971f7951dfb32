#include "rewrite/compact_line.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::cp866;
using testing::lineBufOf;
using testing::setRow;
using testing::textOf;

TEST(CountCutChains, RowOneInsideTheBorders) {
  CellGrid grid;
  TableGeometry g;
  g.rightCol = 6;
  setRow(grid, 1, "XXTXTXX");
  setRow(grid, 2, "TTTTTTT");
  EXPECT_EQ(countCutChains(grid, g), 3);
  g.rightCol = 1;
  EXPECT_EQ(countCutChains(grid, g), 0);
}

struct CompactCase {
  const char* name;
  std::string row;
  std::string earlier;  // bytes a longer, earlier line left in LineBuf
  std::string line;
  std::string want;
};

const CompactCase Cases[] = {
    {"DropsCutColumns", "DXTXBDXTTXD", "", cp866("│ A  │ BB │"), cp866("│A │BB│")},
    {"ShortLineEndsAtItsZero", "DXTXBDXTTXD", cp866("│ 12 │ 3  │"), cp866("│ A"), cp866("│A")},
    // The line ends on a Cut column: bytes an earlier line left past its end
    // are not carried into the output.
    {"EndOnCutColumnCopiesNoLeftovers", "DTTXXDXXTTD", cp866("│12  │  45│"), cp866("└────┴"), cp866("└──┴")},
    // What stands after the right border is kept, unchanged.
    {"KeepsWhatFollowsTheBorder", "DXTXBDXTTXD", "", cp866("│ A  │ BB │ │ x │  note"), cp866("│A │BB│ │ x │  note")},
    {"CutAtColumnZero", "XTTD", "", cp866("  a│rest"), cp866(" a│rest")},
    // Every second column cut: each kept column is a run of its own, and a
    // short line stops inside them with the earlier line's bytes left out.
    {"AlternatingCuts", "DTXTXTXTXTD", "", cp866("│a b c d e│tail"), cp866("│abcde│tail")},
    // A run longer than one short move, then a cut and the last run.
    {"LongRunBeforeTheLast", "DTTTTTTTTTTTTTTTTTTTTXTD", "", cp866("│abcdefghijklmnopqrst u│ tail"),
     cp866("│abcdefghijklmnopqrstu│ tail")},
    {"LongRunBeforeTheLastShortLine", "DTTTTTTTTTTTTTTTTTTTTXTD", cp866("│abcdefghijklmnopqrst u│"),
     cp866("│abcdefghijklmnopq"), cp866("│abcdefghijklmnopq")},
    {"AlternatingCutsShortLine", "DTXTXTXTXTD", cp866("│1 2 3 4 5│"), cp866("│a b"), cp866("│ab")},
};

TEST(CompactTableLine, Cases) {
  for (const CompactCase& c : Cases) {
    CellGrid grid;
    setRow(grid, 2, c.row);
    TableGeometry g;
    g.rightCol = static_cast<uint16_t>(c.row.size() - 1);
    LineBuf lb = lineBufOf(c.earlier);
    std::copy(c.line.begin(), c.line.end(), lb.begin());
    lb[c.line.size()] = 0;
    LineBuf out{};
    out.fill('#');
    g.gridRows = 2;
    KeptColumns kept;
    collectKeptColumns(grid, g, kept);
    const size_t len = compactTableLine(lb, kept, 2, out);
    EXPECT_EQ(textOf(out), c.want) << c.name;
    EXPECT_EQ(len, c.want.size()) << c.name;
  }
}

TEST(CompactTableLine, FullLengthLineFitsTheBuffer) {
  CellGrid grid;
  TableGeometry g;
  g.rightCol = MaxLineLen - 1;
  const LineBuf lb = lineBufOf(std::string(MaxLineLen, 'a'));
  g.gridRows = 1;
  KeptColumns kept;
  collectKeptColumns(grid, g, kept);
  LineBuf out{};
  EXPECT_EQ(compactTableLine(lb, kept, 1, out), MaxLineLen);
  EXPECT_EQ(out[MaxLineLen], 0);
}

}  // namespace
}  // namespace narrowtab
