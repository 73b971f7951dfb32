/*
 * Places a line that belongs to no table relative to a table's column extent, and works out how
 * many leading blanks it gives up when that table narrows. Classification starts from the first
 * printed column and the line's width: outsideKind judges against one extent, and outsideKindAfter
 * refines that answer once the extents before and after are both known. The shift functions then
 * turn the same two extents into a count of columns. Nothing is stored between calls, so a caller
 * must pass the same extents to the classification and to the shift for the two to agree.
 */
#include "layout/outside_lines.h"

#include <algorithm>
#include <cstdlib>

namespace narrowtab {

// Each reads a line's glyphs through DecodedLine's accessors, so that a
// line of one-column glyphs (a title, a signature) is read from its classes.

uint32_t firstPrinted(const DecodedLine& line) {
  for (size_t i = 0, n = line.glyphCount(); i < n; ++i) {
    if (line.classOf(i) != CharClass::Blank) return line.columnOf(i);
  }
  return line.width();
}

bool holdsText(const DecodedLine& line) {
  if (line.singleColumns()) {
    const ClassRow& c = line.classes();
    return std::find(c.begin(), c.end(), CharClass::Text) != c.end();
  }
  const std::vector<Glyph>& g = line.glyphs();
  return std::any_of(g.begin(), g.end(), [](const Glyph& x) { return x.cls == CharClass::Text; });
}

// Blanks are judged only when more text follows, so leading and trailing ones never split a piece.
// A line without text gives false.
bool isOnePiece(const DecodedLine& line) {
  uint32_t blanks = 0;
  bool started = false;
  for (size_t i = 0, n = line.glyphCount(); i < n; ++i) {
    const CharClass c = line.classOf(i);
    if (c == CharClass::Blank) {
      ++blanks;
      continue;
    }
    if (c != CharClass::Text) return false;
    if (started && blanks >= 2) return false;
    started = true;
    blanks = 0;
  }
  return started;
}

bool isSignatureLine(const DecodedLine& line) {
  constexpr char32_t LowLine = U'_';  // _
  uint32_t run = 0, longest = 0;
  for (size_t i = 0, n = line.glyphCount(); i < n; ++i) {
    const CharClass c = line.classOf(i);
    if (c != CharClass::Blank && c != CharClass::Text) return false;
    // A blank or any other character restarts the count, so "__ __" has a longest run of 2 and is
    // no signature blank.
    run = line.codePointAt(i) == LowLine ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest >= SignatureBlank;
}

bool isCentredOver(const DecodedLine& line, Extent table) {
  return isOnePiece(line) && isCentredBlock(Extent{firstPrinted(line), line.width()}, table);
}

bool isCentredBlock(Extent text, Extent table) {
  if (table.right <= table.left || text.right <= text.left || text.left == table.left) return false;
  // The sum of two edges is twice the centre, which keeps half columns exact in integers. Over
  // 0..20, text at 7..17 differs by 24 - 20 = 4 and is centred; at 8..18 it differs by 6 and is
  // not.
  return std::llabs((int64_t{text.left} + text.right) - (int64_t{table.left} + table.right)) <= 2 * CentredWithin;
}

bool isRuleOver(const DecodedLine& line, Extent table) {
  if (table.right <= table.left) return false;
  uint32_t a = firstPrinted(line), b = line.width();
  if (a > table.left || b < table.right) return false;
  for (size_t i = 0, n = line.glyphCount(); i < n; ++i) {
    const uint32_t column = line.columnOf(i);
    if (column < a) continue;
    if (column >= b) break;
    if (line.classOf(i) != CharClass::Horizontal) return false;
  }
  return true;
}

OutsideKind outsideKind(const DecodedLine& line, Extent table) {
  if (line.oversized()) return OutsideKind::Plain;
  if (isCentredOver(line, table)) return OutsideKind::Centred;
  if (isRuleOver(line, table)) return OutsideKind::Rule;
  return OutsideKind::Plain;
}

uint32_t centredShift(const DecodedLine& line, Extent before, Extent after) {
  return centredShift(Extent{firstPrinted(line), line.width()}, before, after);
}

uint32_t centredShift(Extent text, Extent before, Extent after) {
  int64_t a = text.left, b = text.right;
  int64_t delta = (int64_t{before.left} + before.right) - (int64_t{after.left} + after.right);
  // The table's centre did not move left, so there is nothing to follow.
  if (delta <= 0) return 0;
  // The shift that brings the line's centre nearest the table's new one: a
  // title a column or two off the old centre comes within half a column of
  // the new one. It never moves right, nor past the line's first column.
  int64_t offset = (a + b) - (int64_t{after.left} + after.right);
  // Moving one column changes the sum of the edges by two. Text at 12..22 over a new table at
  // 0..20 has offset 34 - 20 = 14 and moves 7; an offset of 15 also gives 7, as 8 would be no
  // nearer.
  int64_t d = offset <= 0 ? 0 : offset / 2;
  if (offset > 0 && offset % 2 != 0 && std::llabs(offset - 2 * (d + 1)) < std::llabs(offset - 2 * d)) ++d;
  // Only leading blanks can be given up, never text.
  if (d > a) d = a;
  return static_cast<uint32_t>(d);
}

bool cannotBeCentred(const DecodedLine& line, Extent before, Extent after) {
  if ((int64_t{before.left} + before.right) <= (int64_t{after.left} + after.right)) return false;
  const int64_t a = firstPrinted(line), b = line.width();
  // b - a is the edge sum of the text once moved to column 0. Over 0..8, text 10 wide leaves 2,
  // one column off, and still counts as centred; 12 wide leaves 4 and does not.
  return (b - a) - (int64_t{after.left} + after.right) > 2;
}

bool isFlushRight(const DecodedLine& line, Extent table) {
  if (table.right <= table.left || line.oversized() || line.hasTab() || line.empty()) return false;
  if (isRuleOver(line, table)) return false;
  const int64_t end = line.width();
  return firstPrinted(line) > table.left && std::llabs(end - int64_t{table.right}) <= 1;
}

uint32_t rightShift(const DecodedLine& line, Extent before, Extent after) {
  if (after.right >= before.right || !isFlushRight(line, before)) return 0;
  const uint32_t lost = before.right - after.right;
  // isFlushRight has ensured that the text starts right of before.left, so the unsigned
  // subtraction cannot wrap. At least one column stays between them: with 8 lost and the edge at
  // 0, text from column 9 moves to 1, while text from column 8 stays.
  return lost <= firstPrinted(line) - before.left - 1 ? lost : 0;
}

OutsideKind outsideKindAfter(const DecodedLine& line, Extent before, Extent after) {
  OutsideKind kind = outsideKind(line, before);
  if (kind != OutsideKind::Rule && rightShift(line, before, after) != 0) return OutsideKind::Right;
  if (kind == OutsideKind::Centred && cannotBeCentred(line, before, after)) kind = OutsideKind::Plain;
  return kind;
}

bool holdsItsRun(const DecodedLine& line, Extent table) {
  if (line.hasTab() || line.oversized()) return true;
  // A rule over the table consists of box characters too, so it has to be let through before the
  // scan for them.
  if (outsideKind(line, table) != OutsideKind::Plain) return false;
  if (line.hasVertical()) return true;
  for (size_t i = 0, n = line.glyphCount(); i < n; ++i) {
    if (isBoxChar(line.codePointAt(i))) return true;
  }
  return false;
}

}  // namespace narrowtab
