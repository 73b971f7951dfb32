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

size_t compactTableLine(const LineBuf& lb, const CellGrid& grid, const TableGeometry& g, uint16_t gridRow,
                        LineBuf& out) {
  const size_t n = lineLength(lb);
  const size_t last = std::min<size_t>(g.rightCol + 1, n);
  size_t outLen = 0;
  // Each byte is placed without a branch per column; the next one overwrites
  // a byte at a Cut column.
  for (size_t col = 0; col < last; ++col) {
    out[outLen] = lb[col];
    outLen += grid.at(static_cast<uint16_t>(col), gridRow) != CellClass::Cut;
  }
  if (n > last) {
    std::memcpy(out.data() + outLen, lb.data() + last, n - last);
    outLen += n - last;
  }
  out[outLen] = 0;
  return outLen;
}

}  // namespace narrowtab
