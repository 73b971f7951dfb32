#include "layout/layout_memo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace narrowtab {
namespace {

constexpr uint64_t Mix = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * Mix;
  return h ^ (h >> 29);
}

// The classes are the same: as many, and the same words.
bool same(uint32_t columns, const std::vector<uint64_t>& words, const DecodedLine& line) {
  return columns == line.classes().size() &&
         (words.empty() || std::memcmp(words.data(), line.layoutWords(), words.size() * sizeof words[0]) == 0);
}

}  // namespace

uint64_t LayoutMemo::hashOf(uint32_t context, const DecodedLine& line) { return mix(line.layoutHash(), context); }

size_t LayoutMemo::locate(uint64_t hash, uint32_t context, const DecodedLine& line) const {
  if (!hashes_) return slots();
  size_t first = (hash & (sets_ - 1)) * Ways;
  if (slots_.madeOf(first, Ways) == 0) return slots();  // its hashes are unset
  // The ways whose hash matches, told without a branch each: which way holds
  // a layout is as good as random, and a branch a way is mostly mispredicted.
  static_assert(Ways == 4);
  const uint64_t* h = hashes_.get() + first;
  unsigned ways = static_cast<unsigned>(h[0] == hash) | static_cast<unsigned>(h[1] == hash) << 1 |
                  static_cast<unsigned>(h[2] == hash) << 2 | static_cast<unsigned>(h[3] == hash) << 3;
  for (; ways != 0; ways &= ways - 1) {
    size_t i = first + static_cast<size_t>(std::countr_zero(ways));
    if (!slots_.has(i)) continue;  // a hash of 0 where nothing was ever held
    const Slot& s = slots_[i];
    if (live(s) && s.context == context && same(s.columns, s.words, line)) {
      return i;
    }
  }
  return slots();
}

const LayoutMemo::Held* LayoutMemo::find(uint32_t context, const DecodedLine& line) {
  size_t at = locate(hashOf(context, line), context, line);
  if (at == slots()) return nullptr;
  slots_[at].lastFound = ++lookups_;
  return &slots_[at].held;
}

// The slot that holds the layout already, else one of its set that holds
// nothing since the memo last forgot, else the one of its set found least recently.
size_t LayoutMemo::place(uint64_t hash, uint32_t context, const DecodedLine& line) const {
  size_t first = (hash & (sets_ - 1)) * Ways;
  if (!hashes_) return first;
  if (size_t at = locate(hash, context, line); at != slots()) return at;
  size_t best = first;
  for (size_t i = first; i < first + Ways; ++i) {
    if (!slots_.has(i) || !live(slots_[i])) return i;
    if (slots_[i].lastFound < slots_[best].lastFound) best = i;
  }
  return best;
}

size_t LayoutMemo::slotFor(uint32_t context, const DecodedLine& line) const {
  return place(hashOf(context, line), context, line);
}

LayoutMemo::Stamp LayoutMemo::remember(uint32_t context, const DecodedLine& line, uint32_t value) {
  if (!hashes_) hashes_ = std::make_unique_for_overwrite<uint64_t[]>(slots());
  uint64_t h = hashOf(context, line);
  size_t at = place(h, context, line);
  // A set's hashes are set when it takes its first layout: 0 where no slot
  // is made, told apart by the slots' own bits.
  const size_t first = at / Ways * Ways;
  if (slots_.madeOf(first, Ways) == 0) std::fill_n(hashes_.get() + first, Ways, 0);
  Slot& s = slots_.take(at);
  hashes_[at] = h;
  s.held = {value, {++stamps_, static_cast<uint32_t>(at)}};
  s.lastFound = ++lookups_;
  s.context = context;
  s.columns = static_cast<uint32_t>(line.classes().size());
  s.words.assign(line.layoutWords(), line.layoutWords() + line.layoutWordCount());
  return s.held.stamp;
}

}  // namespace narrowtab
