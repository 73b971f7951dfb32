#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/property_checker.h"
#include "layout/repeat_analysis.h"
#include "layout/report_walk.h"
#include "layout/table_plan.h"
#include "streams/byte_stream.h"
#include "text/decoded_line.h"

namespace narrowtab {

// What checking a table's planned result found.
struct TableCheck {
  bool failed = false;
  uint32_t widthAfter = 0;
  bool settled = true;  // another round would leave the result as it is
};

// Checks the planned result of the tables marked, with the outside lines
// that follow them, and whether another round would change them.
class PlanChecker : public LineConsumer {
 public:
  static constexpr size_t None = SIZE_MAX;

  PlanChecker(Encoding encoding, const std::vector<TablePlan>& tables, const std::vector<uint8_t>& marked,
              std::vector<TableCheck>& results)
      : encoding_(encoding), tables_(tables), marked_(marked), results_(results) {}

  void line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded, const uint8_t* after,
            size_t afterSize, uint64_t drop) override {
    if (role != LineRole::Table || table != current_) closeTable();
    if (table == None || !marked_[table] || results_[table].failed) return;
    LinePair pair{before.body, &decoded, after, nullptr, before.number, afterSize, drop};
    if (role == LineRole::Table) {
      if (current_ != table) {
        // The next round analyses a table's pages as one.
        if (tables_[table].continues && table > 0 && lastClosed_ == table - 1 && !results_[table - 1].failed) {
          next_.continueWith();
        } else {
          next_.reset();
        }
        current_ = table;
        checker_.reset();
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
      next_.addLine(after_, checker_.layoutAfter());
      return;
    }
    decodeAfter(pair);
    const TablePlan& t = tables_[table];
    if (checkOutsideLine(pair_, pair, t.extentBefore, t.extentAfter)) fail(table);
  }

  void end(LineReader&) override { closeTable(); }

 private:
  const DecodedLine& decodeAfter(LinePair& pair) {
    after_.decode(pair.afterBody, pair.afterSize, encoding_, pair.number == 1);
    pair.after = &after_;
    return after_;
  }

  void fail(size_t table) {
    results_[table].failed = true;
    if (table == current_) current_ = None;
  }

  void closeTable() {
    if (current_ == None) return;
    TableCheck& r = results_[current_];
    const TablePlan& t = tables_[current_];
    Extent after = checker_.extentAfter();
    if (checker_.finish(0) || after.left != t.extentAfter.left || after.right != t.extentAfter.right) r.failed = true;
    r.widthAfter = checker_.widthAfter();
    // A table's pages are settled or not together, as the last of them finds.
    if (current_ + 1 >= tables_.size() || !tables_[current_ + 1].continues) {
      TableOptions again;
      next_.finish(again);
      r.settled = again.floorRemoved.empty() && !again.goalChanges;
    }
    lastClosed_ = current_;
    current_ = None;
  }

  Encoding encoding_;
  const std::vector<TablePlan>& tables_;
  const std::vector<uint8_t>& marked_;
  std::vector<TableCheck>& results_;
  size_t current_ = None;
  size_t lastClosed_ = None;
  TableChecker checker_;
  RepeatAwareAnalyzer next_;
  LinePairChecker pair_;
  DecodedLine after_;
};
// The pages of a table check out together: one that fails fails them all,
// and each is as wide as the widest.
void joinPages(const std::vector<TablePlan>& plans, std::vector<TableCheck>& results);

// Checks the marked tables' results under `trial`, in one reading.
std::vector<TableCheck> checkPlan(ByteSource& report, Encoding encoding, const std::vector<TablePlan>& plans,
                                  const std::vector<uint8_t>& marked);

}  // namespace narrowtab
