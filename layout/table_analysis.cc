/*
 * Gathers what a table's lines allow to be cut and turns it into two plans: a floor of columns
 * removed alike from the table's lines, and a goal of separate cuts for each cell span. Lines go
 * in one by one through addLine, which skips a line when its layouts have already been taken in
 * between the same dividers; the others feed the floor and the bands, one band to a span. finish
 * then reads both, has solveShifts choose how far each vertical moves, and lets cutsForShifts turn
 * those shifts into columns. reset comes before another table, since the floor, bands and seen
 * layouts build up across lines.
 */
#include "layout/table_analysis.h"

#include <algorithm>

#include "layout/goal_shifts.h"

namespace narrowtab {
namespace {

uint64_t keyOf(CellSpan s) {
  // Each half goes through uint32_t first, so the sign bits of a negative column can't spill into
  // the other half.
  return (static_cast<uint64_t>(static_cast<uint32_t>(s.a)) << 32) | static_cast<uint32_t>(s.b);
}

bool spanLess(CellSpan x, CellSpan y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

// For a column that is in the list this is also its index: in {3, 7, 9}, 7 gives 1.
uint32_t countBelow(const std::vector<uint32_t>& sorted, uint32_t column) {
  return static_cast<uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), column) - sorted.begin());
}

}  // namespace

const PlanCuts& cutsOf(const SharedCuts& c) {
  static const PlanCuts none;
  return c ? *c : none;
}

// A binary search, so `cuts` must be in spanLess order, as cutsForShifts leaves them. The pointer
// is into `cuts` and holds only while that vector is unchanged.
const BandCut* findCut(const std::vector<BandCut>& cuts, CellSpan span) {
  auto it = std::lower_bound(cuts.begin(), cuts.end(), span,
                             [](const BandCut& c, CellSpan s) { return spanLess(c.span, s); });
  return it != cuts.end() && it->span == span ? &*it : nullptr;
}

void TableAnalyzer::reset() {
  lead_ = UINT32_MAX;
  floor_.reset();
  bands_.clear();
  bandIndex_.clear();
  above_.clear();
  lastCells_.clear();
  lastBands_.clear();
  isVertical_.clear();
  seen_.clear();
}

// Drops only what ties a line to the one before it; the floor, bands and seen layouts go on
// growing.
void TableAnalyzer::continueWith() {
  above_.clear();
  lastCells_.clear();
  lastBands_.clear();
}

size_t TableAnalyzer::bandOf(CellSpan span) {
  // The size is read before the band is appended, so it is the new band's index. Bands are only
  // appended until reset, which keeps the indexes in lastBands_ good.
  auto [it, added] = bandIndex_.try_emplace(keyOf(span), bands_.size());
  if (added) bands_.emplace_back(span);
  return it->second;
}

void TableAnalyzer::addLine(const DecodedLine& line) {
  // The same condition under which hadWhole works out the cells, even when it then returns false;
  // addRuns relies on it to not work them out twice.
  const bool cellsMade = line.singleColumns() && line.hasVertical();
  if (hadWhole(line)) return;
  fillerRuns(line, runs_, padding_);
  addRuns(line, runs_, cellsMade);
}

void TableAnalyzer::addLine(const DecodedLine& line, const std::vector<FillerRun>& runs) {
  const bool cellsMade = line.singleColumns() && line.hasVertical();
  if (hadWhole(line)) return;
  addRuns(line, runs, cellsMade);
}

bool TableAnalyzer::endsFit(const DecodedLine& line) const {
  const auto columns = static_cast<uint32_t>(line.classes().size());
  return !dividers_.empty() && dividers_.front() <= 32 && columns - dividers_.back() - 1 <= 32;
}

// Between two verticals a cell's filler runs are its own, fixed by its
// classes, which its layout fixes.
bool TableAnalyzer::cellLayout(const DecodedLine& line, CellSpan cell, uint64_t& layout) {
  // A cell from 4 to 10 has its layout read from column 5, 5 columns wide.
  if (cell.a < 0 || cell.b - cell.a - 1 > 32) return false;
  layout = line.layoutOf(static_cast<uint32_t>(cell.a + 1), static_cast<uint32_t>(cell.b - cell.a - 1));
  return true;
}

