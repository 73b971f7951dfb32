#include "layout/property_checker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "layout/bands.h"

namespace narrowtab {
namespace {

bool isPrinted(CharClass c) { return c == CharClass::Text || c == CharClass::Tab; }

// A line's glyphs read for their columns: of a line of one-column glyphs
// from its classes alone, where glyph i is at column i.
struct OneColumnGlyphs {
  explicit OneColumnGlyphs(const DecodedLine& line) : cls(line.classes().data()) {}
  CharClass classOf(size_t i) const { return cls[i]; }
  uint32_t columnOf(size_t i) const { return static_cast<uint32_t>(i); }
  uint32_t widthOf(size_t) const { return 1; }
  const CharClass* cls;
};
struct AnyGlyphs {
  explicit AnyGlyphs(const DecodedLine& line) : line(line) {}
  CharClass classOf(size_t i) const { return line.classOf(i); }
  uint32_t columnOf(size_t i) const { return line.columnOf(i); }
  uint32_t widthOf(size_t i) const { return line.widthOf(i); }
  const DecodedLine& line;
};

// A piece of text: kept glyphs k0..k1 (indices into the kept list), printed,
// with at most one blank between neighbours.
template <typename Glyphs, typename Visit>
void forEachPiece(const Glyphs& line, const std::vector<uint32_t>& kept, Visit visit) {
  size_t k = 0;
  while (k < kept.size()) {
    if (!isPrinted(line.classOf(kept[k]))) {
      ++k;
      continue;
    }
    size_t end = k;
    while (end + 1 < kept.size()) {
      const uint32_t a = kept[end], b = kept[end + 1];
      const uint32_t aEnd = line.columnOf(a) + line.widthOf(a), bColumn = line.columnOf(b);
      if (!isPrinted(line.classOf(b)) || bColumn > aEnd + 1) break;
      // One blank between is a space between words; a horizontal splits.
      if (bColumn == aEnd + 1 && line.classOf(a + 1) != CharClass::Blank) break;
      ++end;
    }
    visit(k, end);
    k = end + 1;
  }
}

// How many bytes x and y begin with alike, of their first n.
size_t sameLead(const uint8_t* x, const uint8_t* y, size_t n) {
  size_t k = 0;
#if defined(__GNUC__) && defined(__SSE2__)
  typedef uint8_t Bytes16 __attribute__((vector_size(16)));
  typedef char Chars16 __attribute__((vector_size(16)));
  for (; k + 16 <= n; k += 16) {
    Bytes16 u, v;
    std::memcpy(&u, x + k, 16);
    std::memcpy(&v, y + k, 16);
    const auto same = static_cast<uint32_t>(__builtin_ia32_pmovmskb128((Chars16)(Bytes16)(u == v)));
    if (same != 0xFFFF) return k + static_cast<size_t>(__builtin_ctz(~same));
  }
#endif
  while (k < n && x[k] == y[k]) ++k;
  return k;
}

uint32_t countBelow(const std::vector<uint32_t>& sorted, uint32_t column) {
  return static_cast<uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), column) - sorted.begin());
}

}  // namespace

void TableChecker::reset() {
  startPage();
  forget();
  clear(tableEdges_);
}

void TableChecker::nextPage() {
  startPage();
  boxedId_ = boxedSetOf();
}

// What a page's lines find starts anew; what was learnt of layouts stays.
void TableChecker::startPage() {
  ++page_;
  aboveStamp_.reset();
  clear(previous_);
  clear(current_);
  boxedBefore_.clear();
  boxedAfter_.clear();
  findings_.reset();
  first_ = true;
}

void TableChecker::clear(Edges& e) {
  for (uint32_t c : e.touched) {
    e.vertical[c] = e.left[c] = e.right[c] = -1;
  }
  e.touched.clear();
}

void TableChecker::set(std::vector<int64_t>& map, uint32_t at, int64_t value, std::vector<uint32_t>& touched) {
  map[at] = value;
  touched.push_back(at);
}

