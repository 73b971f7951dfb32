#include "layout/follow_right_edges.h"

#include <algorithm>

namespace narrowtab {

namespace {

// At most this many passes: a table follows its neighbour, which may follow
// its own; a chain of them has tables each further left than the one before.
constexpr int MaxPasses = 8;

// Whether `p` stands at the right margin of its neighbour `ref`: its right
// edge within a column of that one's, its left edge right of it.
bool standsBeside(const TablePlan& p, const TablePlan& ref) {
  const int64_t offset = int64_t{p.extentBefore.right} - ref.extentBefore.right;
  return ref.mode != TableMode::AsIs && offset >= -1 && offset <= 1 && p.extentBefore.left > ref.extentBefore.left;
}

}  // namespace

bool followRightEdges(PagePlans& plans, const Analysis& analysis, std::vector<uint8_t>* marked,
                      const std::vector<uint8_t>* held) {
  bool changed = false;
  const size_t n = std::min(plans.size(), analysis.tables.size());
  for (int pass = 0; pass < MaxPasses; ++pass) {
    bool moved = false;
    for (size_t i = 0; i < n; ++i) {
      TablePlan p = plans[i];
      const TableOptions& o = analysis.of(i);
      const bool paged = p.continues || (i + 1 < n && plans[i + 1].continues);
      const bool movable = !paged && !o.hasTab && !o.spoilt && !(held && i < held->size() && (*held)[i]);
      // The table below it, else the one above.
      const TablePlan* ref = nullptr;
      if (movable && i + 1 < n && standsBeside(p, plans[i + 1])) {
        ref = &plans[i + 1];
      } else if (movable && i > 0 && standsBeside(p, plans[i - 1])) {
        ref = &plans[i - 1];
      }
      uint32_t shift = 0;
      if (ref) {
        const int64_t offset = int64_t{p.extentBefore.right} - ref->extentBefore.right;
        const int64_t right = int64_t{p.extentAfter.right} + p.shift;  // where the cut alone leaves it
        const int64_t wanted = int64_t{ref->extentAfter.right} + offset;
        shift = static_cast<uint32_t>(
            std::clamp<int64_t>(right - wanted, 0, std::min(o.lead, p.extentAfter.left + p.shift)));
      }
      if (shift == p.shift) continue;
      p.extentAfter.left = p.extentAfter.left + p.shift - shift;
      p.extentAfter.right = p.extentAfter.right + p.shift - shift;
      p.shift = shift;
      // A table left as it is moves by a floor of no columns, and is as it
      // is again when it no longer moves.
      if (p.mode == TableMode::AsIs) p.mode = TableMode::Floor;
      if (p.mode == TableMode::Floor && shift == 0 && p.removed().empty()) p.mode = TableMode::AsIs;
      moved = changed = true;
      if (marked && i < marked->size()) (*marked)[i] = 1;
      plans.set(i, p);
    }
    if (!moved) break;
  }
  return changed;
}

}  // namespace narrowtab