// Each part of such a line adds to the floor, the bands and the leading
// blanks what it added on the line it came on before, where it stood in the
// same columns between the same dividers: the cells by their bands, the ends
// by where they start and how wide they are.
bool TableAnalyzer::hadWhole(const DecodedLine& line) {
  if (!line.singleColumns() || !line.hasVertical()) return false;
  lineCells(line, above_, dividers_, cells_, scratch_);
  // A line with a tab is never skipped: the floor has to see it for finish to report the tab.
  if (line.hasTab()) return false;
  const auto columns = static_cast<uint32_t>(line.classes().size());
  if (!endsFit(line) || !seen_.has(line.layoutOf(0, dividers_.front()), leadTag())) return false;
  const uint32_t trail = dividers_.back() + 1;
  if (!seen_.has(line.layoutOf(trail, columns - trail), trailTag(columns))) return false;
  if (cells_ != lastCells_) {
    lastBands_.clear();
    for (CellSpan c : cells_) lastBands_.push_back(bandOf(c));
    lastCells_ = cells_;
  }
  // The first cell is the part before the first vertical.
  for (size_t i = 1; i < cells_.size(); ++i) {
    uint64_t layout = 0;
    if (!cellLayout(line, cells_[i], layout) || !seen_.has(layout, cellTag(lastBands_[i]))) return false;
  }
  // A skipped line still becomes the line above, because the next line's cells are worked out from
  // its dividers.
  above_ = dividers_;
  return true;
}

void TableAnalyzer::addRuns(const DecodedLine& line, const std::vector<FillerRun>& runs, bool cellsMade) {
  floor_.addLine(line, runs);
  const bool leadingBlanks = !runs.empty() && runs.front().first == 0 && !runs.front().horizontal;
  // The smallest indent wins: a first blank run ending at column 4 gives 5, and a line starting
  // with anything else gives 0.
  lead_ = std::min(lead_, leadingBlanks ? runs.front().last + 1 : 0);
  if (line.hasTab()) return;  // the table stays as it is anyway
  if (!cellsMade) lineCells(line, above_, dividers_, cells_, scratch_);
  // A line without verticals leaves the dividers above in place for the next one.
  if (line.hasVertical()) {
    above_ = dividers_;
    for (uint32_t d : dividers_) {
      if (d >= isVertical_.size()) isVertical_.resize(d + 1, 0);
      isVertical_[d] = 1;
    }
  }
  if (cells_ != lastCells_) {
    lastBands_.clear();
    for (CellSpan c : cells_) lastBands_.push_back(bandOf(c));
    lastCells_ = cells_;
  }
  // A band passes over a cell whose layout it has had.
  const bool boxed = line.singleColumns() && line.hasVertical();
  for (size_t i = 0; i < cells_.size(); ++i) {
    uint64_t layout = 0;
    if (boxed && i > 0 && cellLayout(line, cells_[i], layout)) {
      if (seen_.has(layout, cellTag(lastBands_[i]))) continue;
      seen_.add(layout, cellTag(lastBands_[i]));
    }
    bands_[lastBands_[i]].addLine(line, runs);
  }
  // Recorded only once the floor and the bands have taken the line, so a later match in hadWhole
  // stands for work already done.
  if (boxed && endsFit(line)) {
    const auto columns = static_cast<uint32_t>(line.classes().size());
    const uint32_t trail = dividers_.back() + 1;
    seen_.add(line.layoutOf(0, dividers_.front()), leadTag());
    seen_.add(line.layoutOf(trail, columns - trail), trailTag(columns));
  }
}

