#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/bands.h"
#include "layout/filler_runs.h"
#include "layout/floor.h"
#include "layout/goal_shifts.h"
#include "layout/outside_lines.h"
#include "text/decoded_line.h"

namespace narrowtab {

// The columns a cell loses on the lines where its dividers are neighbours.
struct BandCut {
  CellSpan span;
  std::vector<uint32_t> columns;  // ascending
};

// What one way of narrowing a table takes away. It is made once and shared,
// never changed: the pages of a table and the rounds that take it hold the
// same one, so that a report of many tables holds a table's cuts once.
struct PlanCuts {
  std::vector<uint32_t> removed;  // ascending
  std::vector<BandCut> cuts;      // by span, a then b
};
using SharedCuts = std::shared_ptr<const PlanCuts>;

// The cuts, none where `c` is null.
const PlanCuts& cutsOf(const SharedCuts& c);

// What a goal is made from, for narrowing less than it: the vertical
// columns, and each cell with the columns it can give up in the order it
// gives them. Shared as PlanCuts are.
struct GoalMakings {
  std::vector<uint32_t> verticals;
  std::vector<BandRoom> rooms;
  std::vector<std::vector<uint32_t>> orders;  // by the index of rooms
};

// The two ways a table can be narrowed, before either is checked; the same
// for every page of it.
struct TableOptions {
  // A page analysed with it drew no table after all: the options leave the
  // table as it is, and its pages are to be analysed apart.
  bool spoilt = false;
  uint32_t widthBefore = 0;
  uint8_t padding = 0;  // the blanks its lines keep beside a divider (fillerRuns)
  Extent extentBefore;
  uint32_t lead = 0;  // the blank columns every line of it begins with
  bool hasTab = false;
  // The floor: the same columns on every line (its `removed`).
  SharedCuts floor;
  uint32_t floorWidth = 0;
  Extent floorExtent;
  // The goal: one shift per vertical column, each cell losing its share
  // (`cuts`); `removed` is what the outside lines following the table may lose.
  SharedCuts goal;
  Extent goalExtent;
  bool goalChanges = false;
  std::shared_ptr<const GoalMakings> makings;  // null once let go

  const std::vector<uint32_t>& floorRemoved() const { return cutsOf(floor).removed; }
  const std::vector<BandCut>& goalCuts() const { return cutsOf(goal).cuts; }
  const std::vector<uint32_t>& goalOutside() const { return cutsOf(goal).removed; }
};

// A goal result with the shifts s (one per vertical column, no larger than
// the goal's own): each cell gives up its first s(b) - s(a) columns.
struct ShiftedCuts {
  std::vector<BandCut> cuts;
  std::vector<uint32_t> outside;
  Extent extent;
  bool changes = false;
};
ShiftedCuts cutsForShifts(const GoalMakings& m, Extent before, const std::vector<uint32_t>& s);

// Some of the layouts of parts of lines had (DecodedLine::layoutOf, with a
// tag that tells parts of one layout apart), a slot each by hash: a layout
// may be forgotten when another takes its slot, so `has` may miss one
// added, and never finds one that was not. Its room is taken when the first
// is added.
class SeenLayouts {
 public:
  static constexpr size_t Slots = 2048;
  bool has(uint64_t layout, uint64_t tag) const {
    if (!slots_) return false;
    const size_t i = slotOf(layout, tag);
    return ((used_[i / 64] >> (i % 64)) & 1) != 0 && slots_[i].layout == layout && slots_[i].tag == tag;
  }
  void add(uint64_t layout, uint64_t tag) {
    if (!slots_) slots_ = std::make_unique_for_overwrite<Slot[]>(Slots);
    const size_t i = slotOf(layout, tag);
    slots_[i] = {layout, tag};
    used_[i / 64] |= uint64_t{1} << (i % 64);
  }
  void clear() {
    for (uint64_t& w : used_) w = 0;
  }

 private:
  static_assert((Slots & (Slots - 1)) == 0 && Slots % 64 == 0, "slots by the high bits of a hash");
  static size_t slotOf(uint64_t layout, uint64_t tag) {
    const uint64_t h = (layout ^ tag * 0x9E3779B97F4A7C15ull) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h >> (64 - std::countr_zero(Slots)));
  }
  struct Slot {
    uint64_t layout, tag;
  };
  std::unique_ptr<Slot[]> slots_;  // unset, read only where used_ says
  uint64_t used_[Slots / 64] = {};
};

// Reads a table line by line and works out its floor and its goal. Memory
// grows with the table's width and its cells, not with its lines.
class TableAnalyzer {
 public:
  // `padding`: blanks kept between a cell's text and its dividers (fillerRuns).
  explicit TableAnalyzer(uint8_t padding = 0) : padding_(padding) {}
  void reset();
  // The lines that follow are another table, analysed with those before as
  // one (the same table on the next page): its first line has no line above.
  void continueWith();
  // A boxed line of one-column glyphs every part of which the table has had
  // (each cell, and the columns before its first vertical and after its
  // last, of at most 32 columns each) changes nothing but the dividers
  // above, and is passed over.
  void addLine(const DecodedLine& line);
  // The same with the line's filler runs already found.
  void addLine(const DecodedLine& line, const std::vector<FillerRun>& runs);
  // The dividers of the last line added that had no tab: a line holding a
  // vertical has its verticals (lineCells).
  const std::vector<uint32_t>& lastDividers() const { return dividers_; }
  void finish(TableOptions& out);

 private:
  uint8_t padding_;
  size_t bandOf(CellSpan span);
  // Whether the line is one to pass over; its dividers and cells are made
  // where it has verticals.
  bool hadWhole(const DecodedLine& line);
  void addRuns(const DecodedLine& line, const std::vector<FillerRun>& runs, bool cellsMade);
  // The parts of a boxed line before its first vertical and after its last.
  bool endsFit(const DecodedLine& line) const;
  // The tags of the parts in seen_: a cell's band, or where an end starts
  // and how wide it is.
  static uint64_t cellTag(size_t band) { return band + 1; }
  uint64_t leadTag() const { return uint64_t{1} << 48 | dividers_.front(); }
  uint64_t trailTag(uint32_t columns) const {
    return uint64_t{2} << 48 | uint64_t{dividers_.back() + 1} << 16 | (columns - dividers_.back() - 1);
  }
  // The layout of cell i of a boxed line of one-column glyphs that a band
  // takes in by its layout alone: an inner one of at most 32 columns.
  static bool cellLayout(const DecodedLine& line, CellSpan cell, uint64_t& layout);

  uint32_t lead_ = UINT32_MAX;
  FloorBuilder floor_;
  std::vector<BandBuilder> bands_;
  std::unordered_map<uint64_t, size_t> bandIndex_;
  std::vector<uint32_t> above_, dividers_;
  std::vector<CellSpan> cells_, lastCells_;
  std::vector<size_t> lastBands_;
  std::vector<FillerRun> runs_;
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> isVertical_;  // per column: a vertical on some line
  SeenLayouts seen_;                 // parts of the boxed lines taken in
};

// The cut of a cell, or null when the plan has none for it.
const BandCut* findCut(const std::vector<BandCut>& cuts, CellSpan span);

}  // namespace narrowtab
