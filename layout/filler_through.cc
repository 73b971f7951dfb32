/*
 * Decides which columns of a line must stay, and whether a table's pages kept a column of filler
 * that could have gone. stayingBits turns one line and its filler runs into a bit per column;
 * finishPages works on summaries of whole pages and returns an empty Violation where it finds
 * nothing to report.
 */
#include "layout/filler_through.h"

#include <algorithm>
#include <cstring>

namespace narrowtab {

namespace {

// Each run of columns, first and last, of a line before that cannot go.
template <typename Visit>
void forEachStaying(const DecodedLine& before, const std::vector<FillerRun>& runsBefore, Visit visit) {
  for (size_t i = 0, n = before.glyphCount(); i < n; ++i) {
    if (!isFiller(before.classOf(i))) visit(before.columnOf(i), before.columnOf(i) + before.widthOf(i) - 1);
  }
  for (const FillerRun& r : runsBefore) {
    // A run has last - first + 1 columns, so this holds when they number at most `keep`. With keep
    // 2, blanks at 2..3 stay, while 2..4 can lose one, so none of its columns is marked.
    if (r.last - r.first < r.keep) visit(r.first, r.last);
  }
}

}  // namespace

// Words up to the last that holds a bit. A line of one-column glyphs is
// read from its classes, sixteen columns a step.
void stayingBits(const DecodedLine& before, const std::vector<FillerRun>& runsBefore, std::vector<uint64_t>& out) {
  out.clear();
  auto setRange = [&](uint32_t first, uint32_t last) {
    if (out.size() <= last / 64) out.resize(last / 64 + 1, 0);
    for (uint32_t w = first / 64; w <= last / 64; ++w) {
      // Columns 60 to 70 set bits 60 to 63 of word 0 and bits 0 to 6 of word 1.
      const uint32_t lo = w == first / 64 ? first % 64 : 0, hi = w == last / 64 ? last % 64 : 63;
      out[w] |= (~uint64_t{0} >> (63 - hi)) & (~uint64_t{0} << lo);
    }
  };
  if (!before.singleColumns()) {
    forEachStaying(before, runsBefore, setRange);
    return;
  }
  const ClassRow& cls = before.classes();
  const size_t n = cls.size();
  out.assign((n + 63) / 64, 0);
  size_t c = 0;
#if defined(__GNUC__) && defined(__SSE2__)
  // c is a multiple of 16 here, so the sixteen bits never straddle two words.
  for (; c + 16 <= n; c += 16) out[c / 64] |= uint64_t{laneBits(inkOf(classLanes(cls.data() + c)))} << (c % 64);
#endif
  for (; c < n; ++c) out[c / 64] |= uint64_t{!isFiller(cls[c])} << (c % 64);
  for (const FillerRun& r : runsBefore) {
    if (r.last - r.first < r.keep) setRange(r.first, r.last);
  }
  while (!out.empty() && out.back() == 0) out.pop_back();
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
  // A single page with a tab, without a vertical or already narrowed settles it for the whole
  // table.
  for (const TableThrough& p : pages) {
    if (p.hasTab || p.left == UINT32_MAX || p.widthAfter < p.widthBefore) return {};
    left = std::max(left, p.left);
    end = std::min<uint32_t>(end, static_cast<uint32_t>(std::min<size_t>(p.widthBefore, p.removable.size())));
  }
  // The largest `left` and the smallest `end` keep c to the right of each page's leftmost vertical
  // and within each `removable`.
  for (uint32_t c = left + 1; c < end; ++c) {
    bool through = true;
    for (const TableThrough& p : pages) through = through && p.removable[c] != 0;
    if (through) return {3, firstLine, "a column of filler through the table stayed"};
  }
  return {};
}

}  // namespace narrowtab
