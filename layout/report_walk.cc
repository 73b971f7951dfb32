#include "layout/report_walk.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "layout/centre_in_cells.h"
#include "layout/cut_line.h"
#include "layout/floor.h"
#include "layout/layout_drops.h"
#include "layout/layout_memo.h"
#include "layout/outside_lines.h"
#include "layout/place_outside.h"
#include "layout/table_analysis.h"

namespace narrowtab {
namespace {

constexpr size_t None = SIZE_MAX;

}  // namespace

class ReportWalker::Impl {
 public:
  Impl(ByteSource& report, Encoding encoding, const PagePlans& tables, LineConsumer& out, bool rememberLayouts)
      : reader_(report),
        encoding_(encoding),
        tables_(tables),
        out_(out),
        remember_(rememberLayouts),
        placer_(encoding, tables, out) {}

  bool step() {
    if (!fetch()) return false;
    switch (role_) {
      case LineRole::Table:
        if (startsTable_) enterTable(nextTable_++);
        tableLine();
        break;
      case LineRole::Empty:
        out_.line(LineRole::Empty, None, view_, line_, view_.body, view_.bodySize, 0);
        break;
      case LineRole::Outside:
        if (kept_) {  // a candidate that draws no table: as it is
          out_.line(LineRole::Outside, None, view_, line_, view_.body, view_.bodySize, 0);
        } else {
          outside();
        }
        break;
    }
    return true;
  }

  LineReader& reader() { return reader_; }

 private:
  void tableLine() {
    if (current_ == None || tables_[current_].mode == TableMode::AsIs) {
      emit(LineRole::Table, current_, view_, line_, tableMask_);
      return;
    }
    if (heading_) noteHeading();
    // A heading line may be centred in its cells where a row of its layout
    // (on the page before) was not: it is worked out.
    const bool centring = heading_ && tables_[current_].mode == TableMode::Goal;
    if (remember_ && !centring && LayoutMemo::fits(line_) && repeatedLayout()) return;
    if (tables_[current_].mode != TableMode::Goal) {
      emitLearning(tableMask_);
      return;
    }
    // Each cell of the line loses its cut; lines with the same cells as the
    // line before lose the same columns.
    lineCells(line_, above_, dividers_, cells_, scratch_);
    if (line_.hasVertical()) above_ = dividers_;
    if (cells_ != cellsMasked_) {
      cellsMask_.clear();
      for (CellSpan c : cells_) {
        const BandCut* cut = findCut(tables_[current_].cuts(), c);
        if (!cut) continue;
        for (uint32_t col : cut->columns) {
          if (col >= cellsMask_.size()) cellsMask_.resize(col + 1, 0);
          cellsMask_[col] = 1;
        }
      }
      maskLeading(cellsMask_, tables_[current_].shift);
      cellsMasked_ = cells_;
    }
    // A heading centred anew is not remembered: a row of its layout below
    // the heading is not centred.
    const TablePlan& t = tables_[current_];
    if (heading_ && centreInCells(line_, cells_, t.cuts(), cellsMask_, t.padding, centredMask_)) {
      emit(LineRole::Table, current_, view_, line_, centredMask_);
      return;
    }
    emitLearning(cellsMask_);
  }

  // A table's heading: its lines down to the first that holds no text after
  // one that does (the rule under the heading).
  void noteHeading() {
    const bool text = holdsText(line_);
    if (text) {
      headingText_ = true;
    } else if (headingText_) {
      heading_ = false;
    }
  }

  // The context a table line's cut depends on besides its layout: in a goal
  // table an unboxed line's cells come from the boxed line above it.
  uint32_t layoutContext() const {
    if (tables_[current_].mode != TableMode::Goal || line_.hasVertical()) return LayoutDrops::Boxed;
    return aboveId_;
  }

  // A line of one-column glyphs whose layout the table has had under the
  // same dividers above loses the same columns: emitted from the drop
  // remembered for it.
  bool repeatedLayout() {
    const LayoutDrop* drop = drops_.find(layoutContext(), line_);
    if (!drop) return false;
    if (tables_[current_].mode == TableMode::Goal && line_.hasVertical() && drop->above != aboveId_) {
      aboveId_ = drop->above;
      above_ = drops_.dividerSet(aboveId_);
    }
    emitDrop(*drop);
    return true;
  }

