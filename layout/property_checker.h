#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "layout/filler_runs.h"
#include "layout/filler_through.h"
#include "layout/layout_memo.h"
#include "layout/line_pair_checker.h"
#include "layout/outside_lines.h"
#include "layout/page_findings.h"
#include "layout/slot_values.h"
#include "text/decoded_line.h"
#include "text/encoding.h"

namespace narrowtab {

// Checks one table line by line, its lines given in order, with memory that
// grows with the table's width only.
//
// A line pair of one-column glyphs whose layout before (and the boxed line
// above, for an unboxed line) the table has had before is checked from what
// that pair left: its line after made of the same bytes of the line before
// as that pair's, so of the same layout, and the same edges, compared with
// the line above. Its verdict is the one the whole check gives. A pair that
// comes with the number of the walk's drop that made it, one the table has
// had in the same context, is that pair again without its bytes being
// compared: the walk's number stands for the same layout less the same
// columns (LineConsumer). One such line in CheckEvery is compared all the
// same, so that the walk's word is checked on a sample of its lines.
// `rememberLayouts` false checks every line whole, for tests.
class TableChecker {
 public:
  // The layouts before it remembers at most: twice the walk's, as a miss
  // costs it the most.
  static constexpr size_t RememberedSlots = 4 * LayoutMemo::DefaultSlots;
  // What the pairs it remembers hold at most, beside their slots: a pair
  // that would take more is checked whole each time it comes. A row of 200
  // columns holds about 400 bytes.
  static constexpr size_t RememberedBytes = size_t{2} << 20;
  // What its remembered pairs hold now.
  size_t heldBytes() const { return heldBytes_; }

  explicit TableChecker(bool rememberLayouts = true, uint8_t padding = 0)
      : remember_(rememberLayouts), pair_(padding) {}
  void reset();
  // The lines that follow are the next page of the table, narrowed as the
  // page before: what was learnt of its layouts holds on, and the page is
  // checked and measured as if it were a table of its own (its first line
  // has no line above).
  void nextPage();
  // Properties 1, 2 and 4 on this line and against the line above it.
  Violation addLine(const LinePair& line);
  // The filler runs of the last line after that addLine checked whole, with
  // this checker's padding; null where it did not (it repeated a pair).
  const std::vector<FillerRun>* runsAfter() const { return checkedWhole_ ? &pair_.runsAfter() : nullptr; }
  // The same for a pair whose line after is not decoded (`after` null,
  // `afterSize` given), where it repeats a pair the table has had: true with
  // the verdict in `v`. False, having changed nothing, where it does not (or
  // the line has a printer-control prefix): the pair then goes to addLine,
  // its line after decoded.
  bool addUndecoded(const LinePair& line, Violation& v);
  // After a line that passed: a number for the layout of its line after,
  // the same for every line after checked from the same remembered pair and
  // never another layout's; 0 for a line that was not remembered.
  uint64_t layoutAfter() const { return layoutAfter_; }
  // Property 3, once every line is in, as finishPages decides it for a
  // table of one page.
  Violation finish(uint64_t firstLine, uint32_t width = 0) const;
  TableThrough through() const { return findings_.through(); }
  // The extent of the table's verticals after (the result's extent).
  Extent extentAfter() const { return findings_.extentAfter(); }
  // The widest line after, to its last glyph that is not blank.
  uint32_t widthAfter() const { return findings_.widthAfter(); }