void TableAnalyzer::finish(TableOptions& out) {
  out = TableOptions{};
  out.widthBefore = floor_.width();
  out.lead = lead_ == UINT32_MAX ? 0 : lead_;
  out.hasTab = floor_.hasTab();
  if (!floor_.hasVertical()) return;
  uint32_t left = floor_.leftVertical(), right = floor_.rightVertical();
  out.extentBefore = {left, right + 1};
  auto floor = std::make_shared<PlanCuts>();
  floor_.finish(left, nullptr, floor->removed);
  out.floorWidth = out.widthBefore - static_cast<uint32_t>(floor->removed.size());
  // With right at 20 and columns 5, 6 and 15 removed, the right bound goes from 21 to 18.
  out.floorExtent = {left, right + 1 - countBelow(floor->removed, right + 1)};
  out.floor = std::move(floor);
  out.goalExtent = out.extentBefore;
  if (out.hasTab) return;

  auto m = std::make_shared<GoalMakings>();
  for (uint32_t c = 0; c < isVertical_.size(); ++c) {
    if (isVertical_[c]) m->verticals.push_back(c);
  }
  m->orders.resize(bands_.size());
  for (size_t i = 0; i < bands_.size(); ++i) {
    bands_[i].finish(left, m->orders[i]);
    // rooms and orders run parallel by band; a band's room is the number of columns its order
    // offers.
    m->rooms.push_back({bands_[i].span(), static_cast<uint32_t>(m->orders[i].size())});
  }
  ShiftedCuts goal = cutsForShifts(*m, out.extentBefore, solveShifts(m->verticals, m->rooms));
  out.goal = std::make_shared<PlanCuts>(PlanCuts{std::move(goal.outside), std::move(goal.cuts)});
  out.goalExtent = goal.extent;
  out.goalChanges = goal.changes;
  out.makings = std::move(m);
}

// `s` holds one shift per vertical, the columns lost to its left, so a cell loses the difference
// between its two ends. With verticals {0, 10, 20} and shifts {0, 3, 5}, cell 0 to 10 loses 3, 10
// to 20 loses 2, and 0 to 20 loses 5. Shifts must not fall from left to right, or the unsigned
// difference wraps, and no difference may exceed the cell's room.
ShiftedCuts cutsForShifts(const GoalMakings& o, Extent before, const std::vector<uint32_t>& s) {
  ShiftedCuts out;
  const std::vector<uint32_t>& verticals = o.verticals;
  auto shiftAt = [&](int32_t column) -> uint32_t {
    if (column == LineStart) return 0;
    return s[countBelow(verticals, static_cast<uint32_t>(column))];
  };
  for (size_t i = 0; i < o.rooms.size(); ++i) {
    CellSpan span = o.rooms[i].span;
    uint32_t take = shiftAt(span.b) - shiftAt(span.a);
    if (take == 0) continue;
    // The band's order decides which columns go first, so the prefix is taken before sorting by
    // column.
    BandCut cut{span, std::vector<uint32_t>(o.orders[i].begin(), o.orders[i].begin() + take)};
    std::sort(cut.columns.begin(), cut.columns.end());
    out.cuts.push_back(std::move(cut));
    out.changes = true;
  }
  // findCut below searches these by halves and needs them sorted.
  std::sort(out.cuts.begin(), out.cuts.end(),
            [](const BandCut& x, const BandCut& y) { return spanLess(x.span, y.span); });
  // Outside lines lose, between two neighbouring vertical columns, as many
  // columns as the shift grows there: those of the cell between them where
  // there is one, else the rightmost.
  for (size_t i = 0; i + 1 < verticals.size(); ++i) {
    uint32_t take = s[i + 1] - s[i];
    if (take == 0) continue;
    CellSpan span{static_cast<int32_t>(verticals[i]), static_cast<int32_t>(verticals[i + 1])};
    const BandCut* cut = findCut(out.cuts, span);
    if (cut) {
      out.outside.insert(out.outside.end(), cut->columns.begin(), cut->columns.end());
    } else {
      // Between verticals 10 and 20 with 2 to take, these are columns 18 and 19.
      for (uint32_t c = verticals[i + 1] - take; c < verticals[i + 1]; ++c) out.outside.push_back(c);
    }
  }
  out.extent = {before.left, before.right - (verticals.empty() ? 0 : s.back())};
  return out;
}

}  // namespace narrowtab