  // For a table line of one-column glyphs about to be emitted with `mask`:
  // remembers what it loses, by its layout, and returns the drop (null where
  // none is remembered).
  const LayoutDrop* learnLayout(const std::vector<uint8_t>& mask) {
    if (!remember_) return nullptr;
    bool goal = tables_[current_].mode == TableMode::Goal;
    if (!line_.singleColumns()) {
      if (goal && line_.hasVertical()) aboveId_ = drops_.dividerSetOf(above_);
      return nullptr;
    }
    uint32_t context = layoutContext();
    if (goal && line_.hasVertical()) aboveId_ = drops_.dividerSetOf(above_);
    if (!LayoutMemo::fits(line_)) return nullptr;
    return &drops_.remember(context, line_, mask, aboveId_);
  }

  // A table line emitted with `mask`: cut from the drop remembered for it,
  // where one is, as a line of its layout that comes again is.
  void emitLearning(const std::vector<uint8_t>& mask) {
    if (const LayoutDrop* drop = learnLayout(mask)) {
      emitDrop(*drop);
    } else {
      emit(LineRole::Table, current_, view_, line_, mask);
    }
  }

  // The line less the columns of a drop: glyph i of a line of one-column
  // glyphs is the byte at its prefix's end plus i.
  void emitDrop(const LayoutDrop& drop) {
    const LineView& v = view_;
    if (drop.dropped.empty()) {
      out_.line(LineRole::Table, current_, v, line_, v.body, v.bodySize, drop.number);
      return;
    }
    uint8_t* made = out_.room(v.bodySize);
    if (!made) {
      body_.resize(v.bodySize);
      made = body_.data();
    }
    const size_t out = cutRuns(v.body, v.bodySize, line_.prefixSize(), drop.dropped, made);
    out_.line(LineRole::Table, current_, v, line_, made, out, drop.number);
  }

  // The next line into view_ and line_, with its role: the held-back one
  // first, else the reader's next.
  bool fetch() {
    if (pending_) {
      pending_ = false;
      view_ = {pendingBytes_.data(), pendingBody_, pendingBytes_.data() + pendingBody_, pendingEnd_, pendingNumber_};
      line_.decode(view_.body, view_.bodySize, encoding_, view_.number == 1);
      role_ = pendingRole_;
      startsTable_ = pendingStartsTable_;
      startsRun_ = pendingStartsRun_;
      follows_ = pendingFollows_;
      kept_ = pendingKept_;
      return true;
    }
    return readNext();
  }

  bool readNext() {
    if (!reader_.next(view_)) return false;
    line_.decode(view_.body, view_.bodySize, encoding_, view_.number == 1);
    uint64_t tableAt = nextTable_ < tables_.size() ? tables_.firstLine(nextTable_) : ParagraphTracker::NoLine;
    role_ = tracker_.next(line_, view_.number, tableAt);
    startsTable_ = tracker_.startsTable();
    startsRun_ = tracker_.startsOutsideRun();
    follows_ = tracker_.followsTable();
    kept_ = tracker_.kept();
    return true;
  }

  // Keeps the line just read for the next fetch.
  void holdBack() {
    pendingBytes_.assign(view_.body, view_.body + view_.bodySize);
    pendingBytes_.insert(pendingBytes_.end(), view_.end, view_.end + view_.endSize);
    pendingBody_ = view_.bodySize;
    pendingEnd_ = view_.endSize;
    pendingNumber_ = view_.number;
    pendingRole_ = role_;
    pendingStartsTable_ = startsTable_;
    pendingStartsRun_ = startsRun_;
    pendingFollows_ = follows_;
    pendingKept_ = kept_;
    pending_ = true;
  }

  // The next page of a table narrowed as the page before loses what the
  // lines of that page lost.
  void enterTable(size_t index) {
    const bool nextPage = current_ != None && index == current_ + 1 && index < tables_.size() &&
                          narrowsAsPageBefore(tables_[current_], tables_[index]);
    current_ = index < tables_.size() ? index : None;
    heading_ = true;
    headingText_ = false;
    above_.clear();
    if (nextPage) {
      aboveId_ = drops_.dividerSetOf(above_);
    } else {
      drops_.forget(above_);
      aboveId_ = 0;
    }
    cellsMasked_.clear();
    cellsMask_.clear();
    if (current_ == None || tables_[current_].mode != TableMode::Floor) {
      tableMask_.clear();
      return;
    }
    fillMask(tableMask_, tables_[current_].removed());
    maskLeading(tableMask_, tables_[current_].shift);
  }

