#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace narrowtab {

// A value a page of every table, in the tables' order, with each page's
// first line. The pages of a table printed over pages mostly have the same
// value and come at the same distance: each different value is held once,
// and the pages are held in blocks of BlockPages, a block of pages that
// share their value, one after the other at one distance, in a few bytes
// for all of them; any other block holds 12 bytes a page. `Same` tells two
// values that may share a number. Every step takes a time bounded by the
// block, but for letting go of values no page takes any more, which comes
// after as many steps as there are pages.
template <class T, class Same>
class PageStore {
 public:
  static constexpr size_t BlockPages = 256;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // How many values are held for all the pages.
  size_t held() const { return values_.size(); }
  // How many pages are held one by one, 12 bytes each.
  size_t pagesHeldApart() const {
    size_t n = 0;
    for (const Block& b : blocks_) n += b.uniform() ? 0 : b.count;
    return n;
  }

  const T& value(size_t i) const {
    const Block& b = blocks_[i / BlockPages];
    return values_[b.uniform() ? b.value : b.values[i % BlockPages]];
  }
  // 1 for the report's first line; 0 where the page was given none.
  uint64_t firstLine(size_t i) const {
    const Block& b = blocks_[i / BlockPages];
    const size_t k = i % BlockPages;
    return b.uniform() ? b.first + k * b.stride : b.lines[k];
  }

  void push_back(uint64_t firstLine, const T& v) {
    uint32_t number = numberOf(v, size_);
    if (number == None) number = add(v);
    if (blocks_.empty() || blocks_.back().count == BlockPages) {
      if (!blocks_.empty()) tryUniform(blocks_.back());
      blocks_.emplace_back();
    }
    Block& b = blocks_.back();
    ++size_;
    if (b.count == 0) {
      b.first = firstLine;
      b.value = number;
      b.count = 1;
      return;
    }
    if (b.uniform() && number == b.value && (b.count == 1 || firstLine == b.first + b.count * b.stride)) {
      if (b.count == 1) b.stride = firstLine - b.first;  // modulo 2^64, as firstLine() takes it
      ++b.count;
      return;
    }
    flatten(b);
    b.lines.push_back(firstLine);
    b.values.push_back(number);
    ++b.count;
  }

  void pop_back() {
    Block& b = blocks_.back();
    if (!b.uniform()) {
      b.lines.pop_back();
      b.values.pop_back();
    }
    --size_;
    if (--b.count == 0) blocks_.pop_back();
  }

  void set(size_t i, const T& v) {
    if (Same()(value(i), v)) return;
    uint32_t number = numberOf(v, i);
    if (number == None) {
      if (values_.size() > 2 * size_ + 16) letGo();
      number = add(v);
    }
    Block& b = blocks_[i / BlockPages];
    flatten(b);
    b.values[i % BlockPages] = number;
    if (i % BlockPages + 1 == b.count) tryUniform(b);  // a block's pages are mostly set in turn
  }

 private:
  static constexpr uint32_t None = UINT32_MAX;

  struct Block {
    // While uniform (`lines` empty): page k of the block has `value` and
    // first line `first + k * stride`.
    uint64_t first = 0;
    uint64_t stride = 0;
    uint32_t value = 0;
    uint32_t count = 0;
    std::vector<uint64_t> lines;
    std::vector<uint32_t> values;

    bool uniform() const { return lines.empty(); }
  };

  void flatten(Block& b) const {
    if (!b.uniform()) return;
    b.lines.reserve(BlockPages);
    b.values.reserve(BlockPages);
    for (uint32_t k = 0; k < b.count; ++k) {
      b.lines.push_back(b.first + k * b.stride);
      b.values.push_back(b.value);
    }
  }

  static void tryUniform(Block& b) {
    if (b.uniform() || b.count == 0) return;
    const uint64_t stride = b.count > 1 ? b.lines[1] - b.lines[0] : 0;
    for (uint32_t k = 1; k < b.count; ++k) {
      if (b.values[k] != b.values[0] || b.lines[k] - b.lines[k - 1] != stride) return;
    }
    b.first = b.lines[0];
    b.stride = stride;
    b.value = b.values[0];
    std::vector<uint64_t>().swap(b.lines);
    std::vector<uint32_t>().swap(b.values);
  }

  // A value's number among those of the pages about `near`, else of the
  // value last added: a table's pages are made one after the other.
  uint32_t numberOf(const T& v, size_t near) const {
    const size_t from = near == 0 ? 0 : near - 1;
    for (size_t i = from; i < size_ && i <= near + 1; ++i) {
      if (Same()(value(i), v)) return numberAt(i);
    }
    if (!values_.empty() && Same()(values_.back(), v)) return static_cast<uint32_t>(values_.size() - 1);
    return None;
  }

  uint32_t numberAt(size_t i) const {
    const Block& b = blocks_[i / BlockPages];
    return b.uniform() ? b.value : b.values[i % BlockPages];
  }

  uint32_t add(const T& v) {
    values_.push_back(v);
    return static_cast<uint32_t>(values_.size() - 1);
  }

  // Lets go the values no page takes any more.
  void letGo() {
    std::vector<uint32_t> renumbered(values_.size(), None);
    std::vector<T> kept;
    auto keep = [&](uint32_t& number) {
      if (renumbered[number] == None) {
        renumbered[number] = static_cast<uint32_t>(kept.size());
        kept.push_back(values_[number]);
      }
      number = renumbered[number];
    };
    for (Block& b : blocks_) {
      if (b.uniform()) {
        keep(b.value);
      } else {
        for (uint32_t& number : b.values) keep(number);
      }
    }
    values_ = std::move(kept);
  }

  std::vector<T> values_;
  std::vector<Block> blocks_;
  size_t size_ = 0;
};

}  // namespace narrowtab
