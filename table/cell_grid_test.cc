#include "table/cell_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "io/sites.h"
#include "table/locate_table.h"
#include "testing/report_text.h"

namespace narrowtab {
namespace {

using testing::cp866;
using testing::crlfLines;
using testing::Fixture;
using testing::lineBufOf;
using testing::rowLetters;

// Locates the table and builds the grid.
void buildFrom(Fixture& f) { ASSERT_TRUE(f.buildGrid()); }

TEST(CellGrid, WorkedExample) {
  Fixture f(crlfLines({"    TITLE  ", "    march  ", "┌─────┬─────┬─────┐", "│ No  │Name │ Sum │",
                       "│     │     │ rub │", "├─────┼─────┼─────┤", "│ 1   │ Ann │  10 │", "│ 2   │ Bob │  20 │",
                       "│ 3   │ Cy  │  30 │", "└─────┴─────┴─────┘"}));
  buildFrom(f);
  const testing::Fixture& r = f;
  EXPECT_EQ(rowLetters(r.grid, 1, 18), "DBTTBBDTTTTBDBTTTBD");
  EXPECT_EQ(rowLetters(r.grid, 2, 18), "DBBBBBDBBBBBDBTTTBD");
  EXPECT_EQ(rowLetters(r.grid, 3, 18), "DBTBBBDBTTTBDBBTTBD");
  EXPECT_EQ(rowLetters(r.grid, 4, 18), "DBTBBBDBTTTBDBBTTBD");
  EXPECT_EQ(r.geometry.tableLines, 6u);
  // Columns past rightCol and rows past gridRows stay Text.
  EXPECT_EQ(r.grid.at(19, 1), CellClass::Text);
  EXPECT_EQ(rowLetters(r.grid, 5, 18), std::string(19, 'T'));
  // The body pass goes on from line 9.
  f.source.readLine(f.lineBuf, sites::BodyRead);
  EXPECT_EQ(testing::textOf(f.lineBuf), cp866("│ 3   │ Cy  │  30 │"));
}

// The bottom border fills no row, and the read past the end of the file
// yields an empty line classified from the bottom border's leftover bytes.
TEST(CellGrid, RowsFilledPastTheEndOfTheFile) {
  Fixture f(crlfLines({"┌───┬───┐", "│ A │ B │", "├───┼───┤", "│ 1 │ 2 │", "└───┴───┘"}));
  buildFrom(f);
  const testing::Fixture& r = f;
  EXPECT_EQ(r.geometry.gridRows, 3);
  EXPECT_EQ(rowLetters(r.grid, 1, 8), "DBTBDBTBD");
  EXPECT_EQ(rowLetters(r.grid, 2, 8), "DBTBDBTBD");
  EXPECT_EQ(rowLetters(r.grid, 3, 8), "TBBBDBBBT");
  EXPECT_EQ(r.geometry.tableLines, 6u);
}

// An indented table's separator and bottom lines fill rows like other lines.
TEST(CellGrid, IndentedTableFillsRowsWithItsBorders) {
  Fixture f(crlfLines({"Report", "  ┌──┬─┐", "  │ab│c│", "  ├──┼─┤", "  └──┴─┘", "x"}));
  buildFrom(f);
  const testing::Fixture& r = f;
  ASSERT_EQ(r.geometry.rightCol, 7);
  ASSERT_EQ(r.geometry.gridRows, 20);
  EXPECT_EQ(rowLetters(r.grid, 1, 7), "BBDTTDTD");
  EXPECT_EQ(rowLetters(r.grid, 2, 7), "BBDBBDBD");
  EXPECT_EQ(rowLetters(r.grid, 3, 7), "BBTBBDBT");
  // The line "x" keeps the bottom border's bytes past its end.
  EXPECT_EQ(rowLetters(r.grid, 4, 7), "TTTBBDBT");
}

struct BlankCase {
  const char* utf8;
  uint16_t p;
  CellClass want;
};

TEST(ClassifyAt, ByteAndNeighbours) {
  const BlankCase cases[] = {
      {" a", 0, CellClass::Text},                                  // space at column 0 before a letter
      {"  a", 0, CellClass::Blank},                                // before a space
      {" │", 0, CellClass::Blank},                                 // before │
      {"a ┤", 1, CellClass::Text},                                 // between a letter and ┤
      {"a ┼", 1, CellClass::Text},                                 // ┼ does not make a space blank
      {"a  b", 1, CellClass::Blank},                               // two spaces between words
      {"a  b", 2, CellClass::Blank}, {"a b", 1, CellClass::Text},  // one space keeps words apart
      {"│ a", 1, CellClass::Blank},                                // after │
      {"─", 0, CellClass::Blank},    {"│", 0, CellClass::Divider}, {"┤", 0, CellClass::Divider},
      {"┴", 0, CellClass::Divider},  {"┬", 0, CellClass::Divider}, {"├", 0, CellClass::Divider},
      {"┼", 0, CellClass::Divider},  {"┌", 0, CellClass::Text},    {"┐", 0, CellClass::Text},
      {"└", 0, CellClass::Text},     {"┘", 0, CellClass::Text},    {"═", 0, CellClass::Text},
      {"a", 1, CellClass::Text},  // the terminator
      {"\t ", 1, CellClass::Text},
  };
  for (const BlankCase& c : cases) {
    const LineBuf lb = lineBufOf(cp866(c.utf8));
    EXPECT_EQ(classifyAt(lb, c.p), c.want) << c.utf8 << " at " << c.p;
  }
}

TEST(ClassifyAt, EdgesOfTheBufferCountAsNeitherSpaceNorVertical) {
  LineBuf lb{};
  lb.fill(' ');
  lb[MaxLineLen - 1] = 'a';
  EXPECT_EQ(classifyAt(lb, MaxLineLen), CellClass::Text);
  lb[MaxLineLen] = ' ';
  lb[MaxLineLen - 1] = ' ';
  EXPECT_EQ(classifyAt(lb, MaxLineLen), CellClass::Blank);
}

}  // namespace
}  // namespace narrowtab
