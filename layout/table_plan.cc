/*
 * Picks which of a table's ready-made cuts a page takes, sharing them rather than copying.
 */
#include "layout/table_plan.h"

namespace narrowtab {

TablePlan planFor(const TableOptions& o, TableMode mode, bool continues) {
  TablePlan p;
  p.continues = continues;
  p.padding = o.padding;
  p.floorWidth = o.floorWidth;
  p.extentBefore = p.extentAfter = o.extentBefore;
  if (mode == TableMode::Goal && o.goalChanges) {
    p.mode = mode;
    p.taken = o.goal;
    p.extentAfter = o.goalExtent;
  } else if (mode != TableMode::AsIs && !o.floorRemoved().empty()) {
    // Goal mode lands here too when its goal changes nothing, so p.mode can differ from `mode`.
    p.mode = TableMode::Floor;
    p.taken = o.floor;
    p.extentAfter = o.floorExtent;
  }
  return p;
}

}  // namespace narrowtab
