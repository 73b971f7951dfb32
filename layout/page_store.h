#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace narrowtab {

// A value a page of every table, in the tables' order, with each page's
// first line. The pages of a table printed over pages mostly have the same
// value: each different value is held once, and a page holds its value's
// number and the low word of its first line, 8 bytes however large the
// value; a page whose value differs from every value near it adds one.
// `Same` tells two values that may share a number.
template <class T, class Same>
class PageStore {
 public:
  size_t size() const { return page_.size(); }
  bool empty() const { return page_.empty(); }
  void reserve(size_t n) { page_.reserve(n); }
  // How many values are held for all the pages.
  size_t held() const { return values_.size(); }

  const T& value(size_t i) const { return values_[page_[i].value]; }
  // 1 for the report's first line; 0 where the page was given none.
  uint64_t firstLine(size_t i) const {
    const auto after =
        std::upper_bound(highLines_.begin(), highLines_.end(), i,
                         [](size_t page, const std::pair<size_t, uint32_t>& h) { return page < h.first; });
    const uint64_t high = after == highLines_.begin() ? 0 : std::prev(after)->second;
    return high << 32 | page_[i].lowLine;
  }

  void push_back(uint64_t firstLine, const T& v) {
    uint32_t number = numberOf(v, page_.size());
    if (number == None) number = add(v);
    const auto high = static_cast<uint32_t>(firstLine >> 32);
    const uint32_t current = highLines_.empty() ? 0 : highLines_.back().second;
    if (high != current) highLines_.emplace_back(page_.size(), high);
    page_.push_back({number, static_cast<uint32_t>(firstLine)});
  }

  void pop_back() {
    page_.pop_back();
    if (!highLines_.empty() && highLines_.back().first == page_.size()) highLines_.pop_back();
  }

  void set(size_t i, const T& v) {
    if (Same()(values_[page_[i].value], v)) return;
    uint32_t number = numberOf(v, i);
    if (number == None) {
      if (values_.size() > 2 * page_.size() + 16) letGo();
      number = add(v);
    }
    page_[i].value = number;
  }

 private:
  static constexpr uint32_t None = UINT32_MAX;
  struct Page {
    uint32_t value;
    uint32_t lowLine;
  };

  // A value's number among those of the pages about `near`, else of the
  // value last added: a table's pages are made one after the other.
  uint32_t numberOf(const T& v, size_t near) const {
    const size_t from = near == 0 ? 0 : near - 1;
    for (size_t i = from; i < page_.size() && i <= near + 1; ++i) {
      if (Same()(values_[page_[i].value], v)) return page_[i].value;
    }
    if (!values_.empty() && Same()(values_.back(), v)) return static_cast<uint32_t>(values_.size() - 1);
    return None;
  }

  uint32_t add(const T& v) {
    values_.push_back(v);
    return static_cast<uint32_t>(values_.size() - 1);
  }

  // Lets go the values no page takes any more.
  void letGo() {
    std::vector<uint32_t> renumbered(values_.size(), None);
    std::vector<T> kept;
    for (Page& p : page_) {
      if (renumbered[p.value] == None) {
        renumbered[p.value] = static_cast<uint32_t>(kept.size());
        kept.push_back(values_[p.value]);
      }
      p.value = renumbered[p.value];
    }
    values_ = std::move(kept);
  }

  std::vector<T> values_;
  std::vector<Page> page_;
  // Where the high word of the pages' first lines changes: (page, word).
  std::vector<std::pair<size_t, uint32_t>> highLines_;
};

}  // namespace narrowtab
