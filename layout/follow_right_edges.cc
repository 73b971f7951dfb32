#include "layout/follow_right_edges.h"

#include <algorithm>

namespace narrowtab {

bool followRightEdges(std::vector<TablePlan>& plans, const Analysis& analysis, std::vector<uint8_t>* marked,
                      const std::vector<uint8_t>* held) {
  bool changed = false;
  const size_t n = std::min(plans.size(), analysis.optionsOf.size());
  // From the last table up, so that a table's own move is known before the
  // one above it follows it.
  for (size_t i = n < 2 ? 0 : n - 1; i-- > 0;) {
    TablePlan& p = plans[i];
    const TablePlan& next = plans[i + 1];
    const TableOptions& o = analysis.of(i);
    uint32_t shift = 0;
    const int64_t offset = int64_t{p.extentBefore.right} - next.extentBefore.right;
    const bool movable = !o.hasTab && !o.spoilt && !(held && i < held->size() && (*held)[i]);
    if (movable && next.mode != TableMode::AsIs && !p.continues && !next.continues && offset >= -1 && offset <= 1 &&
        p.extentBefore.left > next.extentBefore.left) {
      const int64_t right = int64_t{p.extentAfter.right} + p.shift;  // where the cut alone leaves it
      const int64_t wanted = int64_t{next.extentAfter.right} + offset;
      shift =
          static_cast<uint32_t>(std::clamp<int64_t>(right - wanted, 0, std::min(o.lead, p.extentAfter.left + p.shift)));
    }
    if (shift == p.shift) continue;
    p.extentAfter.left = p.extentAfter.left + p.shift - shift;
    p.extentAfter.right = p.extentAfter.right + p.shift - shift;
    p.shift = shift;
    // A table left as it is moves by a floor of no columns, and is as it
    // is again when it no longer moves.
    if (p.mode == TableMode::AsIs) p.mode = TableMode::Floor;
    if (p.mode == TableMode::Floor && shift == 0 && p.removed().empty()) p.mode = TableMode::AsIs;
    changed = true;
    if (marked && i < marked->size()) (*marked)[i] = 1;
  }
  return changed;
}

}  // namespace narrowtab
