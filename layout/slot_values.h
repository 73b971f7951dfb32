#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace narrowtab {

// Values kept beside a memo by its slots, made only for the slots that are
// given one: a memo of thousands of slots costs a short report a table of
// numbers, not thousands of values made and unmade. A value, once made,
// stays where it is while others are made (references to it hold).
template <typename T>
class SlotValues {
 public:
  explicit SlotValues(size_t slots) : slots_(slots) {}
  size_t slots() const { return slots_; }
  // Whether `slot` has been given a value.
  bool has(size_t slot) const { return slot < at_.size() && at_[slot] != 0; }
  // The value of `slot`, made with T's defaults the first time.
  T& take(size_t slot) {
    if (at_.empty()) at_.assign(slots_, 0);
    uint32_t& at = at_[slot];
    if (at == 0) {
      values_.emplace_back();
      at = static_cast<uint32_t>(values_.size());
    }
    return values_[at - 1];
  }
  // The value of a slot that has one.
  T& operator[](size_t slot) { return values_[at_[slot] - 1]; }
  const T& operator[](size_t slot) const { return values_[at_[slot] - 1]; }

 private:
  size_t slots_;
  std::vector<uint32_t> at_;  // by slot: 0, or the value's place + 1
  std::deque<T> values_;
};

}  // namespace narrowtab
