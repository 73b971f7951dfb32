#pragma once

#include <cstdint>
#include <vector>

#include "text/decoded_line.h"

namespace narrowtab {

// The columns a table's verticals span: from its leftmost vertical to one
// past its rightmost.
struct Extent {
  uint32_t left = 0;
  uint32_t right = 0;
};

// How a line outside every table follows its reference table (the next
// table below it, else the nearest above).
enum class OutsideKind {
  Plain,    // loses, with the other plain lines of its paragraph, the table's removed columns blank on all of them
  Centred,  // one piece of text centred over the table: keeps its offset from the table's centre
  Rule,     // only horizontal box characters, spanning the table: loses every column the table loses
  Right,    // flush with the table's right edge: moves left with it (outsideKindAfter only)
};

// The first column that is not blank, or the line's width when none is.
uint32_t firstPrinted(const DecodedLine& line);

// Some glyph of the line is text, told from its classes where it has them
// (its glyphs are not made).
bool holdsText(const DecodedLine& line);

// One piece of text: no blank run of two or more between its glyphs, and no
// box character.
bool isOnePiece(const DecodedLine& line);

// Text and blanks only, with a signature blank in it: a run of at least
// SignatureBlank low lines, where a form is signed (`Получил ______ (Козлов)`).
constexpr uint32_t SignatureBlank = 3;
bool isSignatureLine(const DecodedLine& line);

// How far off its table's centre a title may be, in columns, and still be
// taken for centred: hand-typed templates put titles a column or two off.
constexpr int64_t CentredWithin = 2;

// A line of one piece that does not start at the table's left edge and
// whose centre is within CentredWithin columns of the table's centre (it
// may be wider than the table).
bool isCentredOver(const DecodedLine& line, Extent table);

// Only horizontal box characters, contiguous, covering the table's extent.
bool isRuleOver(const DecodedLine& line, Extent table);

OutsideKind outsideKind(const DecodedLine& line, Extent table);

// A line whose run of outside lines stays as it is and follows no table: it
// holds a tab or is oversized (its columns are not known), or it is a plain line holding a
// box character (an arrow, a short rule, a listing's branch), whose filler
// is no blank to give up.
bool holdsItsRun(const DecodedLine& line, Extent table);

// How many leading blanks a centred line loses when its table goes from
// `before` to `after`: the shift that brings its centre nearest the new
// centre of the table, as far as its leading blanks allow.
uint32_t centredShift(const DecodedLine& line, Extent before, Extent after);
// The same for text that spans `text` (a paragraph of several lines).
uint32_t centredShift(Extent text, Extent before, Extent after);

// Whether text spanning `text` (a paragraph of several lines, each of one
// piece) is centred over its table as isCentredOver has it for a line.
bool isCentredBlock(Extent text, Extent table);

// A centred line that even with all its leading blanks given up stays more
// than a column right of its table's new centre: it cannot be centred, and
// keeps its place among the lines of its paragraph as a plain line does.
bool cannotBeCentred(const DecodedLine& line, Extent before, Extent after);

// A line that is no rule, right of the table's left edge, whose text ends
// within a column of the table's right edge.
bool isFlushRight(const DecodedLine& line, Extent table);

// How many leading blanks a line flush with its table's right edge gives up
// to stay flush with it: what the table lost on its right, or 0 where the
// line has fewer leading blanks (it then keeps its place).
uint32_t rightShift(const DecodedLine& line, Extent before, Extent after);

// outsideKind once the table is planned: a line flush with the right edge
// that can move with it is Right, centred or not, so that it stays so in the
// rounds after; a centred line that cannot be centred is plain.
OutsideKind outsideKindAfter(const DecodedLine& line, Extent before, Extent after);

}  // namespace narrowtab
