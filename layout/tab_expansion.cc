#include "layout/tab_expansion.h"

#include <algorithm>

#include "layout/paragraphs.h"
#include "text/char_class.h"
#include "text/decoded_line.h"
#include "text/line_reader.h"

namespace narrowtab {

struct TabExpandedSource::State {
  State(ByteSource& r, Encoding e, uint32_t n, const std::vector<uint64_t>* t)
      : report(r), encoding(e), tabSize(n), tables(t) {}

  ByteSource& report;
  Encoding encoding;
  uint32_t tabSize;
  const std::vector<uint64_t>* tables;
  std::unique_ptr<LineReader> reader;
  ParagraphTracker tracker;
  DecodedLine line;
  size_t nextTable = 0;
  uint64_t candidate = 0;  // the first line of the candidate being read
  std::vector<uint64_t> expanded;
  std::vector<uint8_t> buf;
  size_t pos = 0;
  bool inTail = false;

  // The box arms of the line before, by display column, and of this one.
  std::vector<uint8_t> above, here;
  bool haveAbove = false;
  bool hasTab = false;  // the candidate holds a tab
  bool linedUp = true;  // its arms up and down meet, tabs expanded
  bool inCandidate = false;

  // The next line into buf; false at the tail.
  bool nextLine() {
    LineView v;
    if (!reader->next(v)) {
      endCandidate();
      return false;
    }
    line.decode(v.body, v.bodySize, encoding, v.number == 1);
    uint64_t tableAt = !tables                      ? ParagraphTracker::AnyLine
                       : nextTable < tables->size() ? (*tables)[nextTable]
                                                    : ParagraphTracker::NoLine;
    LineRole role = tracker.next(line, v.number, tableAt);
    if (role != LineRole::Table || tracker.startsTable()) endCandidate();
    if (tracker.startsTable()) {
      candidate = v.number;
      inCandidate = true;
      if (tables) ++nextTable;
    }
    if (role == LineRole::Table && !line.oversized()) {
      lineUp();
      if (line.hasTab()) {
        hasTab = true;
        expand(v);
        buf.insert(buf.end(), v.end, v.end + v.endSize);
        return true;
      }
    }
    buf.insert(buf.end(), v.body, v.body + v.bodySize);
    buf.insert(buf.end(), v.end, v.end + v.endSize);
    return true;
  }

  void endCandidate() {
    if (inCandidate && hasTab && linedUp) expanded.push_back(candidate);
    inCandidate = hasTab = haveAbove = false;
    linedUp = true;
  }

  // Where each glyph of the line stands once its tabs are expanded.
  template <typename F>
  void eachColumn(F&& f) const {
    uint64_t column = 0;
    for (const Glyph& g : line.glyphs()) {
      f(g, column);
      column += g.cls == CharClass::Tab ? tabSize - column % tabSize : g.width;
    }
  }

  // A box whose verticals no longer meet their rules, its tabs expanded,
  // was drawn for other tab stops: it is not lined up.
  void lineUp() {
    here.clear();
    bool anyArm = false;
    eachColumn([&](const Glyph& g, uint64_t column) {
      const uint8_t arms = g.width == 1 ? boxArms(g.cp) & (BoxArmUp | BoxArmDown) : 0;
      if (arms == 0 || column >= DecodedLine::MaxDecodedBytes) return;
      if (here.size() <= column) here.resize(column + 1, 0);
      here[column] = arms;
      anyArm = true;
    });
    if (!anyArm) {  // an unboxed row: the lines around it need not meet
      haveAbove = false;
      return;
    }
    if (haveAbove) {
      const size_t n = std::max(above.size(), here.size());
      for (size_t c = 0; c < n; ++c) {
        const bool down = c < above.size() && (above[c] & BoxArmDown) != 0;
        const bool up = c < here.size() && (here[c] & BoxArmUp) != 0;
        if (down != up) linedUp = false;
      }
    }
    above.swap(here);
    haveAbove = true;
  }

  void expand(const LineView& v) {
    size_t from = line.prefixSize();
    buf.insert(buf.end(), v.body, v.body + from);
    eachColumn([&](const Glyph& g, uint64_t column) {
      buf.insert(buf.end(), v.body + from, v.body + g.byte);  // nothing, unless bytes lie between glyphs
      from = g.byte + g.size;
      if (g.cls != CharClass::Tab) {
        buf.insert(buf.end(), v.body + g.byte, v.body + from);
        return;
      }
      buf.insert(buf.end(), tabSize - column % tabSize, static_cast<uint8_t>(' '));
      buf.insert(buf.end(), v.body + g.byte + 1, v.body + from);  // what is folded into it
    });
    buf.insert(buf.end(), v.body + from, v.body + v.bodySize);
  }
};

TabExpandedSource::TabExpandedSource(ByteSource& report, Encoding encoding, uint32_t tabSize,
                                     const std::vector<uint64_t>* tables)
    : state_(std::make_unique<State>(report, encoding, std::max<uint32_t>(tabSize, 1), tables)) {}

TabExpandedSource::~TabExpandedSource() = default;

void TabExpandedSource::rewind() {
  State& s = *state_;
  s.reader = std::make_unique<LineReader>(s.report);
  s.tracker = ParagraphTracker();
  s.nextTable = 0;
  s.candidate = 0;
  s.inCandidate = s.hasTab = s.haveAbove = false;
  s.linedUp = true;
  s.expanded.clear();
  s.buf.clear();
  s.pos = 0;
  s.inTail = false;
}

size_t TabExpandedSource::read(uint8_t* out, size_t cap) {
  State& s = *state_;
  if (!s.reader) rewind();
  while (s.pos == s.buf.size()) {
    s.buf.clear();
    s.pos = 0;
    if (s.inTail) return s.reader->readTail(out, cap);
    if (!s.nextLine()) s.inTail = true;
  }
  size_t n = std::min(cap, s.buf.size() - s.pos);
  std::copy_n(s.buf.begin() + static_cast<std::ptrdiff_t>(s.pos), n, out);
  s.pos += n;
  return n;
}

const std::vector<uint64_t>& TabExpandedSource::expanded() const { return state_->expanded; }

}  // namespace narrowtab
