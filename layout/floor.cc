#include "layout/floor.h"

#include <algorithm>

namespace narrowtab {
namespace {

// Counts of kept columns over a prefix, with single updates.
class Fenwick {
 public:
  explicit Fenwick(size_t n) : tree_(n + 1, 0) {}
  void add(size_t i, int v) {
    for (++i; i < tree_.size(); i += i & (~i + 1)) tree_[i] += v;
  }
  // Sum of [0, i).
  int prefix(size_t i) const {
    int s = 0;
    for (; i > 0; i -= i & (~i + 1)) s += tree_[i];
    return s;
  }

 private:
  std::vector<int> tree_;
};

}  // namespace

void KeepDemands::clear() {
  first_.clear();
  columns_ = 0;
  most_ = 2;
}

void KeepDemands::resize(size_t columns) {
  if (columns <= columns_) return;
  columns_ = columns;
  first_.resize(columns_ * most_, -1);
}

void KeepDemands::add(uint32_t first, uint32_t last, uint32_t keep) {
  if (keep == 0) return;
  if (keep > most_) {
    std::vector<int32_t> wider(columns_ * keep, -1);
    for (size_t q = 0; q < columns_; ++q) {
      std::copy_n(first_.begin() + static_cast<ptrdiff_t>(q * most_), most_,
                  wider.begin() + static_cast<ptrdiff_t>(q * keep));
    }
    first_.swap(wider);
    most_ = keep;
  }
  int32_t& at = first_[size_t{last} * most_ + keep - 1];
  at = std::max(at, static_cast<int32_t>(first));
}

void FloorBuilder::reset() {
  filler_.clear();
  keeps_.clear();
  width_ = 0;
  left_ = UINT32_MAX;
  right_ = 0;
  hasTab_ = false;
}

void FloorBuilder::grow(size_t columns) {
  if (columns <= filler_.size()) return;
  filler_.resize(columns, 1);  // past the end of every line so far
  keeps_.resize(columns);
}

void FloorBuilder::addLine(const DecodedLine& line) {
  fillerRuns(line, runs_);
  addLine(line, runs_);
}

// A line of one-column glyphs is read from its classes, its glyphs not made.
void FloorBuilder::addLine(const DecodedLine& line, const std::vector<FillerRun>& runs) {
  width_ = std::max(width_, line.width());
  if (line.hasTab()) hasTab_ = true;
  if (line.singleColumns()) {
    const ClassRow& cls = line.classes();
    grow(cls.size());
    const InkColumns ink = clearUnderInk(cls.data(), 0, static_cast<uint32_t>(cls.size()), filler_.data(), cls.size());
    if (ink.firstVertical != UINT32_MAX) {
      left_ = std::min(left_, ink.firstVertical);
      right_ = std::max(right_, ink.lastVertical);
    }
    for (const FillerRun& r : runs) keeps_.add(r.first, r.last, r.keep);
    return;
  }
  const std::vector<Glyph>& glyphs = line.glyphs();
  if (!glyphs.empty()) grow(glyphs.back().column + glyphs.back().width);
  for (const Glyph& g : glyphs) {
    if (isFiller(g.cls)) continue;
    for (uint32_t c = g.column; c < g.column + g.width; ++c) filler_[c] = 0;
    if (g.cls == CharClass::Vertical) {
      left_ = std::min(left_, g.column);
      right_ = std::max(right_, g.column);
    }
  }
  for (const FillerRun& r : runs) keeps_.add(r.first, r.last, r.keep);
}

void FloorBuilder::finish(uint32_t leftBound, const std::vector<uint8_t>* allowed, std::vector<uint32_t>& removed) {
  removed.clear();
  size_t n = std::min<size_t>(width_, filler_.size());
  if (n == 0 || hasTab_) return;
  std::vector<uint8_t> candidate(n, 0);
  for (size_t c = leftBound + size_t{1}; c < n; ++c) {
    candidate[c] = filler_[c] && (!allowed || (c < allowed->size() && (*allowed)[c]));
  }
  mostRemovable(candidate, keeps_, removed);
}

// Every run is an interval of columns that must keep some of them. Going by
// the runs' last columns from the left and keeping, where a run is short, the
// rightmost columns it could still lose, keeps the fewest columns: a column
// kept further right serves every later run that a column further left
// would.
void mostRemovable(const std::vector<uint8_t>& candidate, const KeepDemands& keeps, std::vector<uint32_t>& removed) {
  removed.clear();
  size_t n = candidate.size();
  std::vector<uint8_t> gone(candidate);
  Fenwick kept(n);
  // link[c] leads left from a kept column towards the nearest column still
  // marked gone; paths are shortened as they are followed.
  std::vector<int32_t> link(n);
  for (size_t c = 0; c < n; ++c) {
    if (!gone[c]) kept.add(c, 1);
    link[c] = static_cast<int32_t>(c) - 1;
  }
  auto findGone = [&](int32_t c) {
    int32_t r = c;
    while (r >= 0 && !gone[r]) r = link[r];
    while (c >= 0 && !gone[c] && link[c] != r) {
      int32_t next = link[c];
      link[c] = r;
      c = next;
    }
    return r;
  };
  auto demand = [&](int32_t first, size_t last, int need) {
    if (first < 0) return;
    int have = kept.prefix(last + 1) - kept.prefix(static_cast<size_t>(first));
    while (have < need) {
      int32_t c = findGone(static_cast<int32_t>(last));
      if (c < first) return;  // every column of the run is kept already
      gone[c] = 0;
      kept.add(static_cast<size_t>(c), 1);
      ++have;
    }
  };
  size_t runs = std::min(n, keeps.columns());
  for (size_t q = 0; q < runs; ++q) {
    for (uint32_t k = keeps.most(); k > 0; --k) demand(keeps.firstOf(q, k), q, static_cast<int>(k));
  }
  for (size_t c = 0; c < n; ++c) {
    if (gone[c]) removed.push_back(static_cast<uint32_t>(c));
  }
}

}  // namespace narrowtab
