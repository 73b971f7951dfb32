#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/decoded_line.h"

namespace narrowtab {

// Remembers a value for the layouts of lines of one-column glyphs (the
// class of every column, DecodedLine::classes), of one line or of a pair of
// lines, each in a context the caller numbers. Its memory is bounded: it
// holds at most Slots layouts of at most MaxColumns columns each, and
// forgets one when another takes its place, so a lookup can miss a layout
// given before; a hit is always exact.
class LayoutMemo {
 public:
  static constexpr size_t Slots = 1024;
  static constexpr size_t MaxColumns = 512;

  // Whether a line's layout can be remembered: one-column glyphs, not too
  // many of them.
  static bool fits(const DecodedLine& line) {
    return line.singleColumns() && line.classes().size() <= MaxColumns;
  }
  // Forgets everything.
  void clear() { ++generation_; }
  // The value remembered for the layout of `line` (and `second`) in this
  // context, or null. The lines must fit.
  const uint32_t* find(uint32_t context, const DecodedLine& line, const DecodedLine* second = nullptr) const;
  // Remembers a value and returns the slot it takes (below Slots): a caller
  // may keep more of its own by slot, where the value is the slot.
  size_t remember(uint32_t context, const DecodedLine& line, const DecodedLine* second, uint32_t value);
  // The slot a layout takes, before it is remembered.
  static size_t slotOf(uint32_t context, const DecodedLine& line, const DecodedLine* second = nullptr) {
    return hashOf(context, line, second) % Slots;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    uint64_t generation = 0;
    uint32_t context = 0;
    uint32_t value = 0;
    bool pair = false;
    std::vector<CharClass> first, second;
  };
  static uint64_t hashOf(uint32_t context, const DecodedLine& line, const DecodedLine* second);

  std::vector<Slot> slots_;
  uint64_t generation_ = 1;
};

}  // namespace narrowtab