void TableChecker::grow(size_t columns) {
  for (Edges* e : {&previous_, &current_, &tableEdges_}) {
    if (e->vertical.size() < columns) {
      e->vertical.resize(columns, -1);
      e->left.resize(columns, -1);
      e->right.resize(columns, -1);
    }
  }
}

void TableChecker::forget() {
  memo_.clear();
  boxedSets_.assign(1, {boxedBefore_, boxedAfter_});
  boxedId_ = 0;
}

uint32_t TableChecker::boxedSetOf() {
  for (size_t i = 0; i < boxedSets_.size(); ++i) {
    if (boxedSets_[i].first == boxedBefore_ && boxedSets_[i].second == boxedAfter_) return static_cast<uint32_t>(i);
  }
  if (boxedSets_.size() >= MaxBoxedSets) {
    forget();  // keeps the current ones as number 0
    return 0;
  }
  boxedSets_.emplace_back(boxedBefore_, boxedAfter_);
  return static_cast<uint32_t>(boxedSets_.size() - 1);
}

// Whether a line pair can be remembered by its layouts, and the context
// they are checked in.
bool TableChecker::layoutKey(const LinePair& p) {
  if (!LayoutMemo::fits(*p.before) || (p.after && !LayoutMemo::fits(*p.after))) return false;
  context_ = p.before->hasVertical() ? Boxed : boxedId_;
  return true;
}

// A pair whose layout before was checked before, its line after made of
// the same bytes of the line before as that pair's (so of that pair's layout
// after too), and its edges against the line above. False when the whole
// check must decide. A line after not decoded has no prefix, as the line
// before has none: its first byte is a glyph's.
//
// A line of a drop that a remembered pair had in the same context is that
// pair's layout before less the same columns: its line after is then made
// of the same bytes of its line before without their being compared.
bool TableChecker::repeated(const LinePair& p, Violation& v) {
  size_t prefix = p.before->prefixSize();
  if (!p.after && prefix != 0) return false;
  bool sameDrop = false;
  LayoutMemo::Stamp stamp;
  if (p.drop != 0 && dropsSeen_.has(dropSlotOf(p.drop))) {
    const DropSeen& seen = dropsSeen_[dropSlotOf(p.drop)];
    sameDrop = seen.drop == p.drop && seen.context == context_ && memo_.holds(seen.stamp);
    stamp = seen.stamp;
    // The walk's word is not taken for every line: one in CheckEvery goes
    // the way of a line without a number, its bytes compared, so that a
    // walk that misnumbers its drops is found out.
    // A line sampled so stays sampled when it comes again, its line after
    // decoded.
    if (sameDrop && (p.number == sampledLine_ || ++trusted_ % CheckEvery == 0)) {
      sameDrop = false;
      sampledLine_ = p.number;
    }
  }
  if (!sameDrop) {
    const LayoutMemo::Held* found = memo_.find(context_, *p.before);
    if (!found) return false;
    stamp = found->stamp;
  }
  const uint32_t id = stamp.slot;
  Remembered& r = remembered_[id];
  if (!sameDrop) {
    if (p.after) {
      if (p.after->prefixSize() != prefix || p.after->classes().size() != r.afterSize) return false;
    } else if (p.afterSize != r.afterSize) {
      return false;
    }
    if (prefix > 0 && std::memcmp(p.beforeBody, p.afterBody, prefix) != 0) return false;
    const uint8_t* b = p.beforeBody + prefix;
    const uint8_t* a = p.afterBody + prefix;
    for (const SameBytes& s : r.pieces) {
      if (std::memcmp(b + s.before, a + s.after, s.count) != 0) return false;
    }
  }
  // A pair first met on this page adds what it adds to the page's findings.
  if (r.page != page_) {
    v = findings_.add(r.marks, p.number);
    if (v) return true;
    r.page = page_;
  }
  // Verticals that moved are told before text edges that moved, wherever
  // each is, as the whole check tells them.
  bool edgesMoved = false;
  // An edge and the one of its kind in its column of the line above (-1
  // for none).
  auto differ = [&](const EdgeAt& e, int64_t above) {
    if (above < 0 || e.after == above) return false;
    if (e.kind() == VerticalEdge) {
      v = {2, p.number, "verticals in one column no longer are"};
      return true;
    }
    edgesMoved = true;
    return false;
  };
  auto edgesVerdict = [&] {
    v = {2, p.number, "aligned text edges no longer are"};
    return true;
  };
  if (!first_ && !aboveStamp_) {
    const std::vector<int64_t>* above[3] = {&previous_.vertical, &previous_.left, &previous_.right};
    for (const EdgeAt& e : r.edges) {
      if (differ(e, (*above[e.kind()])[e.column()])) return true;
    }
    if (edgesMoved) return edgesVerdict();
  } else if (!first_ && aboveStamp_->slot != id &&
             !(r.agreesWithTable && remembered_[aboveStamp_->slot].agreesWithTable)) {
    // Both lines remembered: their edges, by column, side by side, unless
    // both agree with the table's first edges (and so with each other), or
    // these two, as they were learnt, were found to agree before.
    const uint32_t above = aboveStamp_->slot;
    const Remembered& u = remembered_[above];
    if (agreeing_.empty()) agreeing_.resize(AgreeingSlots);
    Agreeing& seen = agreeing_[((size_t{above} * 0x9E3779B1u) ^ id) % AgreeingSlots];
    if (seen.above != *aboveStamp_ || seen.below != stamp) {
      const std::vector<EdgeAt>& q = u.edges;
      size_t j = 0;
      for (const EdgeAt& e : r.edges) {
        while (j < q.size() && q[j].at < e.at) ++j;
        if (j < q.size() && q[j].at == e.at && differ(e, q[j].after)) return true;
      }
      if (edgesMoved) return edgesVerdict();
      seen = {*aboveStamp_, stamp};
    }
  }
  // The line above is now this one, remembered: previous_ is made from it
  // when a line is checked whole.
  if (r.lost) findings_.lostAColumn();
  layoutAfter_ = stamp.number;
  first_ = false;
  aboveStamp_ = stamp;
  if (p.drop != 0 && !sameDrop) noteDrop(p.drop, stamp);
  if (p.before->hasVertical() && r.boxed != boxedId_) {
    boxedId_ = r.boxed;
    boxedBefore_ = boxedSets_[boxedId_].first;
    boxedAfter_ = boxedSets_[boxedId_].second;
  }
  return true;
}

