#include "layout/property_checker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layout/pages.h"
#include "layout/paragraphs.h"
#include "layout/recognise_tables.h"
#include "text/detect_encoding.h"
#include "text/line_reader.h"

namespace narrowtab {
namespace {

bool isPrinted(CharClass c) { return c == CharClass::Text || c == CharClass::Tab; }

// A report held in memory, for checkReport.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  void rewind() override { pos_ = 0; }
  size_t read(uint8_t* buf, size_t cap) override {
    size_t n = std::min(cap, bytes_.size() - pos_);
    if (n) std::memcpy(buf, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

class StringCollector : public ByteSink {
 public:
  void write(const uint8_t* bytes, size_t n) override { text.append(reinterpret_cast<const char*>(bytes), n); }
  std::string text;
};

// A piece of text: kept glyphs k0..k1 (indices into the kept list), printed,
// with at most one blank between neighbours.
template <typename Visit>
void forEachPiece(const DecodedLine& line, const std::vector<uint32_t>& kept, Visit visit) {
  const std::vector<Glyph>& g = line.glyphs();
  size_t k = 0;
  while (k < kept.size()) {
    if (!isPrinted(g[kept[k]].cls)) {
      ++k;
      continue;
    }
    size_t end = k;
    while (end + 1 < kept.size()) {
      const Glyph& a = g[kept[end]];
      const Glyph& b = g[kept[end + 1]];
      if (!isPrinted(b.cls) || b.column > a.column + a.width + 1) break;
      // One blank between is a space between words; a horizontal splits.
      if (b.column == a.column + a.width + 1 && g[kept[end] + 1].cls != CharClass::Blank) break;
      ++end;
    }
    visit(k, end);
    k = end + 1;
  }
}

uint32_t countBelow(const std::vector<uint32_t>& sorted, uint32_t column) {
  return static_cast<uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), column) - sorted.begin());
}

}  // namespace

void LinePairChecker::segmentRuns(const DecodedLine& line, const std::vector<uint32_t>& kept,
                                  std::vector<FillerRun>& runs, std::vector<SegmentRun>& out) {
  fillerRuns(line, runs);
  out.clear();
  uint32_t segment = 0;
  const std::vector<Glyph>& g = line.glyphs();
  for (const FillerRun& r : runs) {
    while (segment < kept.size() && g[kept[segment]].column < r.first) ++segment;
    out.push_back({segment, r});
  }
}

