#include "layout/centre_in_cells.h"

#include <algorithm>
#include <cstdlib>

namespace narrowtab {
namespace {

// The blanks on either side of the text of cell (a, b) of the line, where it
// holds nothing but text and blanks, with some text: false otherwise. A
// line of one-column glyphs is read from its classes, its glyphs not made.
bool marginsOf(const DecodedLine& line, CellSpan cell, uint32_t& left, uint32_t& right) {
  const auto from = static_cast<uint32_t>(cell.a + 1), end = static_cast<uint32_t>(cell.b);
  uint32_t first = end, last = from;
  if (line.singleColumns()) {
    const ClassRow& cls = line.classes();
    const auto stop = static_cast<uint32_t>(std::min<size_t>(end, cls.size()));
    for (uint32_t c = from; c < stop; ++c) {
      if (cls[c] == CharClass::Blank) continue;
      if (cls[c] != CharClass::Text) return false;
      first = std::min(first, c);
      last = std::max(last, c + 1);
    }
  } else {
    const std::vector<Glyph>& g = line.glyphs();
    auto it = std::lower_bound(g.begin(), g.end(), from, [](const Glyph& x, uint32_t c) { return x.column < c; });
    for (; it != g.end() && it->column < end; ++it) {
      if (it->cls == CharClass::Blank) continue;
      if (it->cls != CharClass::Text || it->column + it->width > end) return false;
      first = std::min(first, it->column);
      last = std::max(last, it->column + it->width);
    }
  }
  if (first == end) return false;
  left = first - from;
  right = end - last;
  return true;
}

}  // namespace

bool centreInCells(const DecodedLine& line, const std::vector<CellSpan>& cells, const std::vector<BandCut>& cuts,
                   const std::vector<uint8_t>& mask, uint8_t padding, std::vector<uint8_t>& out) {
  if (!line.hasVertical()) return false;
  bool changed = false;
  for (CellSpan c : cells) {
    if (c.a < 0) continue;  // before the first vertical: no cell
    const BandCut* cut = findCut(cuts, c);
    if (!cut || cut->columns.empty()) continue;
    uint32_t left = 0, right = 0;
    if (!marginsOf(line, c, left, right) || left == 0 || right == 0 ||
        std::max(left, right) - std::min(left, right) > 2) {
      continue;
    }
    const auto k = static_cast<uint32_t>(cut->columns.size());
    // Where the cut keeps it no further off centre than it was (or within
    // half a column), it stands.
    const auto a = static_cast<uint32_t>(c.a), b = static_cast<uint32_t>(c.b);
    uint32_t cutLeft = 0, cutRight = 0;
    for (uint32_t col : cut->columns) {
      if (col <= a + left) ++cutLeft;
      if (col >= b - right) ++cutRight;
    }
    const int64_t offCentre = (int64_t{left} - cutLeft) - (int64_t{right} - cutRight);
    const int64_t was = std::llabs(int64_t{left} - right);
    if (std::llabs(offCentre) <= std::max<int64_t>(1, was)) continue;
    // Half from each side; an odd one from the side with more blanks, or
    // from the left where both have as many.
    uint32_t fromLeft = k / 2 + (k % 2 != 0 && left >= right ? 1 : 0);
    uint32_t fromRight = k - fromLeft;
    if (fromLeft > left - std::min<uint32_t>(left, padding) || fromRight > right - std::min<uint32_t>(right, padding)) {
      continue;
    }
    if (!changed) out = mask;
    changed = true;
    if (out.size() < b) out.resize(b, 0);
    std::fill(out.begin() + a + 1, out.begin() + b, 0);
    std::fill(out.begin() + a + 1, out.begin() + a + 1 + fromLeft, 1);
    std::fill(out.begin() + (b - fromRight), out.begin() + b, 1);
  }
  return changed;
}

}  // namespace narrowtab
