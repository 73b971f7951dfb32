#include "layout/page_plans.h"

#include <algorithm>

namespace narrowtab {

bool samePlan(const TablePlan& a, const TablePlan& b) { return a.continues == b.continues && narrowsAs(a, b); }

PagePlans::PagePlans(std::initializer_list<TablePlan> plans) {
  for (const TablePlan& p : plans) push_back(0, p);
}

void PagePlans::reserve(size_t n) { page_.reserve(n); }

uint64_t PagePlans::firstLine(size_t i) const {
  const auto after = std::upper_bound(highLines_.begin(), highLines_.end(), i,
                                      [](size_t page, const std::pair<size_t, uint32_t>& h) { return page < h.first; });
  const uint64_t high = after == highLines_.begin() ? 0 : std::prev(after)->second;
  return high << 32 | page_[i].lowLine;
}

// A plan's number among those of the pages about `near`, else of the plan
// last added: a table's pages are planned one after the other.
uint32_t PagePlans::numberOf(const TablePlan& plan, size_t near) const {
  const size_t from = near == 0 ? 0 : near - 1;
  for (size_t i = from; i < page_.size() && i <= near + 1; ++i) {
    if (samePlan(plans_[page_[i].plan], plan)) return page_[i].plan;
  }
  if (!plans_.empty() && samePlan(plans_.back(), plan)) return static_cast<uint32_t>(plans_.size() - 1);
  return UINT32_MAX;
}

uint32_t PagePlans::add(const TablePlan& plan) {
  plans_.push_back(plan);
  return static_cast<uint32_t>(plans_.size() - 1);
}

void PagePlans::push_back(uint64_t firstLine, const TablePlan& plan) {
  uint32_t number = numberOf(plan, page_.size());
  if (number == UINT32_MAX) number = add(plan);
  const auto high = static_cast<uint32_t>(firstLine >> 32);
  const uint32_t current = highLines_.empty() ? 0 : highLines_.back().second;
  if (high != current) highLines_.emplace_back(page_.size(), high);
  page_.push_back({number, static_cast<uint32_t>(firstLine)});
}

void PagePlans::set(size_t i, const TablePlan& plan) {
  uint32_t number = numberOf(plan, i);
  if (number == UINT32_MAX) {
    // Plans no page takes any more are let go before the held ones
    // outnumber the pages.
    if (plans_.size() > 2 * page_.size() + 16) {
      std::vector<uint32_t> renumbered(plans_.size(), UINT32_MAX);
      std::vector<TablePlan> kept;
      for (Page& p : page_) {
        if (renumbered[p.plan] == UINT32_MAX) {
          renumbered[p.plan] = static_cast<uint32_t>(kept.size());
          kept.push_back(plans_[p.plan]);
        }
        p.plan = renumbered[p.plan];
      }
      plans_ = std::move(kept);
    }
    number = add(plan);
  }
  page_[i].plan = number;
}

}  // namespace narrowtab
