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
  for (uint16_t row = 1; row <= g.gridRows; ++row) {
    ColumnRun* runs = kept.runs[row - 1].data();
    uint16_t n = 0;
    bool open = false;  // the last run ends at the column before
    for (uint16_t col = 0; col <= g.rightCol; ++col) {
      if (grid.at(col, row) == CellClass::Cut) {
        open = false;
      } else if (open) {
        ++runs[n - 1].length;
      } else {
        runs[n++] = {col, 1};
        open = true;
      }
    }
    // What follows rightCol is kept as it is.
    const auto tail = static_cast<uint16_t>(MaxLineLen - g.rightCol);
    if (open) {
      runs[n - 1].length = static_cast<uint16_t>(runs[n - 1].length + tail);
    } else {
      runs[n++] = {static_cast<uint16_t>(g.rightCol + 1), tail};
    }
    kept.count[row - 1] = n;
  }
}

size_t compactTableLine(const LineBuf& lb, size_t n, const KeptColumns& kept, uint16_t gridRow, LineBuf& out) {
  const ColumnRun* run = kept.runs[gridRow - 1].data();
  const ColumnRun* end = run + kept.count[gridRow - 1];
  size_t outLen = 0;
  // The runs stop at the line's end: nothing an earlier line left past it
  // reaches the line. A short run is moved as one block of ShortRun bytes
  // where the buffers have room (outLen never passes run->from, as no run
  // grows): what it carries past the run lies beyond the line's end, where
  // the next run or the zero overwrites it.
  constexpr size_t ShortRun = 16;
  const ColumnRun* last = end - 1;
  if (run != end && n > last->from) {
    // The line reaches into the last run, as nearly every table line does:
    // every run before it lies whole inside the line.
    for (; run != last; ++run) {
      if (run->length <= ShortRun && run->from + ShortRun <= lb.size()) {
        std::memcpy(out.data() + outLen, lb.data() + run->from, ShortRun);
      } else {
        std::memcpy(out.data() + outLen, lb.data() + run->from, run->length);
      }
      outLen += run->length;
    }
  }
  for (; run != end && run->from < n; ++run) {
    const size_t take = std::min<size_t>(run->length, n - run->from);
    if (take <= ShortRun && run->from + ShortRun <= lb.size()) {
      std::memcpy(out.data() + outLen, lb.data() + run->from, ShortRun);
    } else {
      std::memcpy(out.data() + outLen, lb.data() + run->from, take);
    }
    outLen += take;
  }
  out[outLen] = 0;
  return outLen;
}

}  // namespace narrowtab
