#pragma once

#include <cstdint>
#include <vector>

#include "layout/analyze_report.h"
#include "layout/page_plans.h"
#include "layout/table_plan.h"

namespace narrowtab {

// A table that stands at the right margin of the next table, or else of
// the one before, its right edge flush with that table's (within a column)
// and its left edge right of that table's (the box of codes a form puts
// beside its heading, a box of totals under the rows), moves left with that
// edge as a whole: each of its lines also loses as many of the blank columns
// that every one of them begins with as it takes for its right edge to stay
// as far from the other table's as it was, as far as those columns go. A
// table left as it is moves so too (by a floor that takes nothing else); one
// with a tab, a table `held` (when given), a page of a table of several and
// one beside a table left as it is do not. Returns whether some table's
// shift changed; each such table is marked in `marked` (when given), to be
// checked.
bool followRightEdges(PagePlans& plans, const Analysis& analysis, std::vector<uint8_t>* marked,
                      const std::vector<uint8_t>* held = nullptr);

}  // namespace narrowtab
