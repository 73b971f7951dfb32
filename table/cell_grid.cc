/*
 * Sorts the byte at each table column into blank, divider or text to fill the grid, counting the
 * table's lines on the way.
 */
#include "table/cell_grid.h"

#include "io/sites.h"
#include "table/box_chars.h"

namespace narrowtab {

namespace {

// Corners and the plain horizontal are left out, so classifyAt makes them Text unless blank.
bool isDivider(uint8_t b) {
  return b == Vertical || b == VerticalLeft || b == HorizontalUp || b == HorizontalDown || b == VerticalRight ||
         b == Cross;
}

}  // namespace

CellClass classifyAt(const LineBuf& lb, uint16_t p) {
  if (isBlankAt(lb, p)) return CellClass::Blank;
  if (isDivider(leftoverByteAt(lb, p))) return CellClass::Divider;
  return CellClass::Text;
}

void buildCellGrid(TextFile& source, LineBuf& lb, TableGeometry& g, CellGrid& grid) {
  // With leadLines 2 this reads three lines; the third is the one tableLines starts from at 1.
  for (uint64_t i = 0; i <= g.leadLines; ++i) source.readLine(lb, sites::GridSkipRead);

  g.tableLines = 1;
  uint16_t row = 1;
  for (;;) {
    source.readLine(lb, sites::GridRowRead);
    // Counted before the rowless test, so └ and ├ lines add to tableLines while row stays put.
    ++g.tableLines;
    if (isRowlessMark(lb[0])) continue;
    for (uint16_t col = 0; col <= g.rightCol; ++col) grid.set(col, row, classifyAt(lb, col));
    if (row == g.gridRows) return;
    ++row;
  }
}

}  // namespace narrowtab
