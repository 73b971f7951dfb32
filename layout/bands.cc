#include "layout/bands.h"

#include <algorithm>

#include "layout/floor.h"

namespace narrowtab {

// A line of one-column glyphs is read from its classes, its glyphs not made,
// sixteen columns a step.
void verticalColumns(const DecodedLine& line, std::vector<uint32_t>& out) {
  out.clear();
  if (line.singleColumns()) {
    const CharClass* c = line.classes().data();
    const auto n = static_cast<uint32_t>(line.classes().size());
    uint32_t i = 0;
#if defined(__GNUC__) && defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
      for (uint32_t bits = laneBits(lanesOf(classLanes(c + i), CharClass::Vertical)); bits != 0; bits &= bits - 1) {
        out.push_back(i + static_cast<uint32_t>(__builtin_ctz(bits)));
      }
    }
#endif
    for (; i < n; ++i) {
      if (c[i] == CharClass::Vertical) out.push_back(i);
    }
    return;
  }
  for (const Glyph& g : line.glyphs()) {
    if (g.cls == CharClass::Vertical) out.push_back(g.column);
  }
}

void lineCells(const DecodedLine& line, const std::vector<uint32_t>& above, std::vector<uint32_t>& dividers,
               std::vector<CellSpan>& cells, std::vector<uint8_t>& columns) {
  cells.clear();
  if (line.hasVertical()) {
    verticalColumns(line, dividers);
  } else {
    // Which columns of the line hold something that is not filler.
    const std::vector<Glyph>& g = line.glyphs();
    uint32_t width = g.empty() ? 0 : g.back().column + g.back().width;
    columns.assign(width, 0);
    for (const Glyph& x : g) {
      if (isFiller(x.cls)) continue;
      for (uint32_t c = x.column; c < x.column + x.width; ++c) columns[c] = 1;
    }
    dividers.clear();
    for (size_t i = 0; i < above.size(); ++i) {
      uint32_t d = above[i];
      // The last stays even under text: what lies past it follows the table's right edge.
      if (d >= width || !columns[d] || i + 1 == above.size()) dividers.push_back(d);
    }
  }
  int32_t left = LineStart;
  for (uint32_t d : dividers) {
    cells.push_back({left, static_cast<int32_t>(d)});
    left = static_cast<int32_t>(d);
  }
}

BandBuilder::BandBuilder(CellSpan span)
    : span_(span),
      first_(static_cast<uint32_t>(span.a + 1)),
      width_(static_cast<uint32_t>(span.b - span.a - 1)),
      filler_(width_ + FillerRoom, 1) {
  keeps_.resize(width_);
}

void BandBuilder::addLine(const DecodedLine& line, const std::vector<FillerRun>& runs) {
  if (width_ == 0) return;                        // two dividers side by side
  uint32_t end = static_cast<uint32_t>(span_.b);  // one past the cell's last column
  if (line.singleColumns()) {
    // Glyph c is at column c: its glyphs are not made.
    const ClassRow& cls = line.classes();
    const auto stop = static_cast<uint32_t>(std::min<size_t>(end, cls.size()));
    if (first_ < stop) {
      const InkColumns ink = clearUnderInk(cls.data(), first_, stop, filler_.data(), cls.size());
      if (ink.firstInk != UINT32_MAX) {
        inkFirst_ = std::min(inkFirst_, ink.firstInk);
        inkEnd_ = std::max(inkEnd_, ink.lastInk + 1);
      }
    }
  } else {
    const std::vector<Glyph>& glyphs = line.glyphs();
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), first_,
                               [](const Glyph& g, uint32_t c) { return g.column + g.width <= c; });
    for (; it != glyphs.end() && it->column < end; ++it) {
      if (isFiller(it->cls)) continue;
      uint32_t from = std::max(it->column, first_), to = std::min(it->column + it->width, end);
      for (uint32_t c = from; c < to; ++c) filler_[c - first_] = 0;
      inkFirst_ = std::min(inkFirst_, from);
      inkEnd_ = std::max(inkEnd_, to);
    }
  }
  auto r =
      std::lower_bound(runs.begin(), runs.end(), first_, [](const FillerRun& x, uint32_t c) { return x.last < c; });
  for (; r != runs.end() && r->first < end; ++r) {
    if (r->keep == 0) continue;
    uint32_t from = std::max(r->first, first_), to = std::min(r->last, end - 1);
    if (to < from) continue;
    // A run across dividers (on a line without verticals) keeps the divider
    // columns, which no cell loses; its first part keeps the rest of what it
    // must, the parts after it nothing more.
    uint32_t keep = r->keep;
    if (static_cast<int64_t>(r->first) < span_.a) {
      keep = 0;
    } else if (static_cast<int64_t>(r->first) == span_.a || r->last >= end) {
      keep = keep > 0 ? keep - 1 : 0;
    }
    keep = std::min<uint32_t>(keep, to - from + 1);
    keeps_.add(from - first_, to - first_, keep);
  }
}

void BandBuilder::finish(uint32_t leftBound, std::vector<uint32_t>& order) {
  order.clear();
  std::vector<uint8_t> candidate(width_);
  for (size_t i = 0; i < width_; ++i) candidate[i] = filler_[i] && first_ + i > leftBound;
  std::vector<uint32_t> removable;
  mostRemovable(candidate, keeps_, removable);
  for (uint32_t& c : removable) c += first_;
  if (inkFirst_ > inkEnd_) inkFirst_ = inkEnd_ = first_;
  // Left margin, right margin, and the columns between pieces of text.
  std::vector<uint32_t> left, right, inner;
  for (uint32_t c : removable) (c < inkFirst_ ? left : c >= inkEnd_ ? right : inner).push_back(c);
  // Which column of a margin goes does not show; the margin with more of them
  // left gives the next.
  size_t l = left.size(), r = 0;
  while (l > 0 || r < right.size()) {
    if (l > 0 && l >= right.size() - r) {
      order.push_back(left[--l]);
    } else {
      order.push_back(right[r++]);
    }
  }
  for (size_t i = inner.size(); i-- > 0;) order.push_back(inner[i]);
}

}  // namespace narrowtab