 private:
  struct Edges {
    std::vector<int64_t> vertical, left, right;  // after column by before column, -1 for none
    std::vector<uint32_t> touched;
  };
  // One edge after of a line remembered, a vertical's or a piece's left or
  // right one, at its column before: a line that fits the memo has columns
  // that fit 16 bits, with the kind in the two lowest. Only the edges there
  // are, in order of `at`.
  enum EdgeKind : uint16_t { VerticalEdge, LeftEdge, RightEdge };
  struct EdgeAt {
    uint16_t at;  // column * 4 + kind
    int16_t after;
    uint32_t column() const { return at / 4u; }
    EdgeKind kind() const { return static_cast<EdgeKind>(at % 4u); }
  };
  // `count` bytes from `before` of the line before, after its prefix, are
  // those from `after` of the line after.
  // Both lines fit the memo: their offsets are below MaxColumns.
  struct SameBytes {
    uint16_t before, after, count;
  };
  // What a line pair of one-column glyphs left, by its layout before.
  struct Remembered {
    // The line after, after the prefix: these pieces of the line before, in
    // order and nothing else.
    std::vector<SameBytes> pieces;
    uint32_t afterSize = 0;     // the line after's glyphs
    bool lost = false;          // the line after has fewer glyphs
    std::vector<EdgeAt> edges;  // by column and kind
    uint32_t boxed = 0;         // the boxed line above after it
    // Each of its edges is the first the table had for its column, or the
    // same as that one (tableEdges_).
    bool agreesWithTable = false;
    PageMarks marks;
    uint64_t page = 0;  // the page whose findings hold its marks
    size_t bytes = 0;   // what its pieces, edges and marks hold
  };
  // Two remembered pairs whose edges were found to agree, one above the
  // other, by their stamps.
  struct Agreeing {
    LayoutMemo::Stamp above, below;
  };
  // A walk's drop met in a context, and the remembered pair it gave.
  struct DropSeen {
    uint64_t drop = 0;
    LayoutMemo::Stamp stamp;
    uint32_t context = 0;
  };
  static constexpr size_t DropSlots = 2048;
  // Drops are numbered one after another: the ones in use fall in slots
  // of their own.
  static size_t dropSlotOf(uint64_t drop) { return drop % DropSlots; }
  static constexpr size_t AgreeingSlots = 4096;
  // A cell of a boxed line pair of one-column glyphs, as a whole check that
  // passed found it: the columns between two neighbouring verticals, or
  // between an end of the line and the vertical nearest it, before and
  // after. Its layouts before and after (at most 32 columns each) and its
  // place fix what properties 1 and 4 find of it, as its filler runs are its
  // own: a cell whose bytes after are the same bytes before as that pair's
  // passes as it did, and leaves the same edges.
  enum CellPlace : uint8_t { LeadingCell, InnerCell, TrailingCell };
  static constexpr size_t CellSlots = 1024;
  static constexpr uint32_t CellColumns = 32;
  static constexpr size_t CellPieces = 8;
  struct CellBytes {
    uint8_t before, after, count;  // as SameBytes, from the cell's first column
  };
  struct CellText {
    uint8_t first, firstAfter, end, endAfter;  // a piece of text's edges, from the cell's first column
  };
  struct CellPair {
    uint64_t before = 0, after = 0;  // DecodedLine::layoutOf
    uint8_t widthBefore = 0, widthAfter = 0;
    CellPlace place = InnerCell;
    bool held = false;
    uint8_t pieceCount = 0, textCount = 0;
    CellBytes pieces[CellPieces];
    CellText text[CellPieces];
    uint32_t staying = 0;  // its columns' stayingBits, bit 0 its first
  };
  // A piece of text of the line checked whole last, before and after.
  struct TextEdges {
    uint32_t first, firstAfter, end, endAfter;
  };
  static constexpr uint32_t Boxed = UINT32_MAX;
  static constexpr size_t MaxBoxedSets = 64;

