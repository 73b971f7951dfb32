#include "layout/check_plan.h"

#include <algorithm>

namespace narrowtab {

void joinPages(const std::vector<TablePlan>& plans, std::vector<TableCheck>& results) {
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
std::vector<TableCheck> checkPlan(ByteSource& report, Encoding encoding, const std::vector<TablePlan>& plans,
                                  const std::vector<uint8_t>& marked) {
  std::vector<TableCheck> results(plans.size());
  PlanChecker checker(encoding, plans, marked, results);
  walkReport(report, encoding, plans, checker);
  joinPages(plans, results);
  return results;
}

}  // namespace narrowtab
