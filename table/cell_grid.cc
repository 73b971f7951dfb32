#include "table/cell_grid.h"

#include "io/sites.h"
#include "table/box_chars.h"

namespace narrowtab {

namespace {

bool isDivider(uint8_t b) {
  return b == kVertical || b == kVerticalLeft || b == kHorizontalUp || b == kHorizontalDown || b == kVerticalRight ||
         b == kCross;
}

}  // namespace

CellClass classifyAt(const LineBuf& lb, uint16_t p) {
  if (isBlankAt(lb, p)) return CellClass::Blank;
  if (isDivider(lb[p])) return CellClass::Divider;
  return CellClass::Text;
}

void buildCellGrid(RunState& run) {
  TableGeometry& g = run.geometry;
  for (uint64_t i = 0; i <= g.leadLines; ++i) run.source.readLine(run.lineBuf, sites::kGridSkipRead);

  g.tableLines = 1;
  uint16_t row = 1;
  for (;;) {
    run.source.readLine(run.lineBuf, sites::kGridRowRead);
    ++g.tableLines;
    if (isRowlessMark(run.lineBuf[0])) continue;
    for (uint16_t col = 0; col <= g.rightCol; ++col) run.grid.set(col, row, classifyAt(run.lineBuf, col));
    if (row == g.gridRows) return;
    ++row;
  }
}

}  // namespace narrowtab
