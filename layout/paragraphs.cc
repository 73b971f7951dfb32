#include "layout/paragraphs.h"

#include <algorithm>

#include "layout/outside_lines.h"

namespace narrowtab {
namespace {

// The class of glyph i, without the glyphs made where they are not.
CharClass classAt(const DecodedLine& line, size_t i) {
  return line.singleColumns() ? line.classes()[i] : line.glyphs()[i].cls;
}

// A line of box characters and blanks only whose outer verticals have no
// arm down: the bottom of a box. Told first from the outer verticals alone,
// so that a row or a rule between rows costs two glyphs.
bool closesBox(const DecodedLine& line) {
  if (line.hasTab() || line.oversized()) return false;
  const size_t n = line.singleColumns() ? line.classes().size() : line.glyphs().size();
  size_t first = 0, last = n;
  while (first < n && classAt(line, first) != CharClass::Vertical) ++first;
  while (last > first && classAt(line, last - 1) != CharClass::Vertical) --last;
  if (first == n) return false;
  if ((boxArms(line.codePointAt(first)) & BoxArmDown) != 0) return false;
  if ((boxArms(line.codePointAt(last - 1)) & BoxArmDown) != 0) return false;
  return !holdsText(line);
}

// A row of a table without a frame on its left (the rows a database shell
// prints): its first glyph that is not blank is no box character.
bool isOpenRow(const DecodedLine& line) {
  if (line.hasTab() || line.oversized()) return false;
  const size_t n = line.singleColumns() ? line.classes().size() : line.glyphs().size();
  for (size_t i = 0; i < n; ++i) {
    const CharClass c = classAt(line, i);
    if (c != CharClass::Blank) return c == CharClass::Text;
  }
  return false;
}

}  // namespace

bool ParagraphTracker::isFreeText(const DecodedLine& line) const {
  if (closing_.empty() || line.hasVertical() || line.oversized()) return false;
  const bool signature = isSignatureLine(line);
  if (!signature && !isOnePiece(line)) return false;
  bool words = signature;
  for (size_t i = 1, n = line.glyphCount(); i + 1 < n && !words; ++i) {
    words = line.classOf(i) == CharClass::Blank && line.classOf(i - 1) == CharClass::Text &&
            line.classOf(i + 1) == CharClass::Text;
  }
  if (!words) return false;
  const uint32_t first = firstPrinted(line), end = line.width();
  // Under an open row: from left of its first vertical over one of them.
  if (open_) return first < closing_.front() && end > closing_.front();
  if (end > closing_.back() + 1) return true;  // past the box's right edge
  return std::any_of(closing_.begin(), closing_.end(), [&](uint32_t c) { return first <= c && c < end; });
}

LineRole ParagraphTracker::next(const DecodedLine& line, uint64_t number, uint64_t tableAt) {
  startsTable_ = startsOutsideRun_ = false;
  if (line.empty()) {
    inParagraph_ = inCandidate_ = kept_ = followsTable_ = false;
    return LineRole::Empty;
  }
  if (line.formFeed()) inParagraph_ = inCandidate_ = kept_ = followsTable_ = false;
  if (inCandidate_) {
    if (line.hasVertical()) {
      closing_.clear();
      const bool bottom = closesBox(line);
      open_ = !bottom && isOpenRow(line);
      if (open_ || bottom) {
        for (size_t i = 0, n = line.glyphCount(); i < n; ++i) {
          if (line.classOf(i) == CharClass::Vertical) closing_.push_back(line.columnOf(i));
        }
      }
    } else if (isFreeText(line)) {
      // The candidate ends: the rest of its paragraph is outside lines that
      // follow its table, or under a kept candidate stay as they are (a line
      // moved by a table further down could become its row).
      followsTable_ = !kept_;
      inCandidate_ = false;
      startsOutsideRun_ = true;
      return LineRole::Outside;
    }
    return kept_ ? LineRole::Outside : LineRole::Table;
  }
  bool wasOutside = inParagraph_;
  inParagraph_ = true;
  if (line.hasVertical()) {
    inCandidate_ = true;
    followsTable_ = false;
    closing_.clear();
    if (tableAt == AnyLine || tableAt == number) {
      startsTable_ = true;
      kept_ = false;
      return LineRole::Table;
    }
    kept_ = startsOutsideRun_ = true;
    return LineRole::Outside;
  }
  startsOutsideRun_ = !wasOutside;
  return LineRole::Outside;
}

}  // namespace narrowtab