  void clear(Edges& e);
  static void set(std::vector<int64_t>& map, uint32_t at, int64_t value, std::vector<uint32_t>& touched);
  void grow(size_t columns);
  Violation check(const LinePair& line);
  template <typename Glyphs>
  Violation checkColumns(const LinePair& p, const Glyphs& before, const Glyphs& after);
  // The line's marks made anew (lineMarks_), for the columns before.
  PageMarks& startMarks(const LinePair& p, size_t columns);
  // The edges of the line above into previous_, where it was a remembered pair.
  void takeAboveEdges();
  // A checked line's marks, edges and verticals (verticalsBefore_ and
  // verticalsAfter_) against the page and the line above; then the line is
  // the line above. staying_ holds its stayingBits.
  Violation finishLine(const LinePair& p, bool boxed);
  static size_t cellSetOf(uint64_t before, uint64_t after, uint32_t widths);
  // The cells of a boxed pair whose cells the table has had, checked from
  // what they left: true with the verdict in `v`; false, having changed
  // nothing, where some cell was not had.
  bool cellsRepeated(const LinePair& p, Violation& v);
  // After the whole check passed a boxed pair: what its cells left.
  void learnCells(const LinePair& p);
  bool layoutKey(const LinePair& line);
  static bool piecesOf(const LinePair& line, std::vector<SameBytes>& pieces);
  bool repeated(const LinePair& line, Violation& v);
  // `piecesMade`: pieces_ holds the line after as pieces of the line before
  // already.
  void learn(const LinePair& line, bool piecesMade = false);
  // The pieces of a pair the cells answered for, from theirs (cellsFound_).
  void piecesOfCells(std::vector<SameBytes>& pieces) const;
  void noteDrop(uint64_t drop, const LayoutMemo::Stamp& stamp);
  uint32_t boxedSetOf();
  void forget();
  void startPage();

  bool remember_;
  LayoutMemo memo_{RememberedSlots};
  uint32_t context_ = 0;
  SlotValues<Remembered> remembered_{memo_.slots()};  // by the memo's slot
  std::vector<SameBytes> pieces_;
  std::vector<EdgeAt> edges_;
  std::vector<uint64_t> staying_;   // the stayingBits of the line before checked whole last
  size_t heldBytes_ = 0;            // what the remembered pairs hold, RememberedBytes at most
  std::vector<Agreeing> agreeing_;  // by the two slots
  static constexpr uint32_t CheckEvery = 8;
  uint32_t trusted_ = 0;                       // lines taken for a drop seen, compared or not
  uint64_t sampledLine_ = 0;                   // the number of the last line compared so
  SlotValues<DropSeen> dropsSeen_{DropSlots};  // by the drop
  std::vector<std::pair<std::vector<uint32_t>, std::vector<uint32_t>>> boxedSets_;
  uint32_t boxedId_ = 0;  // the number of boxedBefore_ and boxedAfter_ among boxedSets_
  // The stamp of the line above when it was a remembered pair, whose edges
  // previous_ then does not hold; none when previous_ holds them.
  std::optional<LayoutMemo::Stamp> aboveStamp_;
  uint64_t layoutAfter_ = 0;
  uint64_t page_ = 0;    // numbers the pages checked, each table's first too
  PageMarks lineMarks_;  // of the line checked whole last

  Edges previous_, current_;
  Edges tableEdges_;                                // the first edges after of each column, of the pairs remembered
  std::vector<uint32_t> boxedBefore_, boxedAfter_;  // verticals of the nearest boxed line above
  bool checkedWhole_ = false;                       // the last addLine's pair went through the line pair check
  // Of a line checked: the columns of its verticals before and after, and
  // its pieces of text.
  std::vector<uint32_t> verticalsBefore_, verticalsAfter_;
  std::vector<TextEdges> textEdges_;
  SlotValues<CellPair> cells_{CellSlots};  // by cellSetOf, Ways to a set
  std::vector<const CellPair*> cellsFound_;
  // Of about the last CountedPairs pairs that could be remembered, how many
  // repeated one remembered: learning a pair the cells answered for costs
  // more than it saves where few do.
  static constexpr uint32_t CountedPairs = 512;
  static constexpr uint32_t LearnEvery = 8;
  uint32_t keyedPairs_ = 0, repeats_ = 0;
  uint32_t unlearnt_ = 0;  // pairs the cells answered for, not learnt so
  void countPair(bool repeat);
  uint32_t cellNext_ = 0;  // the way a cell takes in a full set
  LinePairChecker pair_;
  PageFindings findings_;
  bool first_ = true;
};

}  // namespace narrowtab
