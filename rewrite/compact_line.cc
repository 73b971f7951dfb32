#include "rewrite/compact_line.h"

#include <algorithm>
#include <cstring>

namespace narrowtab {

uint16_t countCutChains(const CellGrid& grid, const TableGeometry& g) {
  uint16_t count = 0;
  for (uint16_t col = 1; col < g.rightCol; ++col) {
    if (grid.at(col, 1) == CellClass::Cut) ++count;
  }
  return count;
}

void collectKeptColumns(const CellGrid& grid, const TableGeometry& g, KeptColumns& kept) {
  kept.rightCol = g.rightCol;
  for (uint16_t row = 1; row <= g.gridRows; ++row) {
    uint16_t n = 0;
    for (uint16_t col = 0; col <= g.rightCol; ++col) {
      if (grid.at(col, row) != CellClass::Cut) kept.cols[row - 1][n++] = col;
    }
    kept.count[row - 1] = n;
  }
}

size_t compactTableLine(const LineBuf& lb, const KeptColumns& kept, uint16_t gridRow, LineBuf& out) {
  const size_t n = lineLength(lb);
  const uint16_t* cols = kept.cols[gridRow - 1].data();
  const uint16_t* end = cols + kept.count[gridRow - 1];
  // A line that ends before rightCol keeps only the columns before its end.
  if (n <= kept.rightCol) end = std::lower_bound(cols, end, n);
  const size_t count = static_cast<size_t>(end - cols);
  size_t outLen = 0;
  for (; outLen < count; ++outLen) out[outLen] = lb[cols[outLen]];
  const size_t tail = kept.rightCol + size_t{1};
  if (n > tail) {
    std::memcpy(out.data() + outLen, lb.data() + tail, n - tail);
    outLen += n - tail;
  }
  out[outLen] = 0;
  return outLen;
}

}  // namespace narrowtab
