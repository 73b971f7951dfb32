#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "layout/table_plan.h"

namespace narrowtab {

// One plan a page of every table of a round, in the tables' order, with
// each page's first line. The pages of a table printed over pages share
// their plan: each different plan is held once, and a page holds its
// plan's number and the low word of its first line, 8 bytes however large
// the plan; a page whose plan differs from every plan near it adds one.
class PagePlans {
 public:
  PagePlans() = default;
  // For tests: plans whose first lines are 0 (each takes the next candidate).
  PagePlans(std::initializer_list<TablePlan> plans);

  size_t size() const { return page_.size(); }
  bool empty() const { return page_.empty(); }
  void reserve(size_t n);

  // The plan of the page, but for its first line: that is firstLine(i).
  const TablePlan& operator[](size_t i) const { return plans_[page_[i].plan]; }
  // 1 for the report's first line; 0 takes the next candidate, whatever its line.
  uint64_t firstLine(size_t i) const;

  // How many plans are held for all the pages.
  size_t heldPlans() const { return plans_.size(); }

  void push_back(uint64_t firstLine, const TablePlan& plan);
  void set(size_t i, const TablePlan& plan);

 private:
  struct Page {
    uint32_t plan;
    uint32_t lowLine;
  };
  uint32_t numberOf(const TablePlan& plan, size_t near) const;
  uint32_t add(const TablePlan& plan);

  std::vector<TablePlan> plans_;
  std::vector<Page> page_;
  // Where the high word of the pages' first lines changes: (page, word).
  std::vector<std::pair<size_t, uint32_t>> highLines_;
};

bool samePlan(const TablePlan& a, const TablePlan& b);

inline bool anyChanges(const PagePlans& plans) {
  for (size_t i = 0; i < plans.size(); ++i) {
    if (plans[i].mode != TableMode::AsIs) return true;
  }
  return false;
}

}  // namespace narrowtab
