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

const uint32_t* LayoutMemo::find(uint32_t context, const DecodedLine& line, const DecodedLine* second) const {
  if (slots_.empty()) return nullptr;
  uint64_t h = hashOf(context, line, second);
  const Slot& s = slots_[h % Slots];
  if (s.generation != generation_ || s.hash != h || s.context != context || s.pair != (second != nullptr) ||
      !same(s.first, line.classes()) || (second && !same(s.second, second->classes()))) {
    return nullptr;
  }
  return &s.value;
}

size_t LayoutMemo::remember(uint32_t context, const DecodedLine& line, const DecodedLine* second, uint32_t value) {
  if (slots_.empty()) slots_.resize(Slots);
  uint64_t h = hashOf(context, line, second);
  Slot& s = slots_[h % Slots];
  s.hash = h;
  s.generation = generation_;
  s.context = context;
  s.value = value;
  s.pair = second != nullptr;
  s.first = line.classes();
  if (second) s.second = second->classes();
  return h % Slots;
}

}  // namespace narrowtab
