#include "layout/check_plan.h"

#include <algorithm>

namespace narrowtab {

void PlanChecker::line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded,
                       const uint8_t* after, size_t afterSize, uint64_t drop) {
  if (role != LineRole::Table || table != current_) closeTable();
  if (table == None || !marked_[table] || results_[table].failed) return;
  LinePair pair{before.body, &decoded, after, nullptr, before.number, afterSize, drop};
  if (role == LineRole::Table) {
    if (current_ != table) {
      // The next round analyses a table's pages as one.
      if (tables_[table].continues && table > 0 && lastClosed_ == table - 1 && !results_[table - 1].failed) {
        next_.continueWith();
        if (narrowsAsPageBefore(tables_[table - 1], tables_[table])) {
          checker_.nextPage();
        } else {
          checker_.reset();
        }
      } else {
        next_.reset();
        checker_.reset();
      }
      current_ = table;
    }
    // Most lines repeat a pair the table has had: the line after is then
    // decoded only where the next round's analysis has not had its layout.
    Violation v;
    if (checker_.addUndecoded(pair, v)) {
      if (v) {
        fail(table);
      } else if (!next_.addKnown(checker_.layoutAfter(), decoded.hasVertical())) {
        next_.addLine(decodeAfter(pair), checker_.layoutAfter());
      }
      return;
    }
    decodeAfter(pair);
    if (checker_.addLine(pair)) {
      fail(table);
      return;
    }
    // The check found the line after's filler runs on its way, with the same padding.
    next_.addLine(after_, checker_.layoutAfter(), checker_.runsAfter());
    return;
  }
  decodeAfter(pair);
  const TablePlan& t = tables_[table];
  if (checkOutsideLine(pair_, pair, t.extentBefore, t.extentAfter)) fail(table);
}

const DecodedLine& PlanChecker::decodeAfter(LinePair& pair) {
  after_.decode(pair.afterBody, pair.afterSize, encoding_, pair.number == 1);
  pair.after = &after_;
  return after_;
}

void PlanChecker::fail(size_t table) {
  results_[table].failed = true;
  if (table == current_) current_ = None;
}

void PlanChecker::closeTable() {
  if (current_ == None) return;
  TableCheck& r = results_[current_];
  const TablePlan& t = tables_[current_];
  Extent after = checker_.extentAfter();
  if (checker_.finish(0) || after.left != t.extentAfter.left || after.right != t.extentAfter.right) r.failed = true;
  // Wider than a check holds: the table is left as it is.
  if (checker_.widthAfter() >= uint32_t{1} << 30) r.failed = true;
  r.widthAfter = checker_.widthAfter() & ((uint32_t{1} << 30) - 1);
  // A table's pages are settled or not together, as the last of them finds.
  if (current_ + 1 >= tables_.size() || !tables_[current_ + 1].continues) {
    TableOptions again;
    next_.finish(again);
    r.settled = again.floorRemoved().empty() && !again.goalChanges;
  }
  lastClosed_ = current_;
  current_ = None;
}

void joinPages(const PagePlans& plans, std::vector<TableCheck>& results) {
  for (size_t first = 0; first < plans.size();) {
    size_t end = first + 1;
    while (end < plans.size() && plans[end].continues) ++end;
    TableCheck joined = results[first];
    for (size_t i = first + 1; i < end; ++i) {
      joined.failed = joined.failed || results[i].failed;
      joined.widthAfter = std::max(joined.widthAfter, results[i].widthAfter);
      joined.settled = joined.settled && results[i].settled;
    }
    for (size_t i = first; i < end; ++i) results[i] = joined;
    first = end;
  }
}

std::vector<TableCheck> checkPlan(ByteSource& report, Encoding encoding, const PagePlans& plans,
                                  const std::vector<uint8_t>& marked, uint8_t padding) {
  std::vector<TableCheck> results(plans.size());
  PlanChecker checker(encoding, plans, marked, results, padding);
  walkReport(report, encoding, plans, checker);
  joinPages(plans, results);
  return results;
}

}  // namespace narrowtab
