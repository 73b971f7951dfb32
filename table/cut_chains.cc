/*
 * Picks one blank cell per grid row for each chain, keeping the picks in a scratch array until the
 * last row is reached. chooseCell only reads the grid, so a failed chain has nothing to undo.
 */
#include "table/cut_chains.h"

#include <array>

namespace narrowtab {

namespace {

// The chosen cell of row `row`, or -1 when the chain fails there.
int chooseCell(const CellGrid& grid, const TableGeometry& g, uint16_t start, uint16_t row) {
  if (grid.at(start, row) == CellClass::Blank) return start;
  // Needs row >= 2, which the caller's loop guarantees. With "DBBTD" above and start 2, the bounds
  // become 0 and 4; a Divider at start itself leaves only that column.
  const uint16_t above = row - 1;
  uint16_t left = start;
  while (left > 0 && grid.at(left, above) != CellClass::Divider) --left;
  uint16_t right = start;
  while (right < g.rightCol && grid.at(right, above) != CellClass::Divider) ++right;
  for (uint16_t col = left; col <= right; ++col) {
    if (grid.at(col, row) == CellClass::Blank) return col;
  }
  return -1;
}

}  // namespace

void traceCutChains(CellGrid& grid, const TableGeometry& g) {
  std::array<uint16_t, MaxGridRows + 1> chainCol{};
  for (uint16_t start = 0; start <= g.rightCol; ++start) {
    if (grid.at(start, 1) != CellClass::Blank) continue;
    chainCol[1] = start;
    bool complete = true;
    for (uint16_t row = 2; row <= g.gridRows && complete; ++row) {
      const int col = chooseCell(grid, g, start, row);
      if (col < 0) {
        complete = false;
      } else {
        chainCol[row] = static_cast<uint16_t>(col);
      }
    }
    if (!complete) continue;
    // Cut no longer equals Blank, so no later chain can take these cells.
    for (uint16_t row = 1; row <= g.gridRows; ++row) grid.set(chainCol[row], row, CellClass::Cut);
  }
}

}  // namespace narrowtab
