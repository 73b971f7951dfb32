#include "layout/table_plan.h"

namespace narrowtab {

TablePlan planFor(const TableOptions& o, TableMode mode) {
  TablePlan p;
  p.firstLine = o.firstLine;
  p.continues = o.continues;
  p.padding = o.padding;
  p.extentBefore = p.extentAfter = o.extentBefore;
  if (mode == TableMode::Goal && o.goalChanges) {
    p.mode = mode;
    p.cuts = o.goalCuts;
    p.removed = o.goalOutside;
    p.extentAfter = o.goalExtent;
  } else if (mode != TableMode::AsIs && !o.floorRemoved.empty()) {
    p.mode = TableMode::Floor;
    p.removed = o.floorRemoved;
    p.extentAfter = o.floorExtent;
  }
  return p;
}

}  // namespace narrowtab
