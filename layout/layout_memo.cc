#include "layout/layout_memo.h"

#include <cstring>

namespace narrowtab {
namespace {

constexpr uint64_t Mix = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * Mix;
  return h ^ (h >> 29);
}

// Byte for byte: the classes are bytes, and a loop over them as enums is
// far slower than memcmp.
bool same(const std::vector<CharClass>& a, const std::vector<CharClass>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

uint64_t LayoutMemo::hashOf(uint32_t context, const DecodedLine& line, const DecodedLine* second) {
  uint64_t h = mix(line.layoutHash(), context);
  if (second) h = mix(h, ~second->layoutHash());
  return h;
}

size_t LayoutMemo::locate(uint64_t hash, uint32_t context, const DecodedLine& line, const DecodedLine* second) const {
  if (slots_.empty()) return Slots;
  size_t first = hash % (Slots / Ways) * Ways;
  for (size_t i = first; i < first + Ways; ++i) {
    if (hashes_[i] != hash) continue;
    const Slot& s = slots_[i];
    if (s.generation == generation_ && s.context == context && s.pair == (second != nullptr) &&
        same(s.first, line.classes()) && (!second || same(s.second, second->classes()))) {
      return i;
    }
  }
  return Slots;
}

const uint32_t* LayoutMemo::find(uint32_t context, const DecodedLine& line, const DecodedLine* second) {
  size_t at = locate(hashOf(context, line, second), context, line, second);
  if (at == Slots) return nullptr;
  slots_[at].lastFound = ++lookups_;
  return &slots_[at].value;
}

// The slot that holds the layout already, else one of its set that holds
// nothing of this generation, else the one of its set found least recently.
size_t LayoutMemo::place(uint64_t hash, uint32_t context, const DecodedLine& line, const DecodedLine* second) const {
  size_t first = hash % (Slots / Ways) * Ways;
  if (slots_.empty()) return first;
  if (size_t at = locate(hash, context, line, second); at != Slots) return at;
  size_t best = first;
  for (size_t i = first; i < first + Ways; ++i) {
    if (slots_[i].generation != generation_) return i;
    if (slots_[i].lastFound < slots_[best].lastFound) best = i;
  }
  return best;
}

size_t LayoutMemo::slotFor(uint32_t context, const DecodedLine& line, const DecodedLine* second) const {
  return place(hashOf(context, line, second), context, line, second);
}

size_t LayoutMemo::remember(uint32_t context, const DecodedLine& line, const DecodedLine* second, uint32_t value) {
  if (slots_.empty()) {
    slots_.resize(Slots);
    hashes_.assign(Slots, 0);
  }
  uint64_t h = hashOf(context, line, second);
  size_t at = place(h, context, line, second);
  Slot& s = slots_[at];
  hashes_[at] = h;
  s.generation = generation_;
  s.lastFound = ++lookups_;
  s.context = context;
  s.value = value;
  s.pair = second != nullptr;
  s.first = line.classes();
  if (second) s.second = second->classes();
  return at;
}

}  // namespace narrowtab