// The line after, after the prefix, as pieces of the line before: its
// bytes matched in order, a byte of the line before passed over only where it
// is filler. False where it is not made so (the pair is then not remembered).
bool TableChecker::piecesOf(const LinePair& p, std::vector<SameBytes>& pieces) {
  pieces.clear();
  size_t prefix = p.before->prefixSize();
  const uint8_t* b = p.beforeBody + prefix;
  const uint8_t* a = p.afterBody + prefix;
  const ClassRow& cb = p.before->classes();
  auto n = static_cast<uint32_t>(cb.size());
  auto m = static_cast<uint32_t>(p.after->classes().size());
  uint32_t i = 0;
  // A run of the same bytes on both lines is one piece: the next one starts
  // past a filler of the line before, never where this one ends.
  for (uint32_t j = 0; j < m;) {
    while (i < n && b[i] != a[j] && isFiller(cb[i])) ++i;
    if (i == n || b[i] != a[j]) return false;
    const auto run = static_cast<uint32_t>(sameLead(b + i, a + j, std::min(n - i, m - j)));
    pieces.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(j), static_cast<uint16_t>(run)});
    i += run;
    j += run;
  }
  return true;
}

static_assert(LayoutMemo::MaxColumns * 4 < INT16_MAX,
              "an EdgeAt and SameBytes hold the columns of a line the memo fits");

