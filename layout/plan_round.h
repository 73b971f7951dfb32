#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "layout/analyze_report.h"
#include "layout/page_plans.h"
#include "layout/table_plan.h"

namespace narrowtab {

// One round of a plan: what a reading of the report found, each table's
// plan, its width after and whether another round would leave it.
struct Round {
  Analysis analysis;
  PagePlans plans;
  std::vector<uint32_t> widthAfter;
  std::vector<uint8_t> settled;  // per table: another round would leave its result as it is
  bool changes = false;
};

inline bool allSettled(const Round& r) {
  return std::all_of(r.settled.begin(), r.settled.end(), [](uint8_t s) { return s != 0; });
}

}  // namespace narrowtab