Violation LinePairChecker::check(const LinePair& p) {
  const DecodedLine& b = *p.before;
  const DecodedLine& a = *p.after;
  if (b.prefixSize() != a.prefixSize() || std::memcmp(p.beforeBody, p.afterBody, b.prefixSize()) != 0) {
    return {1, p.number, "the printer-control prefix changed"};
  }
  keptBefore_.clear();
  keptAfter_.clear();
  for (uint32_t i = 0; i < b.glyphs().size(); ++i) {
    if (!isFiller(b.glyphs()[i].cls)) keptBefore_.push_back(i);
  }
  for (uint32_t i = 0; i < a.glyphs().size(); ++i) {
    if (!isFiller(a.glyphs()[i].cls)) keptAfter_.push_back(i);
  }
  if (keptBefore_.size() != keptAfter_.size()) return {1, p.number, "characters were lost or added"};
  for (size_t k = 0; k < keptBefore_.size(); ++k) {
    const Glyph& gb = b.glyphs()[keptBefore_[k]];
    const Glyph& ga = a.glyphs()[keptAfter_[k]];
    if (gb.size != ga.size || std::memcmp(p.beforeBody + gb.byte, p.afterBody + ga.byte, gb.size) != 0) {
      return {1, p.number, "a character changed"};
    }
  }
  segmentRuns(b, keptBefore_, runsBefore_, before_);
  segmentRuns(a, keptAfter_, runsAfter_, after_);
  size_t y = 0;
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

void TableChecker::reset() {
  boxedBefore_.clear();
  boxedAfter_.clear();
  forget();
  previousSlot_ = -1;
  clear(previous_);
  clear(current_);
  clear(tableEdges_);
  dataLeft_.clear();
  dataRight_.clear();
  boxedBefore_.clear();
  boxedAfter_.clear();
  removable_.clear();
  left_ = UINT32_MAX;
  leftAfter_ = UINT32_MAX;
  rightAfter_ = 0;
  widthBefore_ = widthAfter_ = 0;
  hasTab_ = false;
  first_ = true;
  changed_ = false;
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
  if (dataLeft_.size() < columns) {
    dataLeft_.resize(columns, -1);
    dataRight_.resize(columns, -1);
  }
  if (removable_.size() < columns) removable_.resize(columns, 1);
}

void TableChecker::forget() {
  memo_.clear();
  ++cutGeneration_;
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
// A line of a cut that a remembered pair had in the same context is that
// pair's layout before less the same columns: its line after is then made
// of the same bytes of its line before without their being compared.
bool TableChecker::repeated(const LinePair& p, Violation& v) {
  size_t prefix = p.before->prefixSize();
  if (!p.after && prefix != 0) return false;
  bool sameCut = false;
  uint32_t id = 0;
  if (p.cut != 0 && !cutsSeen_.empty()) {
    const CutSeen& seen = cutsSeen_[cutSlotOf(p.cut)];
    sameCut = seen.cut == p.cut && seen.context == context_ && seen.generation == cutGeneration_ &&
              remembered_[seen.slot].learnt == seen.learnt;
    id = seen.slot;
    // The walk's word is not taken for every line: one in CheckEvery goes
    // the way of a line without a number, its bytes compared, so that a
    // walk that misnumbers its cuts is found out.
    // A line sampled so stays sampled when it comes again, its line after
    // decoded.
    if (sameCut && (p.number == sampledLine_ || ++trusted_ % CheckEvery == 0)) {
      sameCut = false;
      sampledLine_ = p.number;
    }
  }
  if (!sameCut) {
    const uint32_t* found = memo_.find(context_, *p.before);
    if (!found) return false;
    id = *found;
  }
  const Remembered& r = remembered_[id];
  if (!sameCut) {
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
  auto differ = [&](const EdgeAt& e, int64_t vertical, int64_t left, int64_t right) {
    if (e.vertical >= 0 && vertical >= 0 && e.vertical != vertical) {
      v = {2, p.number, "verticals in one column no longer are"};
      return true;
    }
    if ((e.left >= 0 && left >= 0 && e.left != left) || (e.right >= 0 && right >= 0 && e.right != right)) {
      v = {2, p.number, "aligned text edges no longer are"};
      return true;
    }
    return false;
  };
  if (!first_ && previousSlot_ < 0) {
    for (const EdgeAt& e : r.edges) {
      uint32_t c = e.column;
      if (differ(e, previous_.vertical[c], previous_.left[c], previous_.right[c])) return true;
    }
  } else if (!first_ && static_cast<uint32_t>(previousSlot_) != id &&
             !(r.agreesWithTable && remembered_[static_cast<size_t>(previousSlot_)].agreesWithTable)) {
    // Both lines remembered: their edges, by column, side by side, unless
    // both agree with the table's first edges (and so with each other), or
    // these two, as they were learnt, were found to agree before.
    const auto above = static_cast<uint32_t>(previousSlot_);
    const Remembered& u = remembered_[above];
    if (agreeing_.empty()) agreeing_.resize(AgreeingSlots);
    Agreeing& seen = agreeing_[((size_t{above} * 0x9E3779B1u) ^ id) % AgreeingSlots];
    if (seen.above != above || seen.below != id || seen.aboveLearnt != u.learnt || seen.belowLearnt != r.learnt) {
      const std::vector<EdgeAt>& q = u.edges;
      size_t j = 0;
      for (const EdgeAt& e : r.edges) {
        while (j < q.size() && q[j].column < e.column) ++j;
        if (j < q.size() && q[j].column == e.column && differ(e, q[j].vertical, q[j].left, q[j].right)) return true;
      }
      seen = {above, id, u.learnt, r.learnt};
    }
  }
  // The line above is now this one, remembered: previous_ is made from it
  // when a line is checked whole.
  if (r.lost) changed_ = true;
  layoutAfter_ = r.learnt;
  first_ = false;
  previousSlot_ = id;
  if (p.cut != 0 && !sameCut) noteCut(p.cut, id);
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
  const std::vector<CharClass>& cb = p.before->classes();
  auto n = static_cast<uint32_t>(cb.size());
  auto m = static_cast<uint32_t>(p.after->classes().size());
  uint32_t i = 0;
  for (uint32_t j = 0; j < m; ++j, ++i) {
    while (i < n && b[i] != a[j] && isFiller(cb[i])) ++i;
    if (i == n || b[i] != a[j]) return false;
    if (!pieces.empty() && pieces.back().before + pieces.back().count == i &&
        pieces.back().after + pieces.back().count == j) {
      ++pieces.back().count;
    } else {
      pieces.push_back({i, j, 1});
    }
  }
  return true;
}

// After the whole check passed a pair: what a pair of the same layout
// before must show to pass the same way.
void TableChecker::learn(const LinePair& p) {
  if (!piecesOf(p, pieces_)) return;
  size_t slot = memo_.slotFor(context_, *p.before);
  if (remembered_.size() < LayoutMemo::Slots) remembered_.resize(LayoutMemo::Slots);
  Remembered& r = remembered_[slot];
  r.learnt = ++learnings_;
  r.pieces = pieces_;
  r.afterSize = static_cast<uint32_t>(p.after->classes().size());
  r.lost = r.afterSize != p.before->classes().size();
  r.edges.clear();
  for (uint32_t c : previous_.touched) {
    r.edges.push_back({c, static_cast<int32_t>(previous_.vertical[c]), static_cast<int32_t>(previous_.left[c]),
                       static_cast<int32_t>(previous_.right[c])});
  }
  std::sort(r.edges.begin(), r.edges.end(), [](const EdgeAt& x, const EdgeAt& y) { return x.column < y.column; });
  r.edges.erase(std::unique(r.edges.begin(), r.edges.end(),
                            [](const EdgeAt& x, const EdgeAt& y) { return x.column == y.column; }),
                r.edges.end());
  r.boxed = boxedId_;
  // Every edge the table's first for its column, or the same as it: then
  // it agrees with every other pair that is so.
  r.agreesWithTable = true;
  for (const EdgeAt& e : r.edges) {
    const int32_t values[3] = {e.vertical, e.left, e.right};
    std::vector<int64_t>* maps[3] = {&tableEdges_.vertical, &tableEdges_.left, &tableEdges_.right};
    for (int k = 0; k < 3; ++k) {
      if (values[k] < 0) continue;
      int64_t& first = (*maps[k])[e.column];
      if (first < 0) {
        set(*maps[k], e.column, values[k], tableEdges_.touched);
      } else if (first != values[k]) {
        r.agreesWithTable = false;
      }
    }
  }
  memo_.remember(context_, *p.before, static_cast<uint32_t>(slot));
  layoutAfter_ = r.learnt;
  if (p.cut != 0) noteCut(p.cut, static_cast<uint32_t>(slot));
}

// The walk's cut stands, in this context, for the pair remembered in `slot`
// as it is now.
void TableChecker::noteCut(uint64_t cut, uint32_t slot) {
  if (cutsSeen_.empty()) cutsSeen_.resize(CutSlots);
  cutsSeen_[cutSlotOf(cut)] = {cut, remembered_[slot].learnt, cutGeneration_, slot, context_};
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
  return remember_ && layoutKey(p) && repeated(p, v);
}

Violation TableChecker::addLine(const LinePair& p) {
  layoutAfter_ = 0;
  if (lostAGlyph(p)) changed_ = true;
  bool keyed = remember_ && layoutKey(p);
  if (keyed) {
    Violation v;
    if (repeated(p, v)) return v;
  }
  Violation v = check(p);
  if (!v && keyed) learn(p);
  return v;
}

Violation TableChecker::check(const LinePair& p) {
  if (previousSlot_ >= 0) {
    clear(previous_);
    for (const EdgeAt& e : remembered_[static_cast<size_t>(previousSlot_)].edges) {
      set(previous_.vertical, e.column, e.vertical, previous_.touched);
      previous_.left[e.column] = e.left;
      previous_.right[e.column] = e.right;
    }
    previousSlot_ = -1;
  }
  if (Violation v = pair_.check(p)) return v;
  const DecodedLine& b = *p.before;
  const DecodedLine& a = *p.after;
  widthBefore_ = std::max(widthBefore_, b.width());
  widthAfter_ = std::max(widthAfter_, a.width());
  if (b.hasTab()) hasTab_ = true;
  size_t columns = b.glyphs().empty() ? 1 : b.glyphs().back().column + b.glyphs().back().width + 1;
  grow(columns);

  const std::vector<uint32_t>& kb = pair_.keptBefore();
  const std::vector<uint32_t>& ka = pair_.keptAfter();
  const std::vector<Glyph>& gb = b.glyphs();
  const std::vector<Glyph>& ga = a.glyphs();
  clear(current_);
  bool boxed = b.hasVertical();
  for (size_t k = 0; k < kb.size(); ++k) {
    const Glyph& x = gb[kb[k]];
    if (x.cls != CharClass::Vertical) continue;
    uint32_t after = ga[ka[k]].column;
    set(current_.vertical, x.column, after, current_.touched);
    left_ = std::min(left_, x.column);
    leftAfter_ = std::min(leftAfter_, after);
    rightAfter_ = std::max(rightAfter_, after);
  }
  Violation v;
  forEachPiece(b, kb, [&](size_t k0, size_t k1) {
    if (v) return;
    uint32_t first = gb[kb[k0]].column, end = gb[kb[k1]].column + gb[kb[k1]].width;
    uint32_t firstAfter = ga[ka[k0]].column, endAfter = ga[ka[k1]].column + ga[ka[k1]].width;
    set(current_.left, first, firstAfter, current_.touched);
    set(current_.right, end, endAfter, current_.touched);
    if (boxed) return;
    if (countBelow(boxedBefore_, first) != countBelow(boxedAfter_, firstAfter) ||
        countBelow(boxedBefore_, end) != countBelow(boxedAfter_, endAfter)) {
      v = {2, p.number, "text left the cell it stood under"};
      return;
    }
    if ((dataLeft_[first] >= 0 && dataLeft_[first] != firstAfter) ||
        (dataRight_[end] >= 0 && dataRight_[end] != endAfter)) {
      v = {2, p.number, "aligned text of the table's rows no longer aligns"};
      return;
    }
    dataLeft_[first] = firstAfter;
    dataRight_[end] = endAfter;
  });
  if (v) return v;
  if (!first_) {
    for (uint32_t c : current_.touched) {
      if (c >= previous_.vertical.size()) continue;
      if (current_.vertical[c] >= 0 && previous_.vertical[c] >= 0 && current_.vertical[c] != previous_.vertical[c]) {
        return {2, p.number, "verticals in one column no longer are"};
      }
      if ((current_.left[c] >= 0 && previous_.left[c] >= 0 && current_.left[c] != previous_.left[c]) ||
          (current_.right[c] >= 0 && previous_.right[c] >= 0 && current_.right[c] != previous_.right[c])) {
        return {2, p.number, "aligned text edges no longer are"};
      }
    }
  }
  first_ = false;
  std::swap(previous_, current_);
  if (boxed) {
    boxedBefore_.clear();
    boxedAfter_.clear();
    for (size_t k = 0; k < kb.size(); ++k) {
      if (gb[kb[k]].cls != CharClass::Vertical) continue;
      boxedBefore_.push_back(gb[kb[k]].column);
      boxedAfter_.push_back(ga[ka[k]].column);
    }
    boxedId_ = boxedSetOf();
  }
  for (const Glyph& g : gb) {
    if (isFiller(g.cls)) continue;
    for (uint32_t c = g.column; c < g.column + g.width; ++c) removable_[c] = 0;
  }
  for (const FillerRun& r : pair_.runsBefore()) {
    if (r.last - r.first >= r.keep) continue;
    for (uint32_t c = r.first; c <= r.last; ++c) removable_[c] = 0;
  }
  return {};
}

TableChecker::Through TableChecker::through() const {
  return {left_, widthBefore_, widthAfter_, changed_, hasTab_, removable_};
}

Violation TableChecker::finish(uint64_t firstLine, uint32_t width) const { return finishPages({through()}, firstLine, width); }

Violation finishPages(const std::vector<TableChecker::Through>& pages, uint64_t firstLine, uint32_t width) {
  uint32_t widest = 0, left = 0, end = UINT32_MAX;
  bool changed = false;
  for (const TableChecker::Through& p : pages) {
    widest = std::max(widest, p.widthBefore);
    changed = changed || p.changed;
  }
  if (width != 0 && widest <= width) {
    if (changed) return {3, firstLine, "a table within the width was narrowed"};
    return {};
  }
  for (const TableChecker::Through& p : pages) {
    if (p.hasTab || p.left == UINT32_MAX || p.widthAfter < p.widthBefore) return {};
    left = std::max(left, p.left);
    end = std::min<uint32_t>(end, static_cast<uint32_t>(std::min<size_t>(p.widthBefore, p.removable.size())));
  }
  for (uint32_t c = left + 1; c < end; ++c) {
    bool through = true;
    for (const TableChecker::Through& p : pages) through = through && p.removable[c] != 0;
    if (through) return {3, firstLine, "a column of filler through the table stayed"};
  }
  return {};
}

Violation checkOutsideLine(LinePairChecker& pair, const LinePair& p, Extent before, Extent after) {
  if (Violation v = pair.check(p)) return v;
  const DecodedLine& b = *p.before;
  const DecodedLine& a = *p.after;
  if (b.empty()) return {};
  int64_t firstAfter = firstPrinted(a), endAfter = a.width();
  if (isCentredOver(b, before)) {
    int64_t offset = (firstAfter + endAfter) - (int64_t{after.left} + after.right);
    if (!(std::llabs(offset) <= 2 || (firstAfter == 0 && offset > 0))) {
      return {5, p.number, "a centred line is no longer centred over its table"};
    }
  } else if (firstPrinted(b) == before.left && before.right > before.left && firstAfter != after.left) {
    return {5, p.number, "a line at the table's left edge left it"};
  }
  if (isRuleOver(b, before) && (firstAfter > after.left || endAfter < after.right)) {
    return {5, p.number, "a rule no longer spans its table"};
  }
  return {};
}

namespace {

struct HeldLine {
  std::string body, end;
};

std::vector<HeldLine> holdLines(std::string_view text, std::string& tail) {
  MemorySource source(text);
  LineReader reader(source);
  std::vector<HeldLine> lines;
  LineView v;
  while (reader.next(v)) {
    lines.push_back({std::string(reinterpret_cast<const char*>(v.body), v.bodySize),
                     std::string(reinterpret_cast<const char*>(v.end), v.endSize)});
  }
  StringCollector rest;
  reader.copyTail(rest);
  tail = std::move(rest.text);
  return lines;
}

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

Violation checkReport(std::string_view before, std::string_view after, Encoding encoding, uint32_t width) {
  if (encoding == Encoding::Auto) {
    MemorySource source(before);
    encoding = detectEncoding(source);
  }
  std::string tailBefore, tailAfter;
  std::vector<HeldLine> b = holdLines(before, tailBefore);
  std::vector<HeldLine> a = holdLines(after, tailAfter);
  if (b.size() != a.size()) return {1, 0, "the number of lines changed"};
  if (tailBefore != tailAfter) return {1, 0, "the tail from the Ctrl-Z changed"};
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i].end != a[i].end) return {1, i + 1, "a line end changed"};
  }
  // UTF-16 and binary files are no text of ours: they stay as they are.
  for (size_t i = 0; i < b.size(); ++i) {
    if (textKindOf(bytesOf(b[i].body), b[i].body.size(), i == 0) == TextKind::Text) continue;
    for (size_t k = 0; k < b.size(); ++k) {
      if (a[k].body != b[k].body) return {1, k + 1, "a line of a file that is no text changed"};
    }
    return {};
  }
  // The tables: their lines, and their extents before and after.
  struct TableSpan {
    size_t first = 0, last = 0;
    Extent before, after;
  };
  std::vector<TableSpan> tables;
  std::vector<LineRole> roles(b.size());
  // Runs of outside lines, and whether each holds a tab: such a run stays as
  // it is and follows no table.
  std::vector<size_t> runOf(b.size(), 0);
  std::vector<uint8_t> runHolds;  // or holds a box character in a plain line
  DecodedLine db, da;
  // The tables, as the text before shows them: the candidates that draw one.
  // Per table: it is the next page of the one before (PageJoiner); its
  // pages took in a candidate that draws no table, and stay as they are.
  std::vector<uint64_t> starts;
  std::vector<uint8_t> continues, spoilt;
  {
    ParagraphTracker candidates;
    TableRecogniser recogniser;
    PageJoiner pages;
    bool open = false;
    auto close = [&] {
      open = false;
      if (recogniser.isTable()) return;
      const bool joined = continues.back() != 0;
      starts.pop_back();
      continues.pop_back();
      spoilt.pop_back();
      pages.notATable();
      if (joined) spoilt.back() = 1;
    };
    for (size_t i = 0; i < b.size(); ++i) {
      db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
      LineRole role = candidates.next(db);
      if (open && (role != LineRole::Table || candidates.startsTable())) close();
      const LineView view{bytesOf(b[i].body), b[i].body.size(), nullptr, 0, i + 1};
      pages.addLine(view, db, candidates.startsTable());
      if (role != LineRole::Table) continue;
      if (candidates.startsTable()) {
        continues.push_back(pages.continues() && !starts.empty() ? 1 : 0);
        starts.push_back(i + 1);
        spoilt.push_back(0);
        recogniser.reset();
        open = true;
      }
      recogniser.addLine(db);
    }
    if (open) close();
  }
  std::vector<uint8_t> kept(b.size(), 0);
  ParagraphTracker tracker;
  size_t nextStart = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
    roles[i] = tracker.next(db, i + 1, nextStart < starts.size() ? starts[nextStart] : ParagraphTracker::NoLine);
    kept[i] = tracker.kept();
    if (tracker.startsTable()) {
      tables.push_back({i, i, {}, {}});
      ++nextStart;
    }
    if (roles[i] == LineRole::Table) tables.back().last = i;
    if (roles[i] != LineRole::Outside) continue;
    if (tracker.startsOutsideRun()) runHolds.push_back(0);
    runOf[i] = runHolds.size() - 1;
  }
  TableChecker checker;
  std::vector<TableChecker::Through> pages;
  for (size_t k = 0; k < tables.size(); ++k) {
    TableSpan& t = tables[k];
    checker.reset();
    uint32_t left = UINT32_MAX, right = 0;
    for (size_t i = t.first; i <= t.last; ++i) {
      db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
      da.decode(bytesOf(a[i].body), a[i].body.size(), encoding, i == 0);
      for (const Glyph& g : db.glyphs()) {
        if (g.cls != CharClass::Vertical) continue;
        left = std::min(left, g.column);
        right = std::max(right, g.column);
      }
      if (Violation v = checker.addLine({bytesOf(b[i].body), &db, bytesOf(a[i].body), &da, i + 1})) return v;
    }
    // A table's pages are narrowed as one: property 3 is theirs.
    pages.push_back(checker.through());
    if (k + 1 == tables.size() || !continues[k + 1]) {
      const size_t first = k + 1 - pages.size();
      bool asItIs = false;
      for (size_t j = first; j <= k; ++j) asItIs = asItIs || spoilt[j];
      if (!asItIs) {
        if (Violation v = finishPages(pages, tables[first].first + 1, width)) return v;
      }
      pages.clear();
    }
    t.before = {left, right + 1};
    t.after = checker.extentAfter();
  }
  // Runs that stay as they are: a line of theirs holds a tab, or is plain
  // and holds a box character.
  for (size_t i = 0, next = 0; i < b.size() && !tables.empty(); ++i) {
    while (next < tables.size() && tables[next].first <= i) ++next;
    if (roles[i] != LineRole::Outside || kept[i] || runHolds[runOf[i]]) continue;
    db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
    const TableSpan& ref = next < tables.size() ? tables[next] : tables.back();
    if (holdsItsRun(db, ref.before)) runHolds[runOf[i]] = 1;
  }
  LinePairChecker pair;
  size_t next = 0;  // the first table that starts after line i
  for (size_t i = 0; i < b.size(); ++i) {
    while (next < tables.size() && tables[next].first <= i) ++next;
    if (roles[i] == LineRole::Table) continue;
    if (kept[i]) {
      if (a[i].body != b[i].body) return {1, i + 1, "a line of box characters that draws no table changed"};
      continue;
    }
    db.decode(bytesOf(b[i].body), b[i].body.size(), encoding, i == 0);
    da.decode(bytesOf(a[i].body), a[i].body.size(), encoding, i == 0);
    LinePair p{bytesOf(b[i].body), &db, bytesOf(a[i].body), &da, i + 1};
    Violation v;
    if (tables.empty() || roles[i] == LineRole::Empty || runHolds[runOf[i]]) {
      // It follows no table: as it is.
      if (a[i].body != b[i].body) return {1, i + 1, "a line that follows no table changed"};
    } else {
      const TableSpan& ref = next < tables.size() ? tables[next] : tables.back();
      v = checkOutsideLine(pair, p, ref.before, ref.after);
    }
    if (v) return v;
  }
  return {};
}

}  // namespace narrowtab
