/*
 * Decides when two plans may share one held value, and fills a PagePlans from a list.
 */
#include "layout/page_plans.h"

namespace narrowtab {

bool samePlan(const TablePlan& a, const TablePlan& b) {
  return a.continues == b.continues && a.floorWidth == b.floorWidth && narrowsAs(a, b);
}

PagePlans::PagePlans(std::initializer_list<TablePlan> plans) {
  for (const TablePlan& p : plans) push_back(0, p);
}

}  // namespace narrowtab
