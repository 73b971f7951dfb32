#include "layout/filler_through.h"

#include <gtest/gtest.h>

#include <vector>

namespace narrowtab {
namespace {

TableThrough page(std::vector<uint8_t> removable, bool changed = false) {
  TableThrough t;
  t.left = 0;
  t.widthBefore = t.widthAfter = static_cast<uint32_t>(removable.size());
  t.changed = changed;
  t.removable = std::move(removable);
  return t;
}

// Property 3 over pages: a column of filler that could go fails the table
// only where it runs through every page; with a width, a table within it
// must not have been narrowed at all.
TEST(FinishPages, AColumnOfFillerFailsOnlyThroughEveryPage) {
  struct Case {
    const char* what;
    std::vector<TableThrough> pages;
    uint32_t width;
    int property;
  };
  TableThrough tab = page({0, 1, 1, 0});
  tab.hasTab = true;
  TableThrough narrowed = page({0, 1, 1, 0});
  narrowed.widthAfter = 3;
  const Case cases[] = {
      {"no filler through", {page({0, 0, 0, 0})}, 0, 0},
      {"filler through one page", {page({0, 1, 0, 0})}, 0, 3},
      {"through one page, not the other", {page({0, 1, 0, 0}), page({0, 0, 1, 0})}, 0, 0},
      {"through both pages", {page({0, 0, 1, 0}), page({0, 1, 1, 0})}, 0, 3},
      {"the leftmost vertical's column is no filler", {page({1, 0, 0, 0})}, 0, 0},
      {"a page of tabs decides nothing", {page({0, 1, 1, 0}), tab}, 0, 0},
      {"a page that was narrowed", {narrowed}, 0, 0},
      {"within the width, left as it is", {page({0, 1, 1, 0})}, 4, 0},
      {"within the width, narrowed", {page({0, 0, 0, 0}), page({0, 0, 0, 0}, true)}, 4, 3},
      {"wider than the width", {page({0, 1, 0, 0})}, 3, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(finishPages(c.pages, 1, c.width).property, c.property) << c.what;
}

}  // namespace
}  // namespace narrowtab