// After the whole check passed a pair: what a pair of the same layout
// before must show to pass the same way.
void TableChecker::learn(const LinePair& p, bool piecesMade) {
  if (!piecesMade && !piecesOf(p, pieces_)) return;
  // By column, each once, made aside so that the slot takes no more room
  // than its edges. A column is touched for each of its edges.
  uint64_t touched[LayoutMemo::MaxColumns / 64 + 1] = {};
  for (uint32_t c : previous_.touched) touched[c / 64] |= uint64_t{1} << (c % 64);
  edges_.clear();
  const std::vector<int64_t>* kinds[3] = {&previous_.vertical, &previous_.left, &previous_.right};
  for (size_t w = 0; w < std::size(touched); ++w) {
    for (uint64_t bits = touched[w]; bits != 0; bits &= bits - 1) {
      const size_t c = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
      for (uint16_t k = VerticalEdge; k <= RightEdge; ++k) {
        const int64_t after = (*kinds[k])[c];
        if (after >= 0) edges_.push_back({static_cast<uint16_t>(c * 4 + k), static_cast<int16_t>(after)});
      }
    }
  }
  // staying_ holds the line's, from the check.
  const size_t slot = memo_.slotFor(context_, *p.before);
  Remembered& r = remembered_.take(slot);
  const size_t bytes = pieces_.size() * sizeof(SameBytes) + edges_.size() * sizeof(EdgeAt) +
                       staying_.size() * sizeof(uint64_t) + lineMarks_.data.size() * sizeof(DataEdge);
  if (heldBytes_ - r.bytes + bytes > RememberedBytes) return;
  heldBytes_ = heldBytes_ - r.bytes + bytes;
  r.bytes = bytes;
  // Each of its own size, whatever the slot held before.
  r.pieces = std::vector<SameBytes>(pieces_);
  r.afterSize = static_cast<uint32_t>(p.after->classes().size());
  r.lost = r.afterSize != p.before->classes().size();
  r.edges = std::vector<EdgeAt>(edges_);
  r.boxed = boxedId_;
  // Every edge the table's first for its column, or the same as it: then
  // it agrees with every other pair that is so.
  r.agreesWithTable = true;
  std::vector<int64_t>* maps[3] = {&tableEdges_.vertical, &tableEdges_.left, &tableEdges_.right};
  for (const EdgeAt& e : r.edges) {
    int64_t& first = (*maps[e.kind()])[e.column()];
    if (first < 0) {
      set(*maps[e.kind()], e.column(), e.after, tableEdges_.touched);
    } else if (first != e.after) {
      r.agreesWithTable = false;
    }
  }
  r.marks = PageMarks(lineMarks_);
  r.marks.staying = std::vector<uint64_t>(staying_);
  r.page = page_;
  LayoutMemo::Stamp stamp = memo_.remember(context_, *p.before, 0);
  layoutAfter_ = stamp.number;
  if (p.drop != 0) noteDrop(p.drop, stamp);
}

// The walk's drop stands, in this context, for the pair remembered under
// `stamp`, while the memo holds it.
void TableChecker::noteDrop(uint64_t drop, const LayoutMemo::Stamp& stamp) {
  dropsSeen_.take(dropSlotOf(drop)) = {drop, stamp, context_};
}

namespace {

// A line pair in which the line lost a glyph: told from the classes where
// both lines are made of one-column glyphs, so that their glyphs need not be
// made.
bool lostAGlyph(const LinePair& p) {
  if (p.before->singleColumns() && p.after->singleColumns()) {
    return p.before->classes().size() != p.after->classes().size();
  }
  return p.before->glyphs().size() != p.after->glyphs().size();
}

}  // namespace

bool TableChecker::addUndecoded(const LinePair& p, Violation& v) {
  if (!remember_ || !layoutKey(p) || !repeated(p, v)) return false;
  countPair(true);
  return true;
}

void TableChecker::countPair(bool repeat) {
  ++keyedPairs_;
  if (repeat) ++repeats_;
  if (keyedPairs_ == CountedPairs) {
    keyedPairs_ /= 2;
    repeats_ /= 2;
  }
}

