/*
 * Compares a line with its narrowed form by splitting both into kept glyphs and runs of filler,
 * then matching the two lists in order. The kept glyphs must agree byte for byte; the filler runs
 * are placed by how many kept glyphs stand before them, so a run can be matched although its
 * column moved. Lines of one-column glyphs are compared from their classes and bytes, others from
 * their glyphs. For lines outside a table a further check, made only once the pair has passed,
 * compares their place with the table's extent before and after.
 */
#include "layout/line_pair_checker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace narrowtab {
void LinePairChecker::segmentRuns(const DecodedLine& line, const std::vector<uint32_t>& kept,
                                  std::vector<FillerRun>& runs, std::vector<SegmentRun>& out) {
  fillerRuns(line, runs, padding_);
  out.clear();
  uint32_t segment = 0;
  if (line.singleColumns()) {
    // Glyph i is at column i, and the runs hold every filler column: the
    // glyphs kept before a run are its columns before less the runs'.
    uint32_t filler = 0;
    for (const FillerRun& r : runs) {
      // Runs at columns 2 to 4 and 7 to 7 get segments 2 and 7 - 3 = 4.
      out.push_back({r.first - filler, r});
      filler += r.last - r.first + 1;
    }
    return;
  }
  const std::vector<Glyph>& g = line.glyphs();
  // `segment` is not reset between runs, so they must come in ascending column order. A run after
  // the last kept glyph gets kept.size().
  for (const FillerRun& r : runs) {
    while (segment < kept.size() && g[kept[segment]].column < r.first) ++segment;
    out.push_back({segment, r});
  }
}

namespace {

// The glyphs of a line that are not filler, by index; of a line of
// one-column glyphs sixteen classes at a time.
void keptOf(const DecodedLine& line, std::vector<uint32_t>& kept) {
  kept.clear();
  if (line.singleColumns()) {
    const ClassRow& c = line.classes();
    const auto n = static_cast<uint32_t>(c.size());
    // Sized for a line without filler, so the writes through `out` need no bounds check; cut to
    // the k used at the end.
    kept.resize(n);
    uint32_t* out = kept.data();
    uint32_t k = 0, i = 0;
#if defined(__GNUC__) && defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
      // Clearing the lowest set bit each time yields the indices in ascending order, as the
      // comparison by position needs.
      for (uint32_t bits = laneBits(inkOf(classLanes(c.data() + i))); bits != 0; bits &= bits - 1) {
        out[k++] = i + static_cast<uint32_t>(__builtin_ctz(bits));
      }
    }
#endif
    // The last n % 16 classes, or the whole line where the lanes are not compiled in.
    for (; i < n; ++i) {
      if (!isFiller(c[i])) out[k++] = i;
    }
    kept.resize(k);
    return;
  }
  const std::vector<Glyph>& g = line.glyphs();
  for (uint32_t i = 0; i < g.size(); ++i) {
    if (!isFiller(g[i].cls)) kept.push_back(i);
  }
}

}  // namespace

Violation LinePairChecker::check(const LinePair& p) {
  const DecodedLine& b = *p.before;
  const DecodedLine& a = *p.after;
  if (b.prefixSize() != a.prefixSize() || std::memcmp(p.beforeBody, p.afterBody, b.prefixSize()) != 0) {
    return {1, p.number, "the printer-control prefix changed"};
  }
  keptOf(b, keptBefore_);
  keptOf(a, keptAfter_);
  // Equal counts let the loops below index both lists with one k, and make segment numbers
  // comparable between the lines.
  if (keptBefore_.size() != keptAfter_.size()) return {1, p.number, "characters were lost or added"};
  if (b.singleColumns() && a.singleColumns()) {
    // Glyph i is the byte at prefixSize() + i: its glyphs are not made.
    const uint8_t* before = p.beforeBody + b.prefixSize();
    const uint8_t* after = p.afterBody + a.prefixSize();
    for (size_t k = 0; k < keptBefore_.size(); ++k) {
      if (before[keptBefore_[k]] != after[keptAfter_[k]]) return {1, p.number, "a character changed"};
    }
  } else {
    const std::vector<Glyph>& gbs = b.glyphs();
    const std::vector<Glyph>& gas = a.glyphs();
    for (size_t k = 0; k < keptBefore_.size(); ++k) {
      const Glyph& gb = gbs[keptBefore_[k]];
      const Glyph& ga = gas[keptAfter_[k]];
      if (gb.size != ga.size || std::memcmp(p.beforeBody + gb.byte, p.afterBody + ga.byte, gb.size) != 0) {
        return {1, p.number, "a character changed"};
      }
    }
  }
  segmentRuns(b, keptBefore_, runsBefore_, before_);
  segmentRuns(a, keptAfter_, runsAfter_, after_);
  size_t y = 0;
  // `y` moves on only at a match in place and kind. A run of blanks with nothing to keep may
  // vanish; a run after with no counterpart holds `y` back and is reported below at the latest.
  for (const SegmentRun& r : before_) {
    if (y < after_.size() && after_[y].segment == r.segment && after_[y].run.horizontal == r.run.horizontal) {
      if (after_[y].run.last - after_[y].run.first + 1 < r.run.keep) {
        return {4, p.number, r.run.horizontal ? "a run of horizontals went" : "a gap lost the blanks it keeps"};
      }
      ++y;
    } else if (r.run.keep > 0 || r.run.horizontal) {
      return {4, p.number, r.run.horizontal ? "a run of horizontals went" : "a gap lost the blanks it keeps"};
    }
  }
  if (y < after_.size()) return {4, p.number, "filler appeared where there was none"};
  return {};
}

Violation checkOutsideLine(LinePairChecker& pair, const LinePair& p, Extent before, Extent after) {
  if (Violation v = pair.check(p)) return v;
  const DecodedLine& b = *p.before;
  const DecodedLine& a = *p.after;
  if (b.empty()) return {};
  int64_t firstAfter = firstPrinted(a), endAfter = a.width();
  const bool flushRight = rightShift(b, before, after) != 0;
  if (!flushRight && isCentredOver(b, before) && !cannotBeCentred(b, before, after)) {
    // Within a column of the new centre, or no further off than it was.
    const int64_t was = std::llabs((int64_t{firstPrinted(b)} + b.width()) - (int64_t{before.left} + before.right));
    // Sums of both edges are twice the centre, so the 2 allowed below is one column: a line from
    // 10 to 20 over a table from 4 to 24 gives 30 - 28 = 2.
    int64_t offset = (firstAfter + endAfter) - (int64_t{after.left} + after.right);
    // A line already at column 0 cannot move further left, so it may stay right of the centre.
    if (!(std::llabs(offset) <= std::max<int64_t>(2, was) || (firstAfter == 0 && offset > 0))) {
      return {5, p.number, "a centred line is no longer centred over its table"};
    }
  } else if (firstPrinted(b) == before.left && before.right > before.left && firstAfter != after.left) {
    return {5, p.number, "a line at the table's left edge left it"};
  }
  // A line flush with the table's right edge that moved moved with it.
  if (flushRight && firstAfter != firstPrinted(b) && std::llabs(endAfter - int64_t{after.right}) > 1) {
    return {5, p.number, "a line flush with the table's right edge left it"};
  }
  // A rule may reach past the table on either side, but not fall short of it.
  if (isRuleOver(b, before) && (firstAfter > after.left || endAfter < after.right)) {
    return {5, p.number, "a rule no longer spans its table"};
  }
  return {};
}

}  // namespace narrowtab
