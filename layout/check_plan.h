#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/page_plans.h"
#include "layout/property_checker.h"
#include "layout/repeat_analysis.h"
#include "layout/report_walk.h"
#include "layout/table_plan.h"
#include "streams/byte_stream.h"
#include "text/decoded_line.h"

namespace narrowtab {

// What checking a table's planned result found.
// One a page of every table: 4 bytes. No table the checker takes is near
// 2^30 columns wide (its lines are at most DecodedLine::MaxDecodedBytes).
struct TableCheck {
  uint32_t widthAfter : 30 = 0;
  uint32_t failed : 1 = 0;
  uint32_t settled : 1 = 1;  // another round would leave the result as it is
};

// Checks the planned result of the tables marked, with the outside lines
// that follow them, and whether another round would change them.
class PlanChecker : public LineConsumer {
 public:
  static constexpr size_t None = SIZE_MAX;

  PlanChecker(Encoding encoding, const PagePlans& tables, const std::vector<uint8_t>& marked,
              std::vector<TableCheck>& results, uint8_t padding = 0)
      : encoding_(encoding),
        tables_(tables),
        marked_(marked),
        results_(results),
        checker_(true, padding),
        next_(padding),
        pair_(padding) {}

  void line(LineRole role, size_t table, const LineView& before, const DecodedLine& decoded, const uint8_t* after,
            size_t afterSize, uint64_t drop) override;
  void end(LineReader&) override { closeTable(); }

 private:
  const DecodedLine& decodeAfter(LinePair& pair);
  void fail(size_t table);
  void closeTable();

  Encoding encoding_;
  const PagePlans& tables_;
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
void joinPages(const PagePlans& plans, std::vector<TableCheck>& results);

// Checks the marked tables' results under `trial`, in one reading.
std::vector<TableCheck> checkPlan(ByteSource& report, Encoding encoding, const PagePlans& plans,
                                  const std::vector<uint8_t>& marked, uint8_t padding = 0);

}  // namespace narrowtab