  // The leading columns a table's move takes (TablePlan::shift), blank on
  // every line of it.
  static void maskLeading(std::vector<uint8_t>& mask, uint32_t shift) {
    if (shift > mask.size()) mask.resize(shift, 0);
    std::fill(mask.begin(), mask.begin() + shift, 1);
  }

  // The line without the blanks and horizontals of the masked columns.
  void emit(LineRole role, size_t table, const LineView& v, const DecodedLine& d, const std::vector<uint8_t>& mask) {
    if (cutMasked(v.body, v.bodySize, d, mask, body_)) {
      out_.line(role, table, v, d, body_.data(), body_.size(), 0);
    } else {
      out_.line(role, table, v, d, v.body, v.bodySize, 0);
    }
  }

  // The reference table of an outside line: the next table below, else the
  // nearest above; for the lines free text began under a table, that table.
  size_t referenceTable() const {
    if (tables_.empty()) return None;
    if (follows_ && nextTable_ > 0) return nextTable_ - 1;
    return std::min(nextTable_, tables_.size() - 1);
  }

  void outside() {
    size_t ref = referenceTable();
    if (ref == None || tables_[ref].mode == TableMode::AsIs) {
      out_.line(LineRole::Outside, ref, view_, line_, view_.body, view_.bodySize, 0);
      return;
    }
    if (!startsRun_) {  // the rest of a run too long to read ahead
      placer_.followAlone(ref, view_, line_);
      return;
    }
    placer_.startRun();
    placer_.hold(view_);
    for (;;) {
      if (!readNext()) break;
      if (role_ != LineRole::Outside || startsRun_) {
        holdBack();
        break;
      }
      if (placer_.full(view_)) {
        placer_.followHeldAlone(ref);
        placer_.followAlone(ref, view_, line_);
        return;  // the run's further lines come through fetch, not starting a run
      }
      placer_.hold(view_);
    }
    placer_.followAsUnit(ref);
  }

  LineReader reader_;
  Encoding encoding_;
  const PagePlans& tables_;
  LineConsumer& out_;
  bool remember_;
  LayoutDrops drops_;
  uint32_t aboveId_ = 0;  // the number of above_ among the drops' divider sets
  std::vector<uint32_t> above_, dividers_;
  std::vector<CellSpan> cells_, cellsMasked_;
  std::vector<uint8_t> scratch_, cellsMask_, centredMask_;
  bool heading_ = false, headingText_ = false;
  ParagraphTracker tracker_;
  DecodedLine line_;
  LineView view_;
  LineRole role_ = LineRole::Empty;
  bool startsTable_ = false, startsRun_ = false, kept_ = false, follows_ = false;
  size_t nextTable_ = 0;
  size_t current_ = None;
  std::vector<uint8_t> tableMask_;
  OutsidePlacer placer_;
  std::vector<uint8_t> body_;
  bool pending_ = false;
  std::vector<uint8_t> pendingBytes_;
  size_t pendingBody_ = 0, pendingEnd_ = 0;
  uint64_t pendingNumber_ = 0;
  LineRole pendingRole_ = LineRole::Empty;
  bool pendingStartsTable_ = false, pendingStartsRun_ = false, pendingKept_ = false, pendingFollows_ = false;
};

ReportWalker::ReportWalker(ByteSource& report, Encoding encoding, const PagePlans& tables, LineConsumer& out,
                           bool rememberLayouts)
    : impl_(std::make_unique<Impl>(report, encoding, tables, out, rememberLayouts)) {}

ReportWalker::~ReportWalker() = default;

bool ReportWalker::step() { return impl_->step(); }

LineReader& ReportWalker::reader() { return impl_->reader(); }

void walkReport(ByteSource& report, Encoding encoding, const PagePlans& tables, LineConsumer& out,
                bool rememberLayouts) {
  ReportWalker walker(report, encoding, tables, out, rememberLayouts);
  while (walker.step()) {
  }
  out.end(walker.reader());
}

}  // namespace narrowtab
