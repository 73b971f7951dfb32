#include "rewrite/compact_line.h"

#include <cstring>

namespace narrowtab {

uint16_t countCutChains(const CellGrid& grid, const TableGeometry& g) {
  uint16_t count = 0;
  for (uint16_t col = 1; col < g.rightCol; ++col) {
    if (grid.at(col, 1) == CellClass::Cut) ++count;
  }
  return count;
}

void collectCutColumns(const CellGrid& grid, const TableGeometry& g, CutColumns& cuts) {
  for (uint16_t row = 1; row <= g.gridRows; ++row) {
    uint16_t n = 0;
    for (uint16_t col = 0; col <= g.rightCol; ++col) {
      if (grid.at(col, row) == CellClass::Cut) cuts.cols[row - 1][n++] = col;
    }
    cuts.count[row - 1] = n;
  }
}

size_t compactTableLine(const LineBuf& lb, const CutColumns& cuts, uint16_t gridRow, LineBuf& out) {
  const size_t n = lineLength(lb);
  const auto& cols = cuts.cols[gridRow - 1];
  size_t outLen = 0;
  size_t from = 0;
  for (size_t i = 0; i < cuts.count[gridRow - 1] && cols[i] < n; ++i) {
    std::memcpy(out.data() + outLen, lb.data() + from, cols[i] - from);
    outLen += cols[i] - from;
    from = cols[i] + 1;
  }
  std::memcpy(out.data() + outLen, lb.data() + from, n - from);
  outLen += n - from;
  out[outLen] = 0;
  return outLen;
}

}  // namespace narrowtab
