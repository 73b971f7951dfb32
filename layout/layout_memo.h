#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/decoded_line.h"

namespace narrowtab {

// Remembers a value for the layouts of lines of one-column glyphs (the
// class of every column, DecodedLine::classes), each in a context the caller
// numbers. Its memory is bounded: it
// holds at most Slots layouts of at most MaxColumns columns each, and
// forgets one when another takes its place, so a lookup can miss a layout
// given before; a hit is always exact.
//
// A layout may take any of the Ways slots of its set, and takes the one
// found least recently, so that a few layouts that fall in one set do not
// keep pushing each other out.
class LayoutMemo {
 public:
  static constexpr size_t Slots = 1024;
  static constexpr size_t Ways = 4;
  static constexpr size_t MaxColumns = 512;

  // Whether a line's layout can be remembered: one-column glyphs, not too
  // many of them.
  static bool fits(const DecodedLine& line) { return line.singleColumns() && line.classes().size() <= MaxColumns; }
  // Forgets everything.
  void clear() { ++generation_; }
  // The value remembered for the layout of `line` in this context, or null.
  // The line must fit.
  const uint32_t* find(uint32_t context, const DecodedLine& line);
  // The slot (below Slots) the layout takes when remembered next, the memo
  // left as it is till then: a caller may keep more of its own by slot,
  // where the value is the slot.
  size_t slotFor(uint32_t context, const DecodedLine& line) const;
  // Remembers a value and returns the slot it takes, the one slotFor gives.
  size_t remember(uint32_t context, const DecodedLine& line, uint32_t value);
  // The set of a layout: the slots Ways * set to Ways * set + Ways - 1.
  static size_t setOf(uint32_t context, const DecodedLine& line) { return hashOf(context, line) % (Slots / Ways); }

 private:
  struct Slot {
    uint64_t generation = 0;
    uint64_t lastFound = 0;  // the lookup that last found or made it
    uint32_t context = 0;
    uint32_t value = 0;
    std::vector<CharClass> classes;
  };
  static uint64_t hashOf(uint32_t context, const DecodedLine& line);
  // The slot holding the layout, or Slots.
  size_t locate(uint64_t hash, uint32_t context, const DecodedLine& line) const;
  size_t place(uint64_t hash, uint32_t context, const DecodedLine& line) const;

  std::vector<Slot> slots_;
  std::vector<uint64_t> hashes_;  // by slot, a set's side by side
  uint64_t generation_ = 1;
  uint64_t lookups_ = 0;
};

}  // namespace narrowtab