// A pair whose layout before the table has not had may be made of cells it
// has had: the cells answer for it before the whole check is made.
Violation TableChecker::addLine(const LinePair& p) {
  layoutAfter_ = 0;
  checkedWhole_ = false;
  if (lostAGlyph(p)) findings_.lostAColumn();
  bool keyed = remember_ && layoutKey(p);
  if (keyed) {
    Violation v;
    const bool repeat = repeated(p, v);
    countPair(repeat);
    if (repeat) return v;
    if (cellsRepeated(p, v)) {
      // Learnt as a pair checked whole, so that the next pair of its layout
      // repeats it, where a good share of pairs repeat one; else one in
      // LearnEvery, so that layouts that come often come to repeat.
      if (!v && (repeats_ * 4 >= keyedPairs_ || ++unlearnt_ % LearnEvery == 0)) {
        piecesOfCells(pieces_);
        learn(p, true);
      }
      return v;
    }
  }
  Violation v = check(p);
  if (!v && keyed) {
    learn(p);
    learnCells(p);
  }
  return v;
}

void TableChecker::takeAboveEdges() {
  if (!aboveStamp_) return;
  clear(previous_);
  std::vector<int64_t>* kinds[3] = {&previous_.vertical, &previous_.left, &previous_.right};
  for (const EdgeAt& e : remembered_[aboveStamp_->slot].edges) {
    set(*kinds[e.kind()], e.column(), e.after, previous_.touched);
  }
  aboveStamp_.reset();
}

size_t TableChecker::cellSetOf(uint64_t before, uint64_t after, uint32_t shape) {
  uint64_t h = before * 0x9E3779B97F4A7C15ull ^ (after + shape) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return (h & (CellSlots / LayoutMemo::Ways - 1)) * LayoutMemo::Ways;
}

namespace {

// A cell's place, widths before and after, in one word.
uint32_t cellShape(uint32_t place, uint32_t widthBefore, uint32_t widthAfter) {
  return place << 16 | widthAfter << 8 | widthBefore;
}

}  // namespace

// The cells are the columns between the verticals: the k verticals of the
// line before and of the line after, in order, bound k + 1 cells on each.
// Every cell found and its bytes after the same bytes before as its pair's
// (the verticals themselves the same bytes) before anything is changed.
bool TableChecker::cellsRepeated(const LinePair& p, Violation& v) {
  const DecodedLine& b = *p.before;
  const DecodedLine& a = *p.after;
  if (cells_.empty() || !b.hasVertical() || !b.singleColumns() || !a.singleColumns() || b.prefixSize() != 0 ||
      a.prefixSize() != 0) {
    return false;
  }
  verticalColumns(b, verticalsBefore_);
  verticalColumns(a, verticalsAfter_);
  const size_t k = verticalsBefore_.size();
  if (verticalsAfter_.size() != k) return false;
  const auto nb = static_cast<uint32_t>(b.classes().size()), na = static_cast<uint32_t>(a.classes().size());
  cellsFound_.clear();
  for (size_t i = 0; i <= k; ++i) {
    const uint32_t sb = i == 0 ? 0 : verticalsBefore_[i - 1] + 1, eb = i < k ? verticalsBefore_[i] : nb;
    const uint32_t sa = i == 0 ? 0 : verticalsAfter_[i - 1] + 1, ea = i < k ? verticalsAfter_[i] : na;
    if (eb - sb > CellColumns || ea - sa > CellColumns) return false;
    if (i < k && p.beforeBody[eb] != p.afterBody[ea]) return false;
    const uint64_t before = b.layoutOf(sb, eb - sb), after = a.layoutOf(sa, ea - sa);
    const auto place = static_cast<uint32_t>(i == 0 ? LeadingCell : i == k ? TrailingCell : InnerCell);
    const size_t first = cellSetOf(before, after, cellShape(place, eb - sb, ea - sa));
    const CellPair* found = nullptr;
    for (size_t w = first; w < first + LayoutMemo::Ways && !found; ++w) {
      if (!cells_.has(w)) continue;
      const CellPair& c = cells_[w];
      if (c.held && c.before == before && c.after == after && c.widthBefore == eb - sb && c.widthAfter == ea - sa &&
          c.place == place) {
        found = &c;
      }
    }
    if (!found) return false;
    for (uint32_t j = 0; j < found->pieceCount; ++j) {
      const CellBytes& piece = found->pieces[j];
      if (std::memcmp(p.beforeBody + sb + piece.before, p.afterBody + sa + piece.after, piece.count) != 0) return false;
    }
    cellsFound_.push_back(found);
  }
  // As the whole check: the line's marks, its verticals' and pieces' edges,
  // the columns that stay.
  takeAboveEdges();
  PageMarks& marks = startMarks(p, size_t{nb} + 1);
  clear(current_);
  staying_.assign((nb + 63) / 64, 0);
  for (size_t i = 0; i < k; ++i) {
    const uint32_t column = verticalsBefore_[i], after = verticalsAfter_[i];
    set(current_.vertical, column, after, current_.touched);
    marks.left = std::min(marks.left, column);
    marks.leftAfter = std::min(marks.leftAfter, after);
    marks.rightAfter = std::max(marks.rightAfter, after);
    staying_[column / 64] |= uint64_t{1} << (column % 64);
  }
  for (size_t i = 0; i <= k; ++i) {
    const uint32_t sb = i == 0 ? 0 : verticalsBefore_[i - 1] + 1;
    const uint32_t sa = i == 0 ? 0 : verticalsAfter_[i - 1] + 1;
    const CellPair& c = *cellsFound_[i];
    for (uint32_t j = 0; j < c.textCount; ++j) {
      const CellText& t = c.text[j];
      set(current_.left, sb + t.first, sa + t.firstAfter, current_.touched);
      set(current_.right, sb + t.end, sa + t.endAfter, current_.touched);
    }
    const uint64_t bits = c.staying;
    if (bits == 0) continue;
    staying_[sb / 64] |= bits << (sb % 64);
    if (sb % 64 + c.widthBefore > 64) staying_[sb / 64 + 1] |= bits >> (64 - sb % 64);
  }
  while (!staying_.empty() && staying_.back() == 0) staying_.pop_back();
  v = finishLine(p, true);
  return true;
}

