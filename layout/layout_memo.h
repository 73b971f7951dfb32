#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "layout/slot_values.h"
#include "text/decoded_line.h"

namespace narrowtab {

// Remembers a value for the layouts of lines of one-column glyphs (the
// class of every column, DecodedLine::classes), each in a context the caller
// numbers. Its memory is bounded: it
// holds at most slots() layouts of at most MaxColumns columns each (a
// layout in its words, DecodedLine::layoutWords, a quarter of a byte a
// column), and forgets one when another takes its place, so a lookup can
// miss a layout given before; a hit is always exact.
//
// A layout may take any of the Ways slots of its set, and takes the one
// found least recently, so that a few layouts that fall in one set do not
// keep pushing each other out.
//
// The memo's stamps are the one rule by which a decision its users keep
// beside it stays good: each remembering gets a stamp never given before,
// and a decision made from remembered slots holds while the memo still
// holds their stamps (none of them taken over, nothing forgotten since).
class LayoutMemo {
 public:
  struct Stamp {
    uint64_t number = 0;  // never 0 once given, never given twice
    uint32_t slot = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  struct Held {
    uint32_t value = 0;
    Stamp stamp;
  };
  static constexpr size_t DefaultSlots = 1024;
  static constexpr size_t Ways = 4;
  static constexpr size_t MaxColumns = 512;

  // How many layouts it holds at most: `slots`, Ways times a power of
  // two, else the largest such below it.
  explicit LayoutMemo(size_t slots = DefaultSlots)
      : sets_(std::bit_floor(std::max(slots / Ways, size_t{1}))), slots_(sets_ * Ways) {}
  size_t slots() const { return sets_ * Ways; }

  // Whether a line's layout can be remembered: one-column glyphs, not too
  // many of them.
  static bool fits(const DecodedLine& line) { return line.singleColumns() && line.classes().size() <= MaxColumns; }
  // Forgets everything.
  void clear() { forgotAt_ = ++stamps_; }
  // What is remembered for the layout of `line` in this context, or null.
  // The line must fit.
  const Held* find(uint32_t context, const DecodedLine& line);
  // Whether the slot of a stamp still holds what it held when stamped.
  bool holds(const Stamp& s) const {
    return s.number > forgotAt_ && slots_.has(s.slot) && slots_[s.slot].held.stamp.number == s.number;
  }
  // The slot (below slots()) the layout takes when remembered next, the memo
  // left as it is till then: a caller may keep more of its own by slot.
  size_t slotFor(uint32_t context, const DecodedLine& line) const;
  // Remembers a value in the slot slotFor gives, under a new stamp.
  Stamp remember(uint32_t context, const DecodedLine& line, uint32_t value);
  // The set of a layout in a memo of `slots`: the slots Ways * set to
  // Ways * set + Ways - 1.
  static size_t setOf(uint32_t context, const DecodedLine& line, size_t slots = DefaultSlots) {
    return hashOf(context, line) & (std::bit_floor(std::max(slots / Ways, size_t{1})) - 1);
  }

 private:
  struct Slot {
    Held held;
    uint64_t lastFound = 0;  // the lookup that last found or made it
    uint32_t context = 0;
    uint32_t columns = 0;
    std::vector<uint64_t> words;
  };
  bool live(const Slot& s) const { return s.held.stamp.number > forgotAt_; }
  static uint64_t hashOf(uint32_t context, const DecodedLine& line);
  // The slot holding the layout, or slots().
  size_t locate(uint64_t hash, uint32_t context, const DecodedLine& line) const;
  size_t place(uint64_t hash, uint32_t context, const DecodedLine& line) const;

  size_t sets_;  // a power of two
  SlotValues<Slot> slots_;
  // By slot, a set's side by side; none before the first remembering, and
  // a set's unset till it takes its first.
  std::unique_ptr<uint64_t[]> hashes_;
  uint64_t stamps_ = 0;    // the last given
  uint64_t forgotAt_ = 0;  // no slot stamped at or before it holds anything
  uint64_t lookups_ = 0;
};

}  // namespace narrowtab
