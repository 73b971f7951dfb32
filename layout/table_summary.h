#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "layout/page_store.h"

namespace narrowtab {

// One table of the report, first and last. A table of more than 2^32 - 1
// lines counts that many, and a tab past them is told at its last.
struct TableSummary {
  uint64_t firstLine = 0;  // 1 for the report's first line
  uint32_t lineCount = 0;
  uint32_t widthBefore = 0;  // display columns of its widest line, to its last glyph that is not blank
  uint32_t widthAfter = 0;
  uint32_t tabAt = 0;  // 1 + its first line holding a tab less its first line, 0 for none

  // Its first line holding a tab, 0 for none: the table is then left as it is.
  uint64_t tabLine() const { return tabAt == 0 ? 0 : firstLine + tabAt - 1; }
};

struct SameTableShape {
  bool operator()(const TableSummary& a, const TableSummary& b) const {
    return a.lineCount == b.lineCount && a.widthBefore == b.widthBefore && a.widthAfter == b.widthAfter &&
           a.tabAt == b.tabAt;
  }
};

// The summary of every page of every table, in the report's order: the
// pages of a table of as many lines each share one (PageStore).
class PageSummaries {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TableSummary;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TableSummary;
    Iterator(const PageSummaries& s, size_t i) : s_(&s), i_(i) {}
    TableSummary operator*() const { return (*s_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return i_ == o.i_; }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    const PageSummaries* s_;
    size_t i_;
  };

  size_t size() const { return store_.size(); }
  bool empty() const { return store_.empty(); }
  size_t held() const { return store_.held(); }
  size_t pagesHeldApart() const { return store_.pagesHeldApart(); }

  TableSummary operator[](size_t i) const {
    TableSummary t = store_.value(i);
    t.firstLine = store_.firstLine(i);
    return t;
  }
  TableSummary at(size_t i) const {
    if (i >= size()) throw std::out_of_range("PageSummaries::at");
    return (*this)[i];
  }
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, size()}; }

  void push_back(const TableSummary& t) { store_.push_back(t.firstLine, t); }
  void pop_back() { store_.pop_back(); }
  // All but its first line, which stays.
  void set(size_t i, const TableSummary& t) { store_.set(i, t); }
  void setWidthAfter(size_t i, uint32_t width) {
    TableSummary t = store_.value(i);
    t.widthAfter = width;
    store_.set(i, t);
  }

 private:
  PageStore<TableSummary, SameTableShape> store_;
};

}  // namespace narrowtab