// Each cell's pieces where it stands, and each vertical between, a piece
// of its own or one with the piece before where the two meet.
void TableChecker::piecesOfCells(std::vector<SameBytes>& pieces) const {
  pieces.clear();
  auto add = [&](uint32_t before, uint32_t after, uint32_t count) {
    if (!pieces.empty()) {
      SameBytes& last = pieces.back();
      if (last.before + last.count == before && last.after + last.count == after) {
        last.count = static_cast<uint16_t>(last.count + count);
        return;
      }
    }
    pieces.push_back({static_cast<uint16_t>(before), static_cast<uint16_t>(after), static_cast<uint16_t>(count)});
  };
  const size_t k = verticalsBefore_.size();
  for (size_t i = 0; i <= k; ++i) {
    const uint32_t sb = i == 0 ? 0 : verticalsBefore_[i - 1] + 1;
    const uint32_t sa = i == 0 ? 0 : verticalsAfter_[i - 1] + 1;
    const CellPair& c = *cellsFound_[i];
    for (uint32_t j = 0; j < c.pieceCount; ++j) add(sb + c.pieces[j].before, sa + c.pieces[j].after, c.pieces[j].count);
    if (i < k) add(verticalsBefore_[i], verticalsAfter_[i], 1);
  }
}

// Each cell of at most CellColumns columns on both lines, and of no more
// pieces than a CellPair holds, is remembered: its bytes after as pieces of
// its bytes before, its pieces of text and its staying columns, each from
// the cell's first column.
void TableChecker::learnCells(const LinePair& p) {
  const DecodedLine& b = *p.before;
  const DecodedLine& a = *p.after;
  if (!b.hasVertical() || !b.singleColumns() || !a.singleColumns() || b.prefixSize() != 0 || a.prefixSize() != 0 ||
      verticalsBefore_.size() != verticalsAfter_.size()) {
    return;
  }
  const size_t k = verticalsBefore_.size();
  const auto nb = static_cast<uint32_t>(b.classes().size()), na = static_cast<uint32_t>(a.classes().size());
  const CharClass* cls = b.classes().data();
  size_t t = 0;  // textEdges_ of the cells before
  for (size_t i = 0; i <= k; ++i) {
    const uint32_t sb = i == 0 ? 0 : verticalsBefore_[i - 1] + 1, eb = i < k ? verticalsBefore_[i] : nb;
    const uint32_t sa = i == 0 ? 0 : verticalsAfter_[i - 1] + 1, ea = i < k ? verticalsAfter_[i] : na;
    const size_t firstText = t;
    while (t < textEdges_.size() && textEdges_[t].first < eb) ++t;
    if (eb - sb > CellColumns || ea - sa > CellColumns || t - firstText > CellPieces) continue;
    CellPair c;
    c.before = b.layoutOf(sb, eb - sb);
    c.after = a.layoutOf(sa, ea - sa);
    c.widthBefore = static_cast<uint8_t>(eb - sb);
    c.widthAfter = static_cast<uint8_t>(ea - sa);
    c.place = i == 0 ? LeadingCell : i == k ? TrailingCell : InnerCell;
    c.held = true;
    // Its bytes after, matched in order to its bytes before, a byte before
    // passed over only where it is filler, as piecesOf matches a line's.
    const uint8_t* x = p.beforeBody + sb;
    const uint8_t* y = p.afterBody + sa;
    const uint32_t n = eb - sb, m = ea - sa;
    bool made = true;
    for (uint32_t from = 0, to = 0; to < m && made;) {
      while (from < n && x[from] != y[to] && isFiller(cls[sb + from])) ++from;
      if (from == n || x[from] != y[to] || c.pieceCount == CellPieces) {
        made = false;
        break;
      }
      const auto run = static_cast<uint32_t>(sameLead(x + from, y + to, std::min(n - from, m - to)));
      c.pieces[c.pieceCount++] = {static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(run)};
      from += run;
      to += run;
    }
    if (!made) continue;
    for (size_t j = firstText; j < t; ++j) {
      const TextEdges& e = textEdges_[j];
      c.text[c.textCount++] = {static_cast<uint8_t>(e.first - sb), static_cast<uint8_t>(e.firstAfter - sa),
                               static_cast<uint8_t>(e.end - sb), static_cast<uint8_t>(e.endAfter - sa)};
    }
    for (uint32_t col = sb; col < eb; ++col) {
      if (col / 64 < staying_.size() && (staying_[col / 64] >> (col % 64)) & 1) c.staying |= uint32_t{1} << (col - sb);
    }
    const size_t first = cellSetOf(c.before, c.after, cellShape(c.place, c.widthBefore, c.widthAfter));
    size_t slot = first + cellNext_++ % LayoutMemo::Ways;
    for (size_t w = first; w < first + LayoutMemo::Ways; ++w) {
      if (!cells_.has(w)) {
        slot = w;
        break;
      }
      const CellPair& o = cells_[w];
      if (!o.held || (o.before == c.before && o.after == c.after && o.widthBefore == c.widthBefore &&
                      o.widthAfter == c.widthAfter && o.place == c.place)) {
        slot = w;
        break;
      }
    }
    cells_.take(slot) = c;
  }
}

