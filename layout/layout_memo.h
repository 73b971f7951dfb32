#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/char_class.h"

namespace narrowtab {

// Remembers a value for the layouts of lines (the class of every column of
// a line of one-column glyphs), each in a context the caller numbers. Its
// memory is bounded: it holds at most Slots layouts of at most MaxColumns
// columns, and forgets one when another takes its place, so a lookup can
// miss a layout given before; a hit is always exact.
class LayoutMemo {
 public:
  static constexpr size_t Slots = 1024;
  static constexpr size_t MaxColumns = 512;

  // Forgets everything.
  void clear() { ++generation_; }
  // The value remembered for these classes in this context, or null.
  const uint32_t* find(uint32_t context, const std::vector<CharClass>& classes);
  // Remembers a value; layouts wider than MaxColumns are not kept. Returns
  // the slot it takes (below Slots), or Slots when it was not kept: a
  // caller may keep more of its own by slot, where the value is the slot.
  size_t remember(uint32_t context, const std::vector<CharClass>& classes, uint32_t value);
  // The slot of a layout for remember, before it is remembered.
  static size_t slotOf(uint32_t context, const std::vector<CharClass>& classes) {
    return hashOf(context, classes) % Slots;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    uint64_t generation = 0;
    uint32_t context = 0;
    uint32_t value = 0;
    std::vector<CharClass> classes;
  };
  static uint64_t hashOf(uint32_t context, const std::vector<CharClass>& classes);

  std::vector<Slot> slots_;
  uint64_t generation_ = 1;
};

}  // namespace narrowtab
