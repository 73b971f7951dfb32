#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace narrowtab {

// Values kept beside a memo by its slots, made only for the slots that are
// given one: a memo of thousands of slots costs a short report the room of
// its values unmade and a bit a slot, not thousands of values made, set and
// unmade. A value stays where it is while others are made (references to it
// hold), and is reached as directly as in an array.
template <typename T>
class SlotValues {
 public:
  explicit SlotValues(size_t slots) : slots_(slots), made_((slots + 63) / 64, 0) {}
  SlotValues(const SlotValues&) = delete;
  SlotValues& operator=(const SlotValues&) = delete;
  SlotValues(SlotValues&& o) noexcept
      : slots_(o.slots_), values_(std::exchange(o.values_, nullptr)), made_(std::move(o.made_)), count_(o.count_) {
    o.made_.assign(made_.size(), 0);
    o.count_ = 0;
  }
  SlotValues& operator=(SlotValues&& o) noexcept {
    if (this != &o) {
      release();
      slots_ = o.slots_;
      values_ = std::exchange(o.values_, nullptr);
      made_ = std::move(o.made_);
      count_ = std::exchange(o.count_, 0);
      o.made_.assign(made_.size(), 0);
    }
    return *this;
  }
  ~SlotValues() { release(); }

  size_t slots() const { return slots_; }
  // Whether no slot has been given a value.
  bool empty() const { return count_ == 0; }
  // Whether `slot` has been given a value.
  bool has(size_t slot) const { return slot < slots_ && ((made_[slot / 64] >> (slot % 64)) & 1) != 0; }
  // Which of the n slots from `first` have a value, a bit each from bit 0;
  // the n bits lie in one word of 64 slots.
  uint64_t madeOf(size_t first, unsigned n) const {
    return (made_[first / 64] >> (first % 64)) & (n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1);
  }
  // The value of `slot`, made with T's defaults the first time.
  T& take(size_t slot) {
    if (values_ == nullptr) {
      values_ = std::allocator<T>().allocate(slots_);
    }
    if (!has(slot)) {
      ::new (static_cast<void*>(values_ + slot)) T();
      made_[slot / 64] |= uint64_t{1} << (slot % 64);
      ++count_;
    }
    return values_[slot];
  }
  // The value of a slot that has one.
  T& operator[](size_t slot) { return values_[slot]; }
  const T& operator[](size_t slot) const { return values_[slot]; }

 private:
  void release() {
    if (values_ == nullptr) return;
    for (size_t w = 0; w < made_.size(); ++w) {
      for (uint64_t bits = made_[w]; bits != 0; bits &= bits - 1) {
        std::destroy_at(values_ + w * 64 + static_cast<size_t>(std::countr_zero(bits)));
      }
    }
    std::allocator<T>().deallocate(values_, slots_);
    values_ = nullptr;
  }

  size_t slots_;
  T* values_ = nullptr;         // room for slots_, made where made_ says
  std::vector<uint64_t> made_;  // a bit a slot
  size_t count_ = 0;            // values made
};

}  // namespace narrowtab