Violation TableChecker::check(const LinePair& p) {
  takeAboveEdges();
  if (Violation v = pair_.check(p)) return v;
  checkedWhole_ = true;
  const DecodedLine& b = *p.before;
  const DecodedLine& a = *p.after;
  const size_t glyphsBefore = b.glyphCount();
  startMarks(p, glyphsBefore == 0 ? 1 : b.columnOf(glyphsBefore - 1) + b.widthOf(glyphsBefore - 1) + 1);

  if (b.singleColumns() && a.singleColumns()) return checkColumns(p, OneColumnGlyphs(b), OneColumnGlyphs(a));
  return checkColumns(p, AnyGlyphs(b), AnyGlyphs(a));
}

// The rest of the check, with the glyphs read as `Glyphs` reads them.
template <typename Glyphs>
Violation TableChecker::checkColumns(const LinePair& p, const Glyphs& b, const Glyphs& a) {
  PageMarks& marks = lineMarks_;
  const std::vector<uint32_t>& kb = pair_.keptBefore();
  const std::vector<uint32_t>& ka = pair_.keptAfter();
  clear(current_);
  const bool boxed = p.before->hasVertical();
  verticalsBefore_.clear();
  verticalsAfter_.clear();
  textEdges_.clear();
  for (size_t k = 0; k < kb.size(); ++k) {
    if (b.classOf(kb[k]) != CharClass::Vertical) continue;
    const uint32_t column = b.columnOf(kb[k]), after = a.columnOf(ka[k]);
    verticalsBefore_.push_back(column);
    verticalsAfter_.push_back(after);
    set(current_.vertical, column, after, current_.touched);
    marks.left = std::min(marks.left, column);
    marks.leftAfter = std::min(marks.leftAfter, after);
    marks.rightAfter = std::max(marks.rightAfter, after);
  }
  Violation v;
  forEachPiece(b, kb, [&](size_t k0, size_t k1) {
    if (v) return;
    uint32_t first = b.columnOf(kb[k0]), end = b.columnOf(kb[k1]) + b.widthOf(kb[k1]);
    uint32_t firstAfter = a.columnOf(ka[k0]), endAfter = a.columnOf(ka[k1]) + a.widthOf(ka[k1]);
    set(current_.left, first, firstAfter, current_.touched);
    set(current_.right, end, endAfter, current_.touched);
    if (boxed) {
      textEdges_.push_back({first, firstAfter, end, endAfter});
      return;
    }
    if (countBelow(boxedBefore_, first) != countBelow(boxedAfter_, firstAfter) ||
        countBelow(boxedBefore_, end) != countBelow(boxedAfter_, endAfter)) {
      v = {2, p.number, "text left the cell it stood under"};
      return;
    }
    marks.data.push_back({first, firstAfter, end, endAfter});
  });
  if (v) return v;
  // Kept for learn, which follows a check that passed.
  stayingBits(*p.before, pair_.runsBefore(), staying_);
  return finishLine(p, boxed);
}

