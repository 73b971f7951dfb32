#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "layout/page_store.h"
#include "layout/table_plan.h"

namespace narrowtab {

// The plans may share a number: they narrow alike and both continue the
// page before or neither does.
bool samePlan(const TablePlan& a, const TablePlan& b);

struct SamePlan {
  bool operator()(const TablePlan& a, const TablePlan& b) const { return samePlan(a, b); }
};

// One plan a page of every table of a round, held once for the pages that
// share it (PageStore).
class PagePlans : public PageStore<TablePlan, SamePlan> {
 public:
  PagePlans() = default;
  // Plans whose first lines are 0: each takes the next candidate.
  PagePlans(std::initializer_list<TablePlan> plans);

  // The plan of the page, but for its first line: that is firstLine(i).
  const TablePlan& operator[](size_t i) const { return value(i); }
};

inline bool anyChanges(const PagePlans& plans) {
  for (size_t i = 0; i < plans.size(); ++i) {
    if (plans[i].mode != TableMode::AsIs) return true;
  }
  return false;
}

}  // namespace narrowtab
