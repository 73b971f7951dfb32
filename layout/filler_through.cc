#include "layout/filler_through.h"

#include <algorithm>

namespace narrowtab {

void markStaying(const DecodedLine& before, const std::vector<FillerRun>& runsBefore, std::vector<uint8_t>& removable) {
  for (const Glyph& g : before.glyphs()) {
    if (isFiller(g.cls)) continue;
    for (uint32_t c = g.column; c < g.column + g.width; ++c) removable[c] = 0;
  }
  for (const FillerRun& r : runsBefore) {
    if (r.last - r.first >= r.keep) continue;
    for (uint32_t c = r.first; c <= r.last; ++c) removable[c] = 0;
  }
}

Violation finishPages(const std::vector<TableThrough>& pages, uint64_t firstLine, uint32_t width) {
  uint32_t widest = 0, left = 0, end = UINT32_MAX;
  bool changed = false;
  for (const TableThrough& p : pages) {
    widest = std::max(widest, p.widthBefore);
    changed = changed || p.changed;
  }
  if (width != 0 && widest <= width) {
    if (changed) return {3, firstLine, "a table within the width was narrowed"};
    return {};
  }
  for (const TableThrough& p : pages) {
    if (p.hasTab || p.left == UINT32_MAX || p.widthAfter < p.widthBefore) return {};
    left = std::max(left, p.left);
    end = std::min<uint32_t>(end, static_cast<uint32_t>(std::min<size_t>(p.widthBefore, p.removable.size())));
  }
  for (uint32_t c = left + 1; c < end; ++c) {
    bool through = true;
    for (const TableThrough& p : pages) through = through && p.removable[c] != 0;
    if (through) return {3, firstLine, "a column of filler through the table stayed"};
  }
  return {};
}

}  // namespace narrowtab