PageMarks& TableChecker::startMarks(const LinePair& p, size_t columns) {
  grow(columns);
  PageMarks& marks = lineMarks_;
  marks.columns = static_cast<uint32_t>(columns);
  marks.widthBefore = p.before->width();
  marks.widthAfter = p.after->width();
  marks.hasTab = p.before->hasTab();
  marks.left = marks.leftAfter = UINT32_MAX;
  marks.rightAfter = 0;
  marks.data.clear();
  return marks;
}

Violation TableChecker::finishLine(const LinePair& p, bool boxed) {
  const PageMarks& marks = lineMarks_;
  // The line's findings go with the page's: its pieces' edges held to the
  // page's rows.
  if (Violation d = findings_.add(marks, p.number)) return d;
  if (!first_) {
    // A vertical that moved is told before a text edge that moved, in
    // whatever order their columns were touched.
    bool edgesMoved = false;
    for (uint32_t c : current_.touched) {
      if (c >= previous_.vertical.size()) continue;
      if (current_.vertical[c] >= 0 && previous_.vertical[c] >= 0 && current_.vertical[c] != previous_.vertical[c]) {
        return {2, p.number, "verticals in one column no longer are"};
      }
      if ((current_.left[c] >= 0 && previous_.left[c] >= 0 && current_.left[c] != previous_.left[c]) ||
          (current_.right[c] >= 0 && previous_.right[c] >= 0 && current_.right[c] != previous_.right[c])) {
        edgesMoved = true;
      }
    }
    if (edgesMoved) return {2, p.number, "aligned text edges no longer are"};
  }
  first_ = false;
  std::swap(previous_, current_);
  if (boxed) {
    boxedBefore_ = verticalsBefore_;
    boxedAfter_ = verticalsAfter_;
    boxedId_ = boxedSetOf();
  }
  findings_.markStaying(staying_);
  return {};
}

Violation TableChecker::finish(uint64_t firstLine, uint32_t width) const {
  return finishPages({through()}, firstLine, width);
}

}  // namespace narrowtab
